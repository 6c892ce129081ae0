#include "platform/shell_open.h"

#include "common/textfile.h"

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

int FromSpawnError(int err) {
  switch (err) {
    case ENOENT: return kExecNoAssociation;
    case EACCES:
    case EPERM: return kExecAccessDenied;
    case ENOMEM:
    case EAGAIN: return kExecOutOfMemory;
    default: return kExecNoAssociation;
  }
}

// xdg-open's exit codes: 1 bad arguments, 2 file not found, 3 a needed tool missing, 4 the action failed.
int FromOpenerExit(int status) {
  if (!WIFEXITED(status)) return kExecNoAssociation;
  switch (WEXITSTATUS(status)) {
    case 0: return kExecOk;
    case 1: return kExecBadArguments;
    case 2: return kExecFileNotFound;
    default: return kExecNoAssociation;
  }
}

}  // namespace

int ExecuteFile(u16v FileName, u16v Params, int ShowCmd) {
  (void)ShowCmd;  // the desktop decides how the program's window shows
  if (!Params.empty() || IsBlank(FileName)) return kExecBadArguments;
  namespace fs = std::filesystem;
  std::error_code ec;
  // An absolute path never reads as an option or a URL to the opener.
  fs::path file = fs::absolute(ToPath(FileName), ec);
  if (ec) return kExecPathNotFound;
  fs::path folder = file.parent_path();
  if (!fs::is_directory(folder, ec)) return kExecPathNotFound;
  if (!fs::exists(file, ec)) return kExecFileNotFound;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kExecOutOfMemory;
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
    if (w < 0 && errno != EINTR) return kExecOk;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kExecOk;
}

}  // namespace vxt
