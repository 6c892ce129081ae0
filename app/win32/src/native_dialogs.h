// The program's dialogs with the system's own: message boxes, the file dialog
// for the datasheets and the text to save, the progress window of long work
// and the shell's folder dialog.
#pragma once

#include "presenter/dialogs.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vxt::win32 {

/// One file type of a file dialog: its caption and its masks ("*.txt", or several joined by ";").
struct FileType {
  std::wstring caption;
  std::wstring masks;
  friend bool operator==(const FileType&, const FileType&) = default;
};

/// The file types of a dialog: a file-name mask ("*24FJ64GA002.txt") first, under the first type's caption,
/// then each "Caption|masks" pair of filter; "All files" when the filter names none.
std::vector<FileType> FileTypes(u16v fileName, u16v filter);

/// The dialogs, owned by the main window once it is known.
class NativeDialogs : public Dialogs {
 public:
  /// Makes owner the window that the dialogs belong to.
  void SetOwner(HWND owner) { owner_ = owner; }
  /// The folder in which the following file dialogs open.
  void StartFileDialogsIn(const u16& folder) override { startFolder_ = folder; }

  MsgAnswer Message(const u16& text, MsgKind kind, MsgButtons buttons) override;
  u16 OpenFile(const u16& fileName, const u16& filter) override;
  std::vector<u16> OpenFiles(const u16& fileName, const u16& filter) override;
  u16 SaveFile(const u16& fileName, const u16& filter) override;
  void RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) override;
  /// The shell's folder dialog with prompt, its tree opened at startFolder (empty: the desktop, nothing chosen).
  u16 BrowseForFolder(const u16& prompt, const u16& startFolder) override;

 private:
  std::vector<u16> AskForFiles(const u16& fileName, const u16& filter, bool several);

  HWND owner_ = nullptr;
  u16 startFolder_;  // where the file dialogs open; empty: where the system chooses
};

}  // namespace vxt::win32
