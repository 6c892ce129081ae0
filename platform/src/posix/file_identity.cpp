/*
 * Tells a file by its device and inode numbers, which hard and symbolic links to it share.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace vxt {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // stat would stop at an embedded NUL and identify another file.
  if (path.empty() || path.native().find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace vxt
