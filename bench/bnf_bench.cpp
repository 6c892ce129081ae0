// Benchmark of the BitName file generation on a large generated device.
//
//   vxt-bench generate DIR [--scale N] [--registers N] [--seed N] [--odd]
//       writes the input set of that datasheet scale into DIR
//   vxt-bench time [--runs N] COMMAND... [::: COMMAND...]...
//       runs the commands N times each, in turn, as processes of their own; prints per command the median wall
//       and CPU times in milliseconds, the largest peak memory in megabytes and the last exit status
//   vxt-bench settings DIR [--runs N]
//       writes settings files of nearly the largest size read into DIR and times the store's read of each at a
//       program's start, in MB/s beside the target
//   vxt-bench [--input DIR] [benchmark flags]
//       Google Benchmark: the whole generation at 1x, 2x and 4x, and the datasheet read alone, the include read,
//       the scan and the assembly apart; generates missing input sets first (bench/benchmark_cases.cpp, in a
//       build that found Google Benchmark; the other commands are in every build)
#include "bench/bench_input.h"
#include "bench/benchmark_cases.h"
#include "bench/process_timer.h"
#include "bench/settings_bench.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxt::bench::InputSet;

/// A command line that names something wrongly; its message is the usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int64_t FileBytes(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

/// Value of "--name V" in args (removed from args), or fallback.
std::string TakeOption(std::vector<std::string>& args, const std::string& name, const std::string& fallback) {
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i] == name) {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      std::string v = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return v;
    }
  return fallback;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  const auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

/// The whole number of an option's value, from min to max; decimal, or hexadecimal after "0x".
std::uint64_t NumberOption(const std::string& name, const std::string& value, std::uint64_t min, std::uint64_t max) {
  size_t used = 0;
  std::uint64_t n = 0;
  try {
    if (!value.empty() && value[0] != '-') n = std::stoull(value, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || n < min || n > max)
    throw UsageError(name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                     ", not '" + value + "'");
  return n;
}

double FileMegabytes(const fs::path& p) { return static_cast<double>(FileBytes(p)) / 1e6; }

int CommandGenerate(std::vector<std::string> args) {
  vxt::bench::InputOptions o;
  o.scale = static_cast<int>(NumberOption("--scale", TakeOption(args, "--scale", "1"), 1, 1000));
  o.registers = static_cast<int>(NumberOption("--registers", TakeOption(args, "--registers", "3500"), 0, 100000));
  o.seed = NumberOption("--seed", TakeOption(args, "--seed", std::to_string(o.seed)), 0,
                        std::numeric_limits<std::uint64_t>::max());
  o.odd = TakeFlag(args, "--odd");
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw UsageError("usage: vxt-bench generate DIR [--scale N] [--registers N] [--seed N] [--odd]");
  const InputSet in = vxt::bench::GenerateInputSet(args[0], o);
  std::printf("%s (%d registers)\n%s (%.1f MB)\n%s\n", in.includeFile.c_str(), in.registers, in.datasheet.c_str(),
              FileMegabytes(in.datasheet), in.standardFile.c_str());
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int CommandTime(std::vector<std::string> args) {
  int runs = 5;
  if (args.size() >= 2 && args[0] == "--runs") {  // the commands' own options are theirs
    runs = static_cast<int>(NumberOption("--runs", args[1], 1, 1000));
    args.erase(args.begin(), args.begin() + 2);
  }
  std::vector<std::vector<std::string>> commands(1);
  for (const std::string& a : args) {
    if (a == ":::") commands.emplace_back();
    else commands.back().push_back(a);
  }
  for (const auto& c : commands)
    if (c.empty()) throw UsageError("usage: vxt-bench time [--runs N] COMMAND... [::: COMMAND...]...");

  std::vector<std::vector<vxt::bench::ProcessRun>> measured(commands.size());
  for (int r = 0; r < runs; ++r)  // in turn, so that a change of the machine's load meets every command alike
    for (size_t c = 0; c < commands.size(); ++c) measured[c].push_back(vxt::bench::RunProcess(commands[c]));
  for (const auto& runsOfOne : measured) {
    std::vector<double> wall, cpu, faults;
    double peak = 0;
    for (const auto& run : runsOfOne) {
      wall.push_back(run.wallMs);
      cpu.push_back(run.cpuMs);
      faults.push_back(static_cast<double>(run.pageFaults));
      peak = std::max(peak, run.peakMb);
    }
    std::printf("%.2f %.2f %.1f %d %.0f\n", Median(wall), Median(cpu), peak, runsOfOne.back().exitStatus,
                Median(faults));
  }
  return 0;
}

int CommandSettings(std::vector<std::string> args) {
  const int runs = static_cast<int>(NumberOption("--runs", TakeOption(args, "--runs", "7"), 1, 1000));
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw UsageError("usage: vxt-bench settings DIR [--runs N]");
  vxt::bench::BenchmarkSettingsRead(args[0], runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "generate") return CommandGenerate({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "time") return CommandTime({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "settings") return CommandSettings({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "settings-read") {  // one timed run of "settings", in a process of its own
      vxt::bench::TimeSettingsRead(args[1]);
      return 0;
    }
    const fs::path input = TakeOption(args, "--input", (fs::temp_directory_path() / "vxt-bench").string());
    return vxt::bench::RunBenchmarkCases(input, args, argv[0]);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vxt-bench: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vxt-bench: %s\n", e.what());
    return 2;
  }
}
