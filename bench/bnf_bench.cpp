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
//       the scan and the assembly apart; generates missing input sets first
#include "bench/bench_input.h"
#include "bench/process_timer.h"
#include "bench/settings_bench.h"

#include "common/line_reader.h"
#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "core/register_table.h"
#include "dictionaries/default_descriptions.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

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

constexpr int kScales[] = {1, 2, 4};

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

InputSet EnsureInput(const fs::path& dir, int scale) {
  InputSet in = vxt::bench::InputSetIn(dir, scale);
  if (!fs::exists(in.datasheet) || !fs::exists(in.includeFile) || !fs::exists(in.standardFile)) {
    vxt::bench::InputOptions o;
    o.scale = scale;
    in = vxt::bench::GenerateInputSet(dir, o);
  }
  return in;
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
    std::vector<double> wall, cpu;
    double peak = 0;
    for (const auto& run : runsOfOne) {
      wall.push_back(run.wallMs);
      cpu.push_back(run.cpuMs);
      peak = std::max(peak, run.peakMb);
    }
    std::printf("%.2f %.2f %.1f %d\n", Median(wall), Median(cpu), peak, runsOfOne.back().exitStatus);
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

// --- Google Benchmark ------------------------------------------------------------

const vxt::Codepage& Ansi() {
  static const vxt::Codepage codepage = vxt::Codepage::SystemDefault();
  return codepage;
}

vxt::LineReader OpenLines(const fs::path& file) {
  std::unique_ptr<vxt::ByteSource> source = vxt::OpenFileBytes(file);
  const vxt::TextFormat format = vxt::DetectTextFormat(*source);
  return vxt::LineReader(std::move(source), format, Ansi());
}

/// The include file's registers in a register table; taken holds those the table took.
void FillRegisters(const InputSet& in, vxt::RegisterTable& registers, std::vector<vxt::IncludeRegister>& taken) {
  for (const vxt::IncludeRegister& r : vxt::ReadIncludeFile(in.includeFile, Ansi()).registers)
    if (registers.Append(r.name, r.address)) taken.push_back(r);
}

void Scan(const InputSet& in, vxt::RegisterTable& registers, vxt::BitTable& bits) {
  vxt::DatasheetScanner scanner(registers, bits, vxt::FromUtf8(in.device));
  vxt::LineReader lines = OpenLines(in.datasheet);
  scanner.Scan(lines, in.datasheet.string());
}

void WholeGeneration(benchmark::State& state, InputSet in) {
  vxt::GenerationRequest request;
  request.device = vxt::FromUtf8(in.device);
  request.includeFolder = in.includeDir;
  request.datasheet = in.datasheet;
  request.descriptionFiles.push_back({in.standardFile, false, true});
  request.codepage = Ansi();
  size_t bytes = 0;
  for (auto _ : state) {
    auto result = vxt::Generate(request);
    if (!result) {
      state.SkipWithError(result.error().message.c_str());
      break;
    }
    bytes = vxt::BitNameFileBytes(result->lines, request.codepage).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(in.datasheet));
  state.counters["file bytes"] = static_cast<double>(bytes);
}

void DatasheetRead(benchmark::State& state, InputSet in) {
  size_t lines = 0;
  for (auto _ : state) {
    vxt::LineReader reader = OpenLines(in.datasheet);
    vxt::u16v line;
    lines = 0;
    while (reader.Next(line)) ++lines;
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(in.datasheet));
  state.counters["lines"] = static_cast<double>(lines);
}

void IncludeRead(benchmark::State& state, InputSet in) {
  size_t registers = 0;
  for (auto _ : state) registers = vxt::ReadIncludeFile(in.includeFile, Ansi()).registers.size();
  state.counters["registers"] = static_cast<double>(registers);
}

void ScanDatasheet(benchmark::State& state, InputSet in) {
  size_t registerRows = 0, bitRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vxt::RegisterTable registers;
    vxt::BitTable bits;
    std::vector<vxt::IncludeRegister> taken;
    FillRegisters(in, registers, taken);
    state.ResumeTiming();
    Scan(in, registers, bits);
    registerRows = registers.size();
    bitRows = bits.size();
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(in.datasheet));
  state.counters["register rows"] = static_cast<double>(registerRows);
  state.counters["bit rows"] = static_cast<double>(bitRows);
}

void Assembly(benchmark::State& state, InputSet in) {
  vxt::DefaultDescriptions defaults;
  defaults.Load(in.standardFile, Ansi());
  vxt::RegisterTable registers;
  vxt::BitTable bits;
  std::vector<vxt::IncludeRegister> taken;
  FillRegisters(in, registers, taken);
  Scan(in, registers, bits);
  size_t lines = 0;
  for (auto _ : state) {
    vxt::Coverage coverage;
    std::vector<vxt::u16> file =
        vxt::AssembleBitNameLines(vxt::BitNameFileOrder(taken), registers, bits, defaults, coverage);
    vxt::RemoveUnimplementedLines(file);
    lines = file.size();
    benchmark::DoNotOptimize(vxt::BitNameFileBytes(file, Ansi()).size());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

int CommandBenchmark(std::vector<std::string> args, const char* program) {
  const fs::path dir = TakeOption(args, "--input", (fs::temp_directory_path() / "vxt-bench").string());
  std::vector<std::pair<std::string, InputSet>> inputs;  // "1x", "2x", "4x"
  for (int s : kScales) inputs.emplace_back(std::to_string(s) + "x", EnsureInput(dir, s));

  for (const auto& [x, in] : inputs)
    benchmark::RegisterBenchmark(("WholeGeneration/" + x).c_str(), WholeGeneration, in)->Unit(benchmark::kMillisecond);
  const InputSet& first = inputs.front().second;
  benchmark::RegisterBenchmark("DatasheetRead/1x", DatasheetRead, first)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IncludeRead", IncludeRead, first)->Unit(benchmark::kMillisecond);
  for (const auto& [x, in] : inputs)
    benchmark::RegisterBenchmark(("Scan/" + x).c_str(), ScanDatasheet, in)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Assembly", Assembly, first)->Unit(benchmark::kMillisecond);

  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  int argc = static_cast<int>(argv.size());
  benchmark::Initialize(&argc, argv.data());
  if (benchmark::ReportUnrecognizedArguments(argc, argv.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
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
    return CommandBenchmark(args, argv[0]);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vxt-bench: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vxt-bench: %s\n", e.what());
    return 2;
  }
}
