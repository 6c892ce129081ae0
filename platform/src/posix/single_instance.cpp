#include "platform/single_instance.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vxt {

namespace {

bool SafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
      return false;
  return true;
}

}  // namespace

std::string SingleInstanceGuard::LockFileFor(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/" + name + ".lock";
  // The temporary folder is shared by all users: the user id keeps one user's guard from blocking another's.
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
  // O_NOFOLLOW: a link planted under the lock file's name is not followed; O_CLOEXEC: programs started
  // from here (the shell open) do not inherit the lock and keep it after this process ends.
  fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = "cannot open '" + lockFile_ + "': " + std::strerror(errno);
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
    error_ = "cannot lock '" + lockFile_ + "': " + std::strerror(err);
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
