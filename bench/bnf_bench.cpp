// Benchmark of the BitName file generation on a large generated device.
//
//   vxt-bench generate DIR [--scale N] [--registers N]   writes the input set of that datasheet scale into DIR
//   vxt-bench once DIR [--scale N] [--linear] [--out F]  one whole generation, as one process; prints its time
//                                                        and the peak memory
//   vxt-bench [--input DIR] [--linear] [benchmark flags] Google Benchmark: the whole generation at 1x, 2x and
//                                                        4x, and the datasheet read alone, the include read,
//                                                        the scan and the assembly apart; generates missing
//                                                        input sets first
#include "bench/bench_input.h"

#include "common/textfile.h"
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxt::bench::InputSet;

constexpr int kScales[] = {1, 2, 4};

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

double FileMegabytes(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0.0 : static_cast<double>(size) / 1e6;
}

/// Value of "--name V" in args (removed from args), or fallback.
std::string TakeOption(std::vector<std::string>& args, const std::string& name, const std::string& fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) {
      std::string v = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return v;
    }
  return fallback;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

InputSet Generate(const fs::path& dir, int scale, int registers) {
  vxt::bench::InputOptions o;
  o.scale = scale;
  o.registers = registers;
  return vxt::bench::GenerateInputSet(dir, o);
}

InputSet EnsureInput(const fs::path& dir, int scale) {
  InputSet in = vxt::bench::InputSetIn(dir, scale);
  if (!fs::exists(in.datasheet) || !fs::exists(in.includeFile) || !fs::exists(in.standardFile))
    in = Generate(dir, scale, vxt::bench::InputOptions{}.registers);
  return in;
}

int CommandGenerate(std::vector<std::string> args) {
  const int scale = std::atoi(TakeOption(args, "--scale", "1").c_str());
  const int registers = std::atoi(TakeOption(args, "--registers", "3500").c_str());
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vxt-bench generate DIR [--scale N] [--registers N]\n");
    return 1;
  }
  const InputSet in = Generate(args[0], scale, registers);
  std::printf("%s (%d registers)\n%s (%.1f MB)\n%s\n", in.includeFile.c_str(), in.registers, in.datasheet.c_str(),
              FileMegabytes(in.datasheet), in.standardFile.c_str());
  return 0;
}

int CommandOnce(std::vector<std::string> args) {
  const int scale = std::atoi(TakeOption(args, "--scale", "1").c_str());
  const std::string out = TakeOption(args, "--out", "");
  const bool linear = TakeFlag(args, "--linear");
  const bool quiet = TakeFlag(args, "--quiet");
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vxt-bench once DIR [--scale N] [--linear] [--out FILE] [--quiet]\n");
    return 1;
  }
  const InputSet in = vxt::bench::InputSetIn(args[0], scale);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<vxt::u16> lines = vxt::bench::GenerateBnf(in, linear, out);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!quiet)
    std::printf("generation %dx (%.1f MB datasheet, %zu lines written%s): %.1f ms, peak memory %.1f MB\n", scale,
                FileMegabytes(in.datasheet), lines.size(), linear ? ", linear lookups" : "", ms, PeakMegabytes());
  return 0;
}

// --- Google Benchmark ------------------------------------------------------------

void WholeGeneration(benchmark::State& state, InputSet in, bool linear) {
  for (auto _ : state) benchmark::DoNotOptimize(vxt::bench::GenerateBnf(in, linear).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(FileMegabytes(in.datasheet) * 1e6));
}

void DatasheetRead(benchmark::State& state, InputSet in) {
  size_t lines = 0;
  for (auto _ : state) {
    vxt::TextReader reader = vxt::TextReader::Detecting(in.datasheet);
    vxt::u16 line;
    lines = 0;
    while (reader.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(FileMegabytes(in.datasheet) * 1e6));
  state.counters["lines"] = static_cast<double>(lines);
}

void IncludeRead(benchmark::State& state, InputSet in) {
  auto g = std::make_unique<vxt::BnfGeneration>();
  for (auto _ : state) vxt::bench::ReadInclude(in, *g);
  state.counters["registers"] = g->iSFRNames - 1;
}

void Scan(benchmark::State& state, InputSet in, bool linear) {
  auto g = std::make_unique<vxt::BnfGeneration>();
  g->linearLookups = linear;
  for (auto _ : state) {
    state.PauseTiming();
    vxt::bench::ReadInclude(in, *g);
    state.ResumeTiming();
    vxt::bench::ScanDatasheet(in, *g);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(FileMegabytes(in.datasheet) * 1e6));
  state.counters["bit rows"] = g->iBITNames - 1;
  state.counters["SFR rows"] = g->iSFRNames - 1;
}

void Assembly(benchmark::State& state, InputSet in, bool linear) {
  vxt::SfrDefaults defaults;
  defaults.linearLookups = linear;
  vxt::bench::LoadDefaults(in, defaults);
  auto g = std::make_unique<vxt::BnfGeneration>();
  g->linearLookups = linear;
  vxt::bench::ReadInclude(in, *g);
  vxt::bench::ScanDatasheet(in, *g);
  for (auto _ : state) vxt::bench::Assemble(defaults, *g);
  state.counters["lines"] = static_cast<double>(g->slInc3.Count());
}

int CommandBenchmark(std::vector<std::string> args, const char* program) {
  const fs::path dir = TakeOption(args, "--input", (fs::temp_directory_path() / "vxt-bench").string());
  const bool linear = TakeFlag(args, "--linear");
  std::vector<InputSet> inputs;
  for (int s : kScales) inputs.push_back(EnsureInput(dir, s));

  const char* mode = linear ? " linear" : "";
  for (const InputSet& in : inputs) {
    const std::string x = in.datasheet.filename().string().substr(10, 2);  // "1x", "2x", "4x"
    benchmark::RegisterBenchmark(("WholeGeneration/" + x + mode).c_str(), WholeGeneration, in, linear)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("DatasheetRead/1x", DatasheetRead, inputs[0])->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((std::string("IncludeRead") + mode).c_str(), IncludeRead, inputs[0])
      ->Unit(benchmark::kMillisecond);
  for (const InputSet& in : inputs) {
    const std::string x = in.datasheet.filename().string().substr(10, 2);
    benchmark::RegisterBenchmark(("Scan/" + x + mode).c_str(), Scan, in, linear)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark((std::string("Assembly") + mode).c_str(), Assembly, inputs[0], linear)
      ->Unit(benchmark::kMillisecond);

  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  int argc = static_cast<int>(argv.size());
  benchmark::Initialize(&argc, argv.data());
  if (benchmark::ReportUnrecognizedArguments(argc, argv.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak memory of the benchmark process: %.1f MB\n", PeakMegabytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "generate") return CommandGenerate({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "once") return CommandOnce({args.begin() + 1, args.end()});
    return CommandBenchmark(args, argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vxt-bench: %s\n", e.what());
    return 2;
  }
}
