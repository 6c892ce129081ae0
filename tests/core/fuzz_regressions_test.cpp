// Inputs the fuzz targets found faults with (their files are in tests/fuzz/regressions/): each is replayed, a
// datasheet through a whole generation run and an include file through the reader and the BitName file's
// order, and the ones whose fault is known are checked for what they must give.
#include "core/bitname_writer.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressionFolder = fs::path(VXT_SOURCE_DIR) / "tests" / "fuzz" / "regressions";
const fs::path kRegressions = kRegressionFolder / "fuzz_generation";
const fs::path kIncludeRegressions = kRegressionFolder / "fuzz_include_reader";

/// The include file of an input that carries none.
const char* const kFixedInclude =
    "[REGSTART]\n"
    "WREG0 EQU 0X0000\nSR EQU 0X0042\nCTL EQU 0X0200\nPIN1 EQU 0X0210\nPIN2 EQU 0X0212\nTMR1 EQU 0X0100\n"
    "U1MODE EQU 0X0220\nU2MODE EQU 0X0230\nOPTION_REG EQU 0X0400\n"
    "[REGEND]\n";

/// A run on one input: the include file, a line "#####", then the datasheet; or the datasheet alone.
class Replay {
 public:
  explicit Replay(const fs::path& input) {
    const std::string bytes = test::ReadFile(input);
    std::string include = kFixedInclude, datasheet = bytes;
    if (const size_t split = bytes.find("#####\n"); split != std::string::npos) {
      include = bytes.substr(0, split);
      datasheet = bytes.substr(split + 6);
    }
    fs::create_directories(dir_ / "include");
    test::WriteFile(dir_ / "include" / "P24FUZZ.PPI", include);
    test::WriteFile(dir_ / "datasheet.txt", datasheet);
    request_.device = u"24FUZZ";
    request_.includeFolder = dir_ / "include";
    request_.datasheet = dir_ / "datasheet.txt";
  }
  Expected<GenerationResult, GenerationError> Run() const { return Generate(request_); }

 private:
  test::ScratchDir dir_;
  GenerationRequest request_;
};

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FuzzRegressionTest : public ::testing::TestWithParam<std::string> {};

// Every input ends: with a file whose lines keep the format, or with the scan's error.
TEST_P(FuzzRegressionTest, RunEndsWithAFileOrAScanError) {
  const auto result = Replay(kRegressions / GetParam()).Run();
  if (!result.ok()) {
    EXPECT_EQ(result.error().kind, GenerationErrorKind::ScanStopped) << result.error().message;
    return;
  }
  const std::vector<u16>& lines = result->lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"** BITNAMES **");
  EXPECT_EQ(lines[1], u"");
  for (const u16& line : lines) ASSERT_FALSE(ContainsUpperAZ(line, u"UNIMPLEMENTED"));
  const std::string bytes = BitNameFileBytes(lines, Codepage::SystemDefault());
  EXPECT_EQ(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')), lines.size());
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzRegressionTest, ::testing::ValuesIn(FilesIn(kRegressions)),
                         [](const auto& info) { return test::CaseName(info.param); });

// bit_field_int_max.txt: the width of the field bit 2147483647-0 was worked out in 32 bits (signed overflow),
// and the loop over its flags counted up to the largest int (it never ended). The field fills the bit table
// and the rows it cannot take are counted as dropped.
TEST(FuzzRegressionCaseTest, BitFieldUpToTheLargestNumberFillsTheTableAndEnds) {
  const auto result = Replay(kRegressions / "bit_field_int_max.txt").Run();
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Of the 2^31 rows the field names the table took 65536; the open row behind the last one did not fit either.
  EXPECT_EQ(result->coverage.bitRowsDropped, (1LL << 31) - 65536 + 1);
  EXPECT_EQ(result->warnings, (std::vector<std::string>{"the tables were full: 2147418113 bit row(s) of the datasheet "
                                                        "were left out"}));
  const std::vector<u16>& lines = result->lines;
  ASSERT_EQ(lines.size(), 2u + 1u + 65536u + 1u);
  EXPECT_EQ(lines[2], u"CTL=\"CONTROL REGISTER\" 0x0200");
  EXPECT_EQ(lines[3], u"AB0=CTL.0,\"x bit\"");
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"AB65535=CTL.65535,\"x bit\""), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), u"AB65536=CTL.65536,\"x bit\""), lines.end());
}

