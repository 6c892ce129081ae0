// The identity of a file on Windows: the volume's serial number and the file index that
// GetFileInformationByHandle gives for a handle opened on it.
#include "platform/file_identity.h"

#include <windows.h>

namespace vxt {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  if (path.empty() || path.native().find(L'\0') != std::wstring::npos) return std::nullopt;
  // No access is asked for, and every sharing is allowed: a file that another program holds open is looked at
  // all the same. FILE_FLAG_BACKUP_SEMANTICS opens a folder too; links are followed to the file they name.
  const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace vxt
