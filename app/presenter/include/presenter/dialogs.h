// Every dialog and message box of the desktop program goes through this one
// interface, so that the presenter never talks to a toolkit's dialogs directly,
// each view (Qt, native) supplies its own, and tests answer them with a scripted fake.
#pragma once

#include "common/text.h"

namespace vxt {

/// Icon of a message box.
enum class MsgKind { Plain, Information, Error };
/// Buttons of a message box.
enum class MsgButtons { Ok, OkCancel, YesNo };
/// The button that closed a message box.
enum class MsgAnswer { Ok, Cancel, Yes, No };

/// The program's dialogs and message boxes.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  /// Shows text (a CR, or CR LF, is a line break) and waits for a button.
  virtual MsgAnswer Message(const u16& text, MsgKind kind = MsgKind::Plain, MsgButtons buttons = MsgButtons::Ok) = 0;

  /// Asks for an existing file; fileName may be a mask ("*24FJ64GA002.txt"), filter is "Caption|mask".
  /// Returns the chosen file's full path, or the empty text when cancelled.
  virtual u16 OpenFile(const u16& fileName, const u16& filter) = 0;

  /// Asks for a folder with the prompt, starting in startFolder (empty: the user's home); returns its full path
  /// without trailing separator (the root stays "/"), or the empty text when cancelled.
  virtual u16 BrowseForFolder(const u16& prompt, const u16& startFolder) = 0;
};

}  // namespace vxt
