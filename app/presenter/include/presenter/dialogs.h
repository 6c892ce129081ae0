// Every dialog and message box of the desktop program goes through this one
// interface, so that the presenter never talks to a toolkit's dialogs directly,
// each view (Qt, native) supplies its own, and tests answer them with a scripted fake.
#pragma once

#include "common/text.h"

#include <functional>
#include <vector>

namespace vxt {

/// Icon of a message box.
enum class MsgKind { Plain, Information, Error };
/// Buttons of a message box; with YesNoDefaultNo, Enter answers No, as Escape and the close box do.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
/// The button that closed a message box.
enum class MsgAnswer { Ok, Cancel, Yes, No };

/// What a long piece of work tells the progress dialog, and learns from it; callable from any thread.
class WorkProgress {
 public:
  virtual ~WorkProgress() = default;
  /// Shows text and how far the work is: done of total steps.
  virtual void Report(const u16& text, int done, int total) = 0;
  /// True once the user pressed Cancel.
  virtual bool Cancelled() const = 0;
};

/// The program's dialogs and message boxes.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  /// Shows text (a CR, or CR LF, is a line break) and waits for a button.
  virtual MsgAnswer Message(const u16& text, MsgKind kind = MsgKind::Plain, MsgButtons buttons = MsgButtons::Ok) = 0;

  /// Asks for an existing file; fileName may be a mask ("*24FJ64GA002.txt"), filter is "Caption|mask", pairs
  /// joined by "|", several masks of one caption joined by ";". Returns the chosen file's full path, or the empty
  /// text when cancelled.
  virtual u16 OpenFile(const u16& fileName, const u16& filter) = 0;

  /// Asks for one or more existing files, as OpenFile; returns their full paths in the order chosen, or nothing
  /// when cancelled. A dialog that takes one file only answers with that one.
  virtual std::vector<u16> OpenFiles(const u16& fileName, const u16& filter) {
    u16 file = OpenFile(fileName, filter);
    if (file.empty()) return {};
    return {std::move(file)};
  }

  /// The folder in which the following file dialogs open (the last datasheet's); empty: where the system chooses.
  virtual void StartFileDialogsIn(const u16& /*folder*/) {}

  /// Asks for a file to write, proposing fileName; filter as for OpenFile. Returns the chosen file's full path,
  /// or the empty text when cancelled.
  virtual u16 SaveFile(const u16& fileName, const u16& filter) = 0;

  /// Runs work on a thread of its own while a modal progress dialog with caption and a Cancel button is shown
  /// (only when the work takes long enough to be seen); returns when work has returned. An exception that
  /// escapes work is thrown again here.
  virtual void RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) = 0;

  /// Asks for a folder with the prompt, starting in startFolder (empty: the user's home); returns its full path
  /// without trailing separator (the root stays "/"), or the empty text when cancelled.
  virtual u16 BrowseForFolder(const u16& prompt, const u16& startFolder) = 0;
};

}  // namespace vxt
