/*
 * Spawns a command with its output discarded, blocks until that child ends, and turns the usage
 * record wait4 delivers with the exit status into a ProcessRun. Since wait4 reports on this pid,
 * children run earlier do not add to the figures.
 */
#include "bench/process_timer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vxt::bench {

ProcessRun RunProcess(const std::vector<std::string>& command) {
  if (command.empty()) throw std::runtime_error("no program to run");
  std::vector<char*> argv;
  // The pointers borrow command's strings, which must stay unchanged until the spawn returns.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A spawned process shares the memory of this one until it starts the program, so that only the program's own
  // work is accounted to it.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // Released before the result is checked, so that the throw below leaks nothing.
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (failed != 0) throw std::runtime_error("cannot run '" + command[0] + "': " + std::strerror(failed));

  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait; only then is it repeated.
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) throw std::runtime_error(std::string("cannot wait for a process: ") + std::strerror(errno));
  const auto end = std::chrono::steady_clock::now();

  ProcessRun run;
  run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  // 1 s and 500000 us give 1500 ms.
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
  run.pageFaults = usage.ru_minflt + usage.ru_majflt;
  // Without WUNTRACED a stopped child is not reported, so the other case is death by signal:
  // SIGKILL (9) gives 137.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace vxt::bench
