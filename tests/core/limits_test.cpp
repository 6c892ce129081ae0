// The core at the edges of what a converted datasheet or a disk may bring: bit fields whose numbers reach
// the ends of the integer range, bit fields that repeat a line of megabytes, and a BitName file that the
// file system stops part way.
#include "scan_fixture.h"

#include "common/errors.h"
#include "common/textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScanFixture;

// ---------------------------------------------------------- bit fields at the integer range's ends

struct FieldCase {
  const char* name;
  std::string line;      // the bit line after the heading of CTL
  int rows;              // bit rows written (the group's open row not counted)
  u16 firstName, firstNum, lastName, lastNum;
  long long dropped;     // rows the full bit table could not take
};

class HugeFieldTest : public ScanFixture, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(HugeFieldTest, StoresWhatTheTableTakesAndCountsTheRest) {
  const FieldCase& c = GetParam();
  Registers({"CTL"});
  // A field over bits 0 to 15 completes the register, so LAST is then passed over; a field above bit 15
  // sets no flag and LAST is stored behind it.
  Scan({"REGISTER 4-1: CTL: Control register", c.line, "bit 0 LAST: Last bit"});
  const int named = g->iBITNames - 2;  // rows 1 .. iBITNames - 2 hold bits, the row before the counter is open
  EXPECT_EQ(g->report.bitRowsDropped, c.dropped) << c.name;
  if (c.dropped == 0) {
    ASSERT_EQ(named, c.rows + 1) << c.name << ": the field's rows and LAST";
    EXPECT_EQ(g->aBITNames.Cell(named, cBITName), u"LAST");
  } else {
    ASSERT_EQ(g->iBITNames, cBITNames + 1) << c.name;
    EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITName), c.lastName) << c.name;
    EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITBitNum), c.lastNum);
  }
  EXPECT_EQ(g->aBITNames.Cell(1, cBITName), c.firstName) << c.name;
  EXPECT_EQ(g->aBITNames.Cell(1, cBITBitNum), c.firstNum) << c.name;
  if (c.dropped == 0) {
    EXPECT_EQ(g->aBITNames.Cell(c.rows, cBITName), c.lastName) << c.name;
    EXPECT_EQ(g->aBITNames.Cell(c.rows, cBITBitNum), c.lastNum) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HugeFieldTest,
    ::testing::Values(
        // The count of bits overflows a 32-bit integer: it is counted in 64 bits, the table takes what fits.
        FieldCase{"angle brackets up to the largest number", "bit 2147483647-0 AB<1:0>: Wide", cBITNames, u"AB0", u"00",
                  u"AB65535", u"65535", 2147483648LL - 65536 + 1},
        FieldCase{"from the smallest to the largest number", "bit 2147483647--2147483648 AB<1:0>: Wider", cBITNames,
                  u"AB0", u"-2147483648", u"AB65535", u"-2147418113", 4294967296LL - 65536 + 1},
        FieldCase{"written-out names up to the largest number", "bit 2147483647-0 OCM1:OCM0: Mode bits", cBITNames,
                  u"OCM0", u"00", u"OCM65535", u"65535", 2147483648LL - 65536 + 1},
        // Eight bits at the top of the range: stored with their numbers; the loop over the flags ends.
        FieldCase{"eight bits below the largest number", "bit 2147483647-2147483640 AB7:AB0: Top bits", 8, u"AB0",
                  u"2147483640", u"AB7", u"2147483647", 0},
        FieldCase{"a hundred million bits", "bit 99999999-0 V<1:0>: Value", cBITNames, u"V0", u"00", u"V65535",
                  u"65535", 100000000 - 65536 + 1}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(ScanFixture, FieldsAfterTheTableIsFullAreDroppedWhole) {
  Registers({"CTL", "PIN"});
  // Fields above bit 15 set no flag, so CTL stays current for all of them.
  std::vector<std::string> lines{"REGISTER 4-1: CTL: Control register", "bit 99999-16 V<1:0>: Value"};
  // A thousand more fields: each is dropped at once, the scan does not walk its rows.
  for (int i = 0; i < 1000; ++i) lines.push_back("bit 99999-16 W" + std::to_string(i) + "<1:0>: More");
  lines.push_back("REGISTER 4-2: PIN: Pin register");
  lines.push_back("bit 3 P: Pin bit");
  Scan(lines);
  EXPECT_EQ(g->iBITNames, cBITNames + 1);
  EXPECT_EQ(g->report.bitRowsDropped, (99984 - 65536 + 1) + 1000LL * 99984 + 1) << "the fields and P";
  EXPECT_EQ(g->FindRegisterInBit(u"PIN"), -1) << "no row left for another register";
  EXPECT_EQ(Desc(u"PIN"), u"Pin register") << "the scan went on to the end";
}

// ---------------------------------------------------------- a line of megabytes in a bit field

TEST_F(ScanFixture, FieldRowsTakeAtMost999CharactersOfAGiantLine) {
  Registers({"CTL"});
  const std::string giant(2'000'000, 'y');
  // Without a colon the whole line is the description and the first name runs to the line's end; the empty
  // line after it is joined to it. Each of the 21 rows would otherwise hold two copies of the line. The
  // fields lie above bit 15, so the register stays current for the second one.
  Scan({"REGISTER 4-1: CTL: Control register", "bit 40-20 AB7 " + giant, "",
        "bit 31-24 CD" + giant + "<7:0>: " + giant});
  ASSERT_EQ(g->iBITNames, 21 + 8 + 2);
  for (int r = 1; r <= 21; ++r) {
    EXPECT_EQ(g->aBITNames.Cell(r, cBITName), u"AB" + IntToText(r - 1) + u" " + u16(998, u'y')) << r;
    EXPECT_EQ(g->aBITNames.Cell(r, cBITDesc), u"bit 40-20 AB7 " + u16(999 - 14, u'y')) << r;
  }
  for (int r = 22; r <= 29; ++r) {
    EXPECT_EQ(g->aBITNames.Cell(r, cBITName), u"CD" + u16(997, u'y') + IntToText(r - 22)) << r;
    EXPECT_EQ(g->aBITNames.Cell(r, cBITDesc), u16(998, u'y')) << r << ": 999 characters after the colon, trimmed";
  }
}

// ---------------------------------------------------------- a file system that stops the write

TEST(FileSizeLimitTest, SaveBnfPastTheLimitKeepsTheEarlierFileAndLeavesNoTemporary) {
  test::ScratchDir dir;
  const fs::path bnf = dir / "P24TEST.bnf";
  test::WriteFile(bnf, "earlier file\r\n");
  BnfGeneration g;
  g.slInc3.Add(u"** BITNAMES **");
  for (int i = 0; i < 2000; ++i) g.slInc3.Add(u"B" + IntToText(i) + u"=REG.0,\"A bit of a long file\"");

  // The limit stops the write at 4 KiB; the signal it sends is ignored, so the write fails with EFBIG.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 4096;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string message;
  bool thrown = false;
  try {
    g.SaveBnf(bnf);
  } catch (const FileError& e) {
    thrown = true;
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(thrown) << "the write past the limit was taken for a success";
  EXPECT_EQ(message, "cannot write '" + bnf.string() + "': File too large");
  EXPECT_EQ(test::ReadFile(bnf), "earlier file\r\n");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "P24TEST.bnf") << "a temporary file was left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  // Under the old limit again, the same save goes through.
  g.SaveBnf(bnf);
  EXPECT_GT(fs::file_size(bnf), 4096u);
}

}  // namespace
}  // namespace vxt
