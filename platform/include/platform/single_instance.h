// The single-instance guard: one running copy of the desktop program per user.
// On Linux a lock (flock) on a file named after the guard, in $XDG_RUNTIME_DIR or
// else a private folder of the user's; only a file of the user's own counts, so that
// another user cannot keep the program from starting. On Windows the named mutex of
// the user's session. The system drops either when its holder ends, so a crashed
// holder never blocks a new start.
#pragma once

#include <string>

namespace vxt {

/// Name of the desktop program's guard.
inline constexpr const char* kInstanceGuardName = "VexlarKeldaneCreator";

/// Holds the guard of a name from construction until destruction (or Release).
class SingleInstanceGuard {
 public:
  enum class State {
    Acquired,      ///< this process holds the guard: it is the one instance
    HeldElsewhere, ///< another process (or another guard object) holds it: a copy is already running
    Unavailable    ///< the lock file (or mutex) could not be made or locked, or belongs to another user; error()
                   ///< tells why (the program may start)
  };

  /// Tries at once (never waits) to take the guard of name; name may hold only letters, digits, '-', '_' and '.'.
  explicit SingleInstanceGuard(const std::string& name = kInstanceGuardName);
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  State state() const { return state_; }
  /// True when this object holds the guard.
  bool Acquired() const { return state_ == State::Acquired; }
  /// Why the guard is Unavailable; empty otherwise.
  const std::string& error() const { return error_; }
  /// The lock file used; on Windows the mutex's name.
  const std::string& lockFile() const { return lockFile_; }
  /// Gives the guard up (also done by the destructor); the state becomes Unavailable with the error "released".
  void Release();

  /// The lock file of a name: $XDG_RUNTIME_DIR/<name>.lock, else <cache folder>/vxt-bnf-tool/<name>.lock (the cache
  /// folder: $XDG_CACHE_HOME, else $HOME/.cache; the folder is made with mode 0700), else, without a home folder,
  /// <temporary folder>/<name>-<user id>.lock; on Windows the name itself, which names the mutex.
  static std::string LockFileFor(const std::string& name);

 private:
  State state_ = State::Unavailable;
#ifdef _WIN32
  void* handle_ = nullptr;  // the named mutex
#else
  int fd_ = -1;  // the locked guard file
#endif
  std::string lockFile_;
  std::string error_;
};

}  // namespace vxt
