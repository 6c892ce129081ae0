// What tells one file from every other on the system, so that two paths are known to name the same file
// however they reach it: through symbolic links, "..", another spelling or a second hard link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vxt {

/// The identity of a file: its device and inode on Linux, its volume's serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;  ///< the device (Linux) or the volume's serial number (Windows)
  std::uint64_t index = 0;   ///< the inode (Linux) or the file index (Windows)
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file (or folder) that path names, its symbolic links followed; none when nothing that
/// can be looked at is there.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

/// True when both paths name one existing file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vxt
