/*
 * Opens a file through the Windows shell with the file's own folder as working folder, and returns
 * the shell's result as a number, where values above 32 mean success.
 */
#include "platform/shell_open.h"

#include "platform/files.h"

#include <windows.h>
#include <shellapi.h>

namespace vxt {

int ShellOpen(u16v fileName) {
  if (IsBlank(fileName)) return kOpenBadArguments;
  const std::filesystem::path file = ToPath(fileName);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path();
  const HINSTANCE r = ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr,
                                    folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
  return static_cast<int>(reinterpret_cast<INT_PTR>(r));
}

}  // namespace vxt
