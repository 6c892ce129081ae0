#include "platform/single_instance.h"

#include "common/quoted_text.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

namespace fs = std::filesystem;

bool SafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
      return false;
  return true;
}

/// The user's private folder of the guard, below CacheHome().
constexpr const char* kPrivateFolder = "vxt-bnf-tool";

/// Folder of the user's cached data: $XDG_CACHE_HOME when absolute, else the home folder + "/.cache"; empty
/// when neither is known.
fs::path CacheHome() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
  if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".cache";
  return {};
}

/// Makes folder (mode 0700, its parents as usual) when missing; the reason when it cannot be made, or what stands
/// there is not a folder of this user's that only this user may write into.
std::string MakePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + QuotedText(folder.string()) + ": " + std::strerror(errno);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return "cannot open " + QuotedText(folder.string()) + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return QuotedText(folder.string()) + " is not a private folder of this user's";
  return {};
}

}  // namespace

std::string SingleInstanceGuard::LockFileFor(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/" + name + ".lock";
  // Without a runtime folder: a folder of the user's own, which no other user can put a file into.
  if (const fs::path cache = CacheHome(); !cache.empty()) return (cache / kPrivateFolder / (name + ".lock")).string();
  std::string tmp = ToUtf8(TemporaryFolder());
  if (tmp.empty()) tmp = "/tmp/";
  return tmp + name + "-" + std::to_string(::getuid()) + ".lock";
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
  if (!SafeName(name)) {
    error_ = "invalid guard name \"" + name + "\"";
    return;
  }
  lockFile_ = LockFileFor(name);
  if (const fs::path cache = CacheHome(); !cache.empty() && fs::path(lockFile_).parent_path() == cache / kPrivateFolder) {
    error_ = MakePrivateFolder(cache / kPrivateFolder);
    if (!error_.empty()) return;
  }
  // O_NOFOLLOW: a link planted under the lock file's name is not followed; O_CLOEXEC: programs started
  // from here (the shell open) do not inherit the lock and keep it after this process ends.
  fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = "cannot open " + QuotedText(lockFile_) + ": " + std::strerror(errno);
    return;
  }
  // A file that another user made (in a folder that others may write into) is not this user's guard: its maker
  // could hold it and keep the program from starting.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) {
    error_ = QuotedText(lockFile_) + " is not a file of this user's";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  int rc;
  do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Acquired;
    return;
  }
  int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    state_ = State::HeldElsewhere;
  } else {
    error_ = "cannot lock " + QuotedText(lockFile_) + ": " + std::strerror(err);
  }
}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

void SingleInstanceGuard::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
  if (state_ == State::Acquired) {
    state_ = State::Unavailable;
    error_ = "released";
  }
}

}  // namespace vxt
