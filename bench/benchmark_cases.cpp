/*
 * Measures how fast a BitName file is generated from a datasheet and an include file, as a whole
 * and stage by stage. The entry point at the end finds or generates one input set per scale,
 * registers the case functions with the set each works on, and hands control to Google Benchmark,
 * which calls them. The stages build on each other: the include file's registers fill the register
 * table, the datasheet scan works on that table and the bit table, and the assembly turns both
 * into lines. The collation and sorting cases need the include file alone.
 */
#include "bench/benchmark_cases.h"

#include "bench/bench_input.h"
#include "common/collation.h"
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
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vxt::bench {

namespace {

namespace fs = std::filesystem;

// The first entry has to stay 1: the cases that run at one scale take the front input set, and
// "DatasheetRead/1x" has that scale fixed in its name.
constexpr int kScales[] = {1, 2, 4};

// An unreadable size counts as 0, so the throughput figure suffers but the benchmark doesn't
// throw.
int64_t FileBytes(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

/// The input set of this scale in dir, generated when a file of it is missing.
InputSet EnsureInput(const fs::path& dir, int scale) {
  InputSet in = InputSetIn(dir, scale);
  // Existence is the whole test: files left by an earlier run are reused as they are, and one
  // missing file has the set generated anew.
  if (!fs::exists(in.datasheet) || !fs::exists(in.includeFile) || !fs::exists(in.standardFile)) {
    InputOptions o;
    o.scale = scale;
    in = GenerateInputSet(dir, o);
  }
  return in;
}

// Created on the first call and kept until the program ends, so the readers can share one
// reference.
const vxt::Codepage& Ansi() {
  static const vxt::Codepage codepage = vxt::Codepage::SystemDefault();
  return codepage;
}

vxt::LineReader OpenLines(const fs::path& file) {
  std::unique_ptr<vxt::ByteSource> source = vxt::OpenFileBytes(file);
  // Detection needs the source before it is moved into the reader. As an argument of the call
  // below it could run after the move, since argument order is unspecified.
  const vxt::TextFormat format = vxt::DetectTextFormat(*source);
  return vxt::LineReader(std::move(source), format, Ansi());
}

/// The include file's registers in a register table; taken holds those the table took.
void FillRegisters(const InputSet& in, vxt::RegisterTable& registers, std::vector<vxt::IncludeRegister>& taken) {
  for (const vxt::IncludeRegister& r : vxt::ReadIncludeFile(in.includeFile, Ansi()).registers)
    if (registers.Append(r.name, r.address)) taken.push_back(r);
}

// Expects registers to be filled from the include file already; both callers run FillRegisters
// first.
void Scan(const InputSet& in, vxt::RegisterTable& registers, vxt::BitTable& bits) {
  vxt::DatasheetScanner scanner(registers, bits, vxt::FromUtf8(in.device));
  vxt::LineReader lines = OpenLines(in.datasheet);
  scanner.Scan(lines, in.datasheet.string());
}

// Times everything from reading the inputs to encoding the output bytes; the request is built
// once, outside the loop.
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
      // SkipWithError doesn't leave the loop by itself, and result holds no lines to go on with.
      break;
    }
    bytes = vxt::BitNameFileBytes(result->lines, request.codepage).size();
    benchmark::DoNotOptimize(bytes);
  }
  // Throughput is rated by the datasheet's size alone: 10 iterations over 6,000,000 bytes count as
  // 60,000,000 bytes processed.
  state.SetBytesProcessed(state.iterations() * FileBytes(in.datasheet));
  state.counters["file bytes"] = static_cast<double>(bytes);
}

