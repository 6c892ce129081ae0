// The temporary files of the atomic write: their names, which fit the file system's
// limit whatever the length of the file they replace; their removal when the program
// is interrupted while one is written; and the removal of those that a killed program
// left behind.
#pragma once

#include <filesystem>
#include <string>

namespace vxt::posix {

/// Longest file name the file systems take, in bytes.
inline constexpr size_t kNameMax = 255;

/// The name of a temporary file of a write to the file called name: "." + name + "." + process + "." + serial +
/// ".tmp", with name shortened to a beginning and a hash of the whole when that would not fit kNameMax.
std::string TemporaryName(const std::string& name, long process, unsigned serial);

/// Removes the temporary files of writes to the file called name in folder whose process has ended: only
/// regular files of the user running the program, never one of a process that still runs.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name);

/// A temporary file created for writing, removed again when the program is ended by SIGINT, SIGTERM or SIGHUP
/// while the object lives (a signal that is ignored stays ignored).
class InterruptibleTemporary {
 public:
  /// Creates path (O_CREAT | O_EXCL | O_NOFOLLOW) with mode; fd() is -1 and errno tells why when it fails.
  InterruptibleTemporary(const std::filesystem::path& path, unsigned mode);
  /// Stops watching the file; it stays where it is.
  ~InterruptibleTemporary();
  InterruptibleTemporary(const InterruptibleTemporary&) = delete;
  InterruptibleTemporary& operator=(const InterruptibleTemporary&) = delete;

  /// The open file, or -1; the caller closes it.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int slot_ = -1;  // where the signal handler finds the path
};

}  // namespace vxt::posix
