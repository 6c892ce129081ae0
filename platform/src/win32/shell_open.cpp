#include "platform/shell_open.h"

#include "platform/files.h"

#include <windows.h>
#include <shellapi.h>

namespace vxt {

namespace {

/// What the shell's answer says: above 32 is success, below it one of its error codes.
ShellOpenResult FromShellAnswer(INT_PTR answer) {
  if (answer > 32) return ShellOpenResult::Opened;
  switch (answer) {
    case ERROR_FILE_NOT_FOUND: return ShellOpenResult::FileNotFound;
    case ERROR_PATH_NOT_FOUND: return ShellOpenResult::PathNotFound;
    case SE_ERR_ACCESSDENIED: return ShellOpenResult::AccessDenied;
    case 0:
    case SE_ERR_OOM: return ShellOpenResult::OutOfMemory;
    default: return ShellOpenResult::NoAssociation;
  }
}

}  // namespace

ShellOpenResult ShellOpen(u16v fileName) {
  if (IsBlank(fileName)) return ShellOpenResult::BadArguments;
  const std::filesystem::path file = ToPath(fileName);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path();
  const HINSTANCE r = ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr,
                                    folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
  return FromShellAnswer(reinterpret_cast<INT_PTR>(r));
}

}  // namespace vxt