void DatasheetRead(benchmark::State& state, InputSet in) {
  size_t lines = 0;
  for (auto _ : state) {
    vxt::LineReader reader = OpenLines(in.datasheet);
    vxt::u16v line;
    // Reset on every pass, so the counter shows the lines of one read and not the sum over the
    // iterations.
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
    // A scan changes its tables, so each iteration gets fresh ones, filled while the clock stands
    // still. Their destruction at the end of the loop body falls into the timed part.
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

// Reading and scanning happen once before the loop; each iteration assembles from the same tables,
// with a new coverage record.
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
    // Counted after the unimplemented lines are gone, so the counter matches what is encoded.
    lines = file.size();
    benchmark::DoNotOptimize(vxt::BitNameFileBytes(file, Ansi()).size());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

/// The include file's register names as the BitName file sorts them ("NAME\u00FFaddress\u00FF"), in a random order.
std::vector<vxt::u16> RegisterSortTexts(const InputSet& in) {
  std::vector<vxt::u16> texts;
  for (const vxt::IncludeRegister& r : vxt::ReadIncludeFile(in.includeFile, Ansi()).registers)
    texts.push_back(r.name + u'\u00FF' + r.address + u'\u00FF');
  // The fixed seed repeats the same order on each run and for each collation case, so their times
  // compare the same pairs.
  std::shuffle(texts.begin(), texts.end(), std::mt19937(1));
  return texts;
}

/// One comparison of two register texts after another, by compare (the collation or the collator itself).
void Collation(benchmark::State& state, InputSet in, int (*compare)(vxt::u16v, vxt::u16v)) {
  const std::vector<vxt::u16> texts = RegisterSortTexts(in);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(texts[i], texts[i + 1]));
    // Steps through neighbouring pairs and wraps before i + 1 leaves the vector: with 4 texts, i
    // runs 0, 1, 2, 0. At least two texts are required.
    if (++i + 1 == texts.size()) i = 0;
  }
}

/// One comparison of two register texts after another, each text made ready for comparisons once, as a sort does.
void PreparedCollation(benchmark::State& state, InputSet in) {
  const std::vector<vxt::u16> texts = RegisterSortTexts(in);
  std::vector<vxt::CollationText> prepared;
  for (const vxt::u16& t : texts) prepared.push_back(vxt::PrepareCollation(t));
  size_t i = 0;
  // Preparation is done by now, so the time per iteration is that of the comparison alone.
  for (auto _ : state) {
    benchmark::DoNotOptimize(vxt::CollateCompare(prepared[i], prepared[i + 1]));
    if (++i + 1 == prepared.size()) i = 0;
  }
}

/// The sort of the BitName file's registers.
void RegisterOrder(benchmark::State& state, InputSet in) {
  std::vector<vxt::IncludeRegister> registers = vxt::ReadIncludeFile(in.includeFile, Ansi()).registers;
  // Shuffled so that the sort doesn't start from the order of the include file.
  std::shuffle(registers.begin(), registers.end(), std::mt19937(1));
  for (auto _ : state) benchmark::DoNotOptimize(vxt::BitNameFileOrder(registers).size());
  state.counters["registers"] = static_cast<double>(registers.size());
}

}  // namespace

int RunBenchmarkCases(const fs::path& inputDir, std::vector<std::string> arguments, const char* program) {
  std::vector<std::pair<std::string, InputSet>> inputs;  // "1x", "2x", "4x"
  for (int s : kScales) inputs.emplace_back(std::to_string(s) + "x", EnsureInput(inputDir, s));

  for (const auto& [x, in] : inputs)
    benchmark::RegisterBenchmark(("WholeGeneration/" + x).c_str(), WholeGeneration, in)->Unit(benchmark::kMillisecond);
  const InputSet& first = inputs.front().second;
  benchmark::RegisterBenchmark("DatasheetRead/1x", DatasheetRead, first)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IncludeRead", IncludeRead, first)->Unit(benchmark::kMillisecond);
  for (const auto& [x, in] : inputs)
    benchmark::RegisterBenchmark(("Scan/" + x).c_str(), ScanDatasheet, in)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Assembly", Assembly, first)->Unit(benchmark::kMillisecond);
  // CollateCompare is overloaded for plain and prepared texts; the cast picks the plain one, which
  // template deduction couldn't do.
  benchmark::RegisterBenchmark("Collation/table", Collation, first,
                               static_cast<int (*)(vxt::u16v, vxt::u16v)>(vxt::CollateCompare));
  benchmark::RegisterBenchmark("Collation/prepared", PreparedCollation, first);
  benchmark::RegisterBenchmark("Collation/collator", Collation, first, vxt::SystemCollateCompare);
  benchmark::RegisterBenchmark("RegisterOrder", RegisterOrder, first)->Unit(benchmark::kMicrosecond);

  // Google Benchmark wants a mutable argv with the program name first. The pointers lead into name
  // and arguments, which must stay unchanged while argv is in use.
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& a : arguments) argv.push_back(a.data());
  int argc = static_cast<int>(argv.size());
  // Initialize removes the flags it knows and lowers argc. With one known flag and a stray "foo",
  // argc drops from 3 to 2, and the leftover makes the function return 1 before a case runs.
  benchmark::Initialize(&argc, argv.data());
  if (benchmark::ReportUnrecognizedArguments(argc, argv.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vxt::bench
