#include "temporary_files.h"

#include "signal_chain.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt::posix {

namespace {

/// 64-bit FNV-1a hash of the bytes.
std::uint64_t Hash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

/// Room that "." + "." + process + "." + serial + ".tmp" take at most beside the name.
constexpr size_t kFixedPart = 1 + 1 + 20 + 1 + 10 + 4;

/// The name as temporary files carry it: whole when it fits, else its beginning (cut at a character's start)
/// followed by "~" and the hash of the whole name in 16 hexadecimal digits.
std::string ShortName(const std::string& name) {
  if (name.size() + kFixedPart <= kNameMax) return name;
  size_t keep = kNameMax - kFixedPart - 17;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // a UTF-8 continuation byte
  static const char kHex[] = "0123456789abcdef";
  std::string out = name.substr(0, keep) + "~";
  const std::uint64_t h = Hash(name);
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kHex[(h >> shift) & 0xF]);
  return out;
}

/// True when text is one or more decimal digits; their value (saturated) goes to value.
bool Digits(std::string_view text, long& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// ------------------------------------------------------------------ removal on SIGINT, SIGTERM and SIGHUP

SignalChain<3> gChain({SIGINT, SIGTERM, SIGHUP});
constexpr size_t kSlots = 16;

/// A temporary file being written, as the signal handler finds it.
struct Slot {
  std::atomic<bool> armed{false};  // path holds a file to remove
  char path[PATH_MAX] = {};
};

Slot gSlots[kSlots];
bool gClaimed[kSlots] = {};                     // under gMutex: the slot belongs to a living object
int gUsers = 0;                                 // under gMutex: living objects
std::mutex gMutex;

/// Removes every temporary file being written, then lets the signal do what it did before.
void OnSignal(int sig) {
  const int savedErrno = errno;
  for (Slot& s : gSlots)
    if (s.armed.load(std::memory_order_acquire)) ::unlink(s.path);
  gChain.PassOn(sig);
  errno = savedErrno;
}

/// Blocks the three signals in this thread while it lives.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : gChain.signals()) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

std::string TemporaryName(const std::string& name, long process, unsigned serial) {
  return "." + ShortName(name) + "." + std::to_string(process) + "." + std::to_string(serial) + ".tmp";
}

void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
  const std::string prefix = "." + ShortName(name) + ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* listing = ::fdopendir(dirFd);
  if (!listing) {
    ::close(dirFd);
    return;
  }
  const long self = static_cast<long>(::getpid());
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view n = entry->d_name;
    if (n.size() <= prefix.size() + 4 || n.substr(0, prefix.size()) != prefix || n.substr(n.size() - 4) != ".tmp")
      continue;
    const std::string_view middle = n.substr(prefix.size(), n.size() - prefix.size() - 4);  // process.serial
    const size_t dot = middle.find('.');
    long process = 0, serial = 0;
    if (dot == std::string_view::npos || !Digits(middle.substr(0, dot), process) ||
        !Digits(middle.substr(dot + 1), serial) || process == self || process <= 0 || process > INT_MAX)
      continue;
    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;  // its writer may still run
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

InterruptibleTemporary::InterruptibleTemporary(const std::filesystem::path& path, unsigned mode) {
  const std::string& text = path.native();
  SignalsBlocked blocked;  // no signal between the file's creation and its registration
  std::lock_guard<std::mutex> lock(gMutex);
  fd_ = ::open(text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd_ < 0) return;
  if (text.size() >= PATH_MAX) return;  // too long to be kept: written all the same, not removed on a signal
  for (size_t i = 0; i < kSlots; ++i) {
    if (gClaimed[i]) continue;
    gClaimed[i] = true;
    slot_ = static_cast<int>(i);
    std::memcpy(gSlots[i].path, text.c_str(), text.size() + 1);
    gSlots[i].armed.store(true, std::memory_order_release);
    if (gUsers++ == 0) gChain.Install(OnSignal);
    break;
  }
}

InterruptibleTemporary::~InterruptibleTemporary() {
  if (slot_ < 0) return;
  const int savedErrno = errno;
  SignalsBlocked blocked;
  std::lock_guard<std::mutex> lock(gMutex);
  gSlots[slot_].armed.store(false, std::memory_order_release);
  gClaimed[slot_] = false;
  if (--gUsers == 0) gChain.Uninstall();
  errno = savedErrno;
}

}  // namespace vxt::posix
