#include "bench/settings_bench.h"

#include "bench/settings_input.h"
#include "platform/locations.h"
#include "platform/reg_file_store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vxt::bench {

namespace {

/// The read speed the settings file must reach, in MB/s (10^6 bytes).
constexpr double kTargetMbPerSecond = 50;

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

/// Wall and CPU seconds of one open of the store and the start's reads.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

/// What a program's start pays: the store opened on the file (read, decoded, parsed, indexed), then the tool's
/// window position and output folder and the IDE's include folder read from it.
Timing OpenAndRead(const std::filesystem::path& file) {
  const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  RegFileSettingsStore store(file);
  const ToolSettings tool = LoadToolSettings(store);
  const u16 include = IncludeFolder(store);
  Timing t{Seconds(CLOCK_MONOTONIC) - wall, Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu};
  if (tool.keyCreated || tool.outputFolder.empty()) throw std::runtime_error("the tool's key was not read");
  static_cast<void>(include);
  return t;
}

/// One timed run in a process of its own (this program again, with "settings-read FILE"), so that every run
/// meets fresh memory as a program's start does.
Timing RunInChild(const std::filesystem::path& file) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot create a pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start a child process");
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    std::string self = "/proc/self/exe", command = "settings-read", path = file.string();
    char* argv[] = {self.data(), command.data(), path.data(), nullptr};
    execv(argv[0], argv);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char block[256];
  for (ssize_t n; (n = read(fds[0], block, sizeof block)) > 0;) out.append(block, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Timing t;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf %lf", &t.wall, &t.cpu) != 2)
    throw std::runtime_error("the read of " + file.string() + " failed");
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

void TimeSettingsRead(const std::filesystem::path& file) {
  const Timing t = OpenAndRead(file);
  std::printf("%.9f %.9f\n", t.wall, t.cpu);
}

void BenchmarkSettingsRead(const std::filesystem::path& dir, int runs) {
  const std::vector<SettingsFile> files = GenerateSettingsFiles(dir);
  std::vector<std::vector<double>> wall(files.size()), cpu(files.size());
  for (int r = 0; r < runs; ++r)  // in turn, so that a change of the machine's load meets every file alike
    for (size_t f = 0; f < files.size(); ++f) {
      const Timing t = RunInChild(files[f].path);
      wall[f].push_back(t.wall);
      cpu[f].push_back(t.cpu);
    }
  std::printf("Settings file read at a program's start: the store opened on the file and the start's values read\n"
              "(%d runs each in a process of its own, in turn; medians; MB = 10^6 bytes):\n", runs);
  std::printf("  %-32s %8s %8s %9s %9s %11s %11s\n", "file", "MB", "values", "CPU ms", "wall ms", "CPU MB/s",
              "(target)");
  for (size_t f = 0; f < files.size(); ++f) {
    const double mb = static_cast<double>(files[f].bytes) / 1e6;
    const double cpuS = Median(cpu[f]), wallS = Median(wall[f]);
    const double speed = cpuS > 0 ? mb / cpuS : 0;
    std::printf("  %-32s %8.2f %8zu %9.1f %9.1f %11.1f %11s   (wall %.1f MB/s)\n", files[f].name.c_str(), mb,
                files[f].values, cpuS * 1e3, wallS * 1e3, speed,
                speed >= kTargetMbPerSecond ? "(50: ok)" : "(50: under)", wallS > 0 ? mb / wallS : 0);
  }
}

}  // namespace vxt::bench