// bit_field_65536_rows.txt: a register with a bit group of the whole bit table took minutes to assemble, as
// each of its entries was inserted into the sorted scratch list one by one. The file keeps the scratch list's
// order: by the stored bit number as text (00 to 09 first, 99 last).
TEST(FuzzRegressionCaseTest, BitGroupOfTheWholeTableIsWrittenInTheListOrder) {
  const auto result = Replay(kRegressions / "bit_field_65536_rows.txt").Run();
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->coverage.bitRowsDropped, 1) << "the open row behind the last bit";
  const std::vector<u16>& lines = result->lines;
  // Header (2), register line, 65536 bit lines (the last row of the table holds AB65535; no open row fits).
  ASSERT_EQ(lines.size(), 2u + 1u + 65536u + 1u);
  EXPECT_EQ(lines[2], u"CTL=\"CONTROL REGISTER\" 0x0200");
  EXPECT_EQ(lines[3], u"AB0=CTL.0,\"x bit\"");
  EXPECT_EQ(lines[4], u"AB1=CTL.1,\"x bit\"");
  EXPECT_EQ(lines[5], u"AB2=CTL.2,\"x bit\"");
  EXPECT_EQ(lines[12], u"AB9=CTL.9,\"x bit\"");
  EXPECT_EQ(lines[lines.size() - 2], u"AB99=CTL.99,\"x bit\"");
  EXPECT_EQ(lines[lines.size() - 1], u"");
  EXPECT_EQ(result->coverage.bitLines, 65536);
}

class IncludeReaderRegressionTest : public ::testing::TestWithParam<std::string> {};

// Every include file is read, and the BitName file's order holds its registers once each, no field with a
// separator left in it.
TEST_P(IncludeReaderRegressionTest, ReadAndOrdered) {
  const IncludeFile include = ReadIncludeFile(kIncludeRegressions / GetParam(), Codepage::SystemDefault());
  const std::vector<IncludeRegister> order = BitNameFileOrder(include.registers);
  EXPECT_LE(order.size(), include.registers.size());
  EXPECT_EQ(order.empty(), include.registers.empty());
  for (const IncludeRegister& r : order) {
    EXPECT_EQ(r.name.find(u'\u00FF'), u16::npos) << ToUtf8(r.name);
    EXPECT_EQ(r.address.find(u'\u00FF'), u16::npos) << ToUtf8(r.address);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, IncludeReaderRegressionTest, ::testing::ValuesIn(FilesIn(kIncludeRegressions)),
                         [](const auto& info) { return test::CaseName(info.param); });

// separator_in_register_name.ppi: a register name holding "ÿ", which also separates name and address in the
// sorted register list. The name ends at it and what follows becomes the address, as the list is read back.
TEST(FuzzRegressionCaseTest, SeparatorInARegisterNameEndsTheNameThere) {
  const IncludeFile include =
      ReadIncludeFile(kIncludeRegressions / "separator_in_register_name.ppi", Codepage::SystemDefault());
  ASSERT_EQ(include.registers.size(), 4u);
  EXPECT_EQ(include.registers[1].name, u"Y\u00FF");
  const std::vector<IncludeRegister> order = BitNameFileOrder(include.registers);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].name, u"A");
  EXPECT_EQ(order[0].address, u"0200");
  EXPECT_EQ(order[1].name, u"A");
  EXPECT_EQ(order[1].address, u"");
  EXPECT_EQ(order[2].name, u"Y");
  EXPECT_EQ(order[2].address, u"0100");
  EXPECT_EQ(order[3].name, u"Y");
  EXPECT_EQ(order[3].address, u"");
}

}  // namespace
}  // namespace vxt
