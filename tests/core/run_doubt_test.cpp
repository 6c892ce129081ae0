// A doubtful run: the counts of a BitName file read back from its lines, and the
// two reasons for doubt (no document names the device; fewer registers from the
// datasheet than the file that would be replaced).
#include "core/run_doubt.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

/// A file of every kind of register block: two from the datasheet (one without bits), one from a family (bit
/// lines follow), two by default (an empty line follows, then in one case its own bits), and a register whose
/// line was removed, leaving only bits.
const std::string kFile = CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)",
                                "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "", "STAT=\"Status\" 0x0202 (page 43)",
                                "", "PIN1=\"Pin register\" 0x0210", "LAT=PIN1.0,\"Latch bit\"", "",
                                "TMR2=\"Timer register 2\" 0x0220", "", "TMR3=\"Timer register 3\" 0x0222", "",
                                "ON=TMR3.15,\"Timer on\"", "", "=GONE.1,\"a bit without a name\"", ""});

TEST(CountsOfFile, TellsTheRegistersBySourceAndTheBitLines) {
  ScratchDir dir;
  WriteFile(dir.path() / "P24X.bnf", kFile);
  const std::optional<BitNameCounts> counts = CountsOfFile(dir.path() / "P24X.bnf");
  ASSERT_TRUE(counts);
  EXPECT_EQ(*counts, (BitNameCounts{2, 1, 2, 5}));
}

TEST(CountsOfFile, AFileOfManyBlocksCountsAsEachOfItsCopiesAlone) {
  // The blocks the file is read in end inside lines, inside CR LF pairs and between a register line and the bit
  // line that makes it a family's; the last line has no line end.
  std::string many;
  const int copies = 4000;  // about 1.3 MB
  for (int i = 0; i < copies; ++i) many += kFile;
  many += "LAST=\"Last register\" 0x0300";
  ScratchDir dir;
  WriteFile(dir.path() / "P24X.bnf", many);
  const std::optional<BitNameCounts> counts = CountsOfFile(dir.path() / "P24X.bnf");
  ASSERT_TRUE(counts);
  EXPECT_EQ(*counts, (BitNameCounts{2 * copies, copies, 2 * copies + 1, 5 * copies}));
}

TEST(CountsOfFile, IsNothingWithoutARegularFile) {
  ScratchDir dir;
  EXPECT_FALSE(CountsOfFile(dir.path() / "missing.bnf"));
  fs::create_directories(dir.path() / "folder.bnf");
  EXPECT_FALSE(CountsOfFile(dir.path() / "folder.bnf"));
}

/// A result of a run: registers by source, whether its documents name the device.
GenerationResult Result(int fromDatasheet, bool namesDevice, int documents = 1) {
  GenerationResult result;
  result.device = u"24X";
  for (int i = 0; i < fromDatasheet; ++i) result.coverage.registers.emplace_back(u"R", DescriptionSource::Datasheet);
  result.coverage.registers.emplace_back(u"D", DescriptionSource::Default);
  result.coverage.bitLines = 7;
  result.coverage.datasheet.namesDevice = namesDevice;
  result.coverage.documents.resize(documents);
  return result;
}

struct DoubtCase {
  std::string name;
  friend void PrintTo(const DoubtCase& c, std::ostream* os) { *os << c.name; }
  int fromDatasheet;
  bool namesDevice;
  bool fileThere;
  int documents;
  std::string reason;  // empty: not doubtful
};

class Doubt : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(Doubt, IsTheDocumentsNotNamingTheDeviceOrFewerRegistersFromTheDatasheet) {
  const DoubtCase& c = GetParam();
  ScratchDir dir;
  const fs::path file = dir.path() / "P24X.bnf";
  if (c.fileThere) WriteFile(file, kFile);  // 2 registers from the datasheet
  const std::optional<RunDoubt> doubt = DoubtAbout(Result(c.fromDatasheet, c.namesDevice, c.documents), file);
  if (c.reason.empty()) {
    EXPECT_FALSE(doubt);
    return;
  }
  ASSERT_TRUE(doubt);
  EXPECT_EQ(doubt->reason, c.reason);
  EXPECT_EQ(doubt->existing.has_value(), c.fileThere);
  EXPECT_EQ(doubt->fresh, (BitNameCounts{c.fromDatasheet, 0, 1, 7}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Doubt,
    ::testing::Values(
        DoubtCase{"named and no file there", 1, true, false, 1, ""},
        DoubtCase{"named and as many as the file there", 2, true, true, 1, ""},
        DoubtCase{"named and more than the file there", 3, true, true, 1, ""},
        DoubtCase{"named but fewer than the file there", 1, true, true, 1,
                  "it would replace P24X.bnf, which has 2 registers from the datasheet, with one that has 1"},
        DoubtCase{"never named, no file there", 5, false, false, 1, "the datasheet never names 24X"},
        DoubtCase{"never named by several documents", 5, false, false, 2, "none of the documents names 24X"},
        DoubtCase{"never named and fewer", 0, false, true, 1,
                  "the datasheet never names 24X, and it would replace P24X.bnf, which has 2 registers from the "
                  "datasheet, with one that has 0"}),
    ByName());

}  // namespace
}  // namespace vxt::test
