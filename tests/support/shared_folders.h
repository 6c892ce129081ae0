// Folders that other users may write into, or not, for the tests of symbolic links that another user may have
// planted. Only root can give a link to another user: as any other user these tests skip, and say why.
#pragma once

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt::test {

/// The other user (nobody), and the group of its own, to whom a test run as root gives links and folders.
inline constexpr unsigned kOtherUser = 65534;

/// Why a test of another user's links does not run: written where GoogleTest lists the skipped tests.
inline constexpr const char* kNeedsRoot =
    "needs root: only root can give a link to another user; run the tests as root (sudo -E ctest --test-dir build)";

/// True when the test runs as root, which may give a file to another user.
inline bool MayGiveFilesAway() { return ::geteuid() == 0; }

/// A folder's mode, and whether users other than its owner may write into it.
struct SharedFolderMode {
  const char* name;
  mode_t mode;
  bool othersMayWrite;
};

/// Every folder a link may lie in: world-writable with the sticky bit (as /tmp) and without, group-writable (with
/// the set-group bit; its group is the other user's, and root, the test's user, writes into it too), and writable
/// by its owner alone.
inline constexpr SharedFolderMode kSharedFolderModes[] = {
    {"1777 (sticky, every user writes)", 01777, true},
    {"0777 (every user writes)", 0777, true},
    {"2775 (a group of both users writes)", 02775, true},
    {"0755 (its owner alone writes)", 0755, false},
};

/// Gives folder the mode, its owner the test's user and its group the other user's. False when it cannot.
inline bool MakeSharedFolder(const std::filesystem::path& folder, const SharedFolderMode& m) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return !ec && ::chown(folder.c_str(), ::geteuid(), kOtherUser) == 0 && ::chmod(folder.c_str(), m.mode) == 0;
}

/// Makes a symbolic link at link that names target, owned by the other user or the test's own.
inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link, bool ofOtherUser) {
  std::error_code ec;
  std::filesystem::create_symlink(target, link, ec);
  return !ec && (!ofOtherUser || ::lchown(link.c_str(), kOtherUser, kOtherUser) == 0);
}

}  // namespace vxt::test
