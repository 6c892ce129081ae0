#include "platform/shell_open.h"

#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vxt {

namespace {

// How long the opener is given to report a failure before it counts as started.
constexpr auto kOpenerGrace = std::chrono::milliseconds(1500);

ShellOpenResult FromSpawnError(int err) {
  switch (err) {
    case ENOENT: return ShellOpenResult::NoAssociation;
    case EACCES:
    case EPERM: return ShellOpenResult::AccessDenied;
    case ENOMEM:
    case EAGAIN: return ShellOpenResult::OutOfMemory;
    default: return ShellOpenResult::NoAssociation;
  }
}

// xdg-open's exit codes: 1 bad arguments, 2 file not found, 3 a needed tool missing, 4 the action failed.
ShellOpenResult FromOpenerExit(int status) {
  if (!WIFEXITED(status)) return ShellOpenResult::NoAssociation;
  switch (WEXITSTATUS(status)) {
    case 0: return ShellOpenResult::Opened;
    case 1: return ShellOpenResult::BadArguments;
    case 2: return ShellOpenResult::FileNotFound;
    default: return ShellOpenResult::NoAssociation;
  }
}

}  // namespace

ShellOpenResult ShellOpen(u16v fileName) {
  if (IsBlank(fileName)) return ShellOpenResult::BadArguments;
  namespace fs = std::filesystem;
  std::error_code ec;
  // An absolute path never reads as an option or a URL to the opener.
  fs::path file = fs::absolute(ToPath(fileName), ec);
  if (ec) return ShellOpenResult::PathNotFound;
  fs::path folder = file.parent_path();
  if (!fs::is_directory(folder, ec)) return ShellOpenResult::PathNotFound;
  if (!fs::exists(file, ec)) return ShellOpenResult::FileNotFound;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return ShellOpenResult::OutOfMemory;
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string opener = "xdg-open";
  std::string arg = file.string();
  std::vector<char*> argv{opener.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return FromSpawnError(rc);

  // The opener normally hands the file over and ends at once; wait a moment for its verdict,
  // but never for the program it starts, which may stay open as long as the user likes.
  const auto until = std::chrono::steady_clock::now() + kOpenerGrace;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) return FromOpenerExit(status);
    if (w < 0 && errno != EINTR) return ShellOpenResult::Opened;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return ShellOpenResult::Opened;
}

}  // namespace vxt
