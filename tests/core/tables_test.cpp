// The register and bit tables: cells, counters, reset, the exact lookups and the full table.
#include "core/generation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ScratchDir;
using test::WriteFile;

// Puts the names into rows 1.. of the SFR table and moves the counter behind them.
void FillSfr(BnfGeneration& g, const std::vector<u16>& names) {
  for (const u16& n : names) {
    // A failed ASSERT_TRUE returns from this helper only; the calling test runs on with the rows
    // stored so far.
    ASSERT_TRUE(g.aSFRNames.Set(g.iSFRNames, cSFRName, n));
    // The counter is the 1-based number of the next free row: from 1, three names leave it at 4.
    ++g.iSFRNames;
  }
}

// Puts the register names into rows 1.. of the bit table and moves the counter behind them.
void FillBit(BnfGeneration& g, const std::vector<u16>& regs) {
  for (const u16& n : regs) {
    ASSERT_TRUE(g.aBITNames.Set(g.iBITNames, cBITRegName, n));
    ++g.iBITNames;
  }
}

// Rows and columns count from 1. Outside 1..Rows() and columns 1..4, Set stores nothing and
// returns false, while Cell gives the empty text, the same answer as for an unused cell, so a
// reader cannot tell the two apart.
TEST(TableTest, CapacityAndCellsOutsideTheTable) {
  Table t(cSFRNames);
  EXPECT_EQ(t.Rows(), 4096);
  EXPECT_TRUE(t.Set(1, cSFRName, u"A"));
  EXPECT_TRUE(t.Set(4096, cSFRPage, u"42"));
  EXPECT_EQ(t.Cell(1, cSFRName), u"A");
  EXPECT_EQ(t.Cell(4096, cSFRPage), u"42");
  // Both sides of each edge: rows 0 and 4097 lie just outside 1..4096, columns 0 and 5 just
  // outside 1..4.
  EXPECT_FALSE(t.Set(0, 1, u"x"));
  EXPECT_FALSE(t.Set(4097, 1, u"x"));
  EXPECT_FALSE(t.Set(-1, 1, u"x"));
  EXPECT_FALSE(t.Set(1, 0, u"x"));
  EXPECT_FALSE(t.Set(1, 5, u"x"));
  EXPECT_EQ(t.Cell(0, 1), u"");
  EXPECT_EQ(t.Cell(4097, 1), u"");
  EXPECT_EQ(t.Cell(-5, 1), u"");
  EXPECT_EQ(t.Cell(1, 0), u"");
  EXPECT_EQ(t.Cell(1, 5), u"");
  EXPECT_EQ(t.Cell(2, cSFRName), u"");
  Table b(cBITNames);
  // Row 65536 is valid and does not fit in 16 bits, so row numbers need a wider type.
  EXPECT_EQ(b.Rows(), 65536);
  EXPECT_TRUE(b.Set(65536, cBITDesc, u"last"));
  EXPECT_FALSE(b.Set(65537, cBITDesc, u"past"));
}

// The cells lie in the first, last and a middle row and in three different columns, so a reset
// that clears just the front rows or one column fails here.
TEST(TableTest, ResetEmptiesEveryRow) {
  Table t(cSFRNames);
  t.Set(1, cSFRName, u"A");
  t.Set(4096, cSFRDesc, u"B");
  t.Set(17, cSFRAddress, u"C");
  t.Reset();
  EXPECT_EQ(t.Cell(1, cSFRName), u"");
  EXPECT_EQ(t.Cell(4096, cSFRDesc), u"");
  EXPECT_EQ(t.Cell(17, cSFRAddress), u"");
}

TEST(GenerationTablesTest, StartEmptyWithCountersAtOne) {
  auto g = std::make_unique<BnfGeneration>();
  EXPECT_EQ(g->iSFRNames, 1);
  EXPECT_EQ(g->iBITNames, 1);
  EXPECT_EQ(g->aSFRNames.Rows(), cSFRNames);
  EXPECT_EQ(g->aBITNames.Rows(), cBITNames);
  EXPECT_TRUE(g->slSFR.Sorted());
  EXPECT_TRUE(g->slBit.Sorted());
  EXPECT_FALSE(g->slInc3.Sorted());
}

TEST(GenerationTablesTest, ResetTablesEmptiesBothAndSetsCountersToOne) {
  auto g = std::make_unique<BnfGeneration>();
  FillSfr(*g, {u"A", u"B"});
  // Row 2 gets a second column, so the check below covers more than the names.
  g->aSFRNames.Set(2, cSFRDesc, u"desc");
  FillBit(*g, {u"A", u"A", u"A"});
  g->aBITNames.Set(2, cBITName, u"EN");
  g->ResetTables();
  EXPECT_EQ(g->iSFRNames, 1);
  EXPECT_EQ(g->iBITNames, 1);
  // Three rows cover the two filled SFR rows and the three filled bit rows.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) {
      EXPECT_EQ(g->aSFRNames.Cell(r, c), u"") << r << "," << c;
      EXPECT_EQ(g->aBITNames.Cell(r, c), u"") << r << "," << c;
    }
  // The lookups have to forget the names together with the cells: a name left behind in a lookup
  // list would still yield a row that is now empty.
  EXPECT_EQ(g->FindRegister(u"A"), -1);
  EXPECT_EQ(g->FindRegisterInBit(u"A"), -1);
}

// The names go into rows 1.. of the table under test; expected is the 1-based row found, or -1 for
// none.
struct LookupCase {
  const char* name;
  std::vector<u16> rows;
  const char16_t* find;
  int expected;
};

// Each case runs against both tables, since both lookups follow the same matching rules.
class ExactLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ExactLookupTest, FindRegister) {
  // Both settings of linearLookups must give the same row; each gets a fresh object, with the flag
  // set before the table is filled.
  for (bool linear : {false, true}) {
    auto g = std::make_unique<BnfGeneration>();
    g->linearLookups = linear;
    FillSfr(*g, GetParam().rows);
    // The instances are numbered, not named, so the message carries the case name.
    EXPECT_EQ(g->FindRegister(GetParam().find), GetParam().expected) << GetParam().name << " linear " << linear;
  }
}

TEST_P(ExactLookupTest, FindRegisterInBit) {
  for (bool linear : {false, true}) {
    auto g = std::make_unique<BnfGeneration>();
    g->linearLookups = linear;
    FillBit(*g, GetParam().rows);
    EXPECT_EQ(g->FindRegisterInBit(GetParam().find), GetParam().expected) << GetParam().name << " linear " << linear;
  }
}

// Matching is exact: no trimming, no case folding, no prefixes. An empty or blank name gives -1
// even when an equal cell is stored, as with " " in row 2. Of equal names the lowest row wins: in
// A, SR, B, SR the name SR stands in rows 2 and 4, and the answer is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactLookupTest,
    ::testing::Values(LookupCase{"empty name", {u"SR", u""}, u"", -1},
                      LookupCase{"blank name", {u"SR", u" "}, u"  \t", -1},
                      LookupCase{"blank name equal to a stored one", {u"SR", u" "}, u" ", -1},
                      LookupCase{"leading blank", {u"SR"}, u" SR", -1},
                      LookupCase{"trailing blank", {u"SR"}, u"SR ", -1},
                      LookupCase{"other case", {u"SR"}, u"sr", -1},
                      LookupCase{"found", {u"WREG0", u"SR", u"CORCON"}, u"CORCON", 3},
                      LookupCase{"first row", {u"SR", u"X"}, u"SR", 1},
                      LookupCase{"lowest of equal rows", {u"A", u"SR", u"B", u"SR"}, u"SR", 2},
                      LookupCase{"empty tables", {}, u"SR", -1},
                      LookupCase{"prefix is no match", {u"SRX"}, u"SR", -1},
                      LookupCase{"longer is no match", {u"SR"}, u"SRX", -1},
                      LookupCase{"y-diaeresis exact", {u"A\u00FF"}, u"A\u00FF", 1}));

// Row 3 holds just the register name PINX, without bit name or number. Such an open row is where
// the first bit of a register goes, so the lookup has to find it; CTL, with a filled row 1 and an
// open row 2, gives its first row.
TEST(GenerationTablesTest, GroupOfOnlyItsOpenRowIsFound) {
  auto g = std::make_unique<BnfGeneration>();
  FillBit(*g, {u"CTL", u"CTL", u"PINX"});
  g->aBITNames.Set(1, cBITName, u"EN");
  g->aBITNames.Set(1, cBITBitNum, u"00");
  EXPECT_EQ(g->FindRegisterInBit(u"PINX"), 3);
  EXPECT_EQ(g->FindRegisterInBit(u"CTL"), 1);
}

// ---------------------------------------------------------- the full table

std::string IncludeWith(int registers) {
  std::string s = "[REGSTART]\r\n";
  for (int i = 1; i <= registers; ++i) {
    char line[64];
    // The address is twice the number, so a row can be checked against its name: R4096 gets 8192,
    // which is 0X2000.
    std::snprintf(line, sizeof line, "R%04d EQU 0X%04X\r\n", i, i * 2);
    s += line;
  }
  return s + "[REGEND]\r\n";
}

// Of 4100 registers 4096 fit. The counter stops at 4097, one past the last row, and the other four
// are counted as dropped and cannot be looked up.
TEST(FullTableTest, RegistersPastTheLastRowAreDroppedAndCounted) {
  ScratchDir dir;
  WriteFile(dir / "P24TEST.PPI", IncludeWith(4100));
  auto g = std::make_unique<BnfGeneration>();
  // The folder must be set before GetThePPI, which finds P24TEST.PPI there from the device name
  // 24TEST.
  g->sINCPath = dir.Folder();
  ASSERT_TRUE(g->GetThePPI(u"24TEST"));
  EXPECT_EQ(g->iSFRNames, cSFRNames + 1);
  EXPECT_EQ(g->aSFRNames.Cell(4096, cSFRName), u"R4096");
  EXPECT_EQ(g->aSFRNames.Cell(4096, cSFRAddress), u"2000");
  EXPECT_EQ(g->aSFRNames.Cell(4097, cSFRName), u"");
  EXPECT_EQ(g->report.sfrRowsDropped, 4);
  EXPECT_EQ(g->FindRegister(u"R4097"), -1);
  EXPECT_EQ(g->FindRegister(u"R4096"), 4096);
}

// The counter ends at 4097 here as well, so it says that the table is full but not whether rows
// were lost; sfrRowsDropped tells that.
TEST(FullTableTest, ExactlyFullTableDropsNothing) {
  ScratchDir dir;
  WriteFile(dir / "P24TEST.PPI", IncludeWith(4096));
  auto g = std::make_unique<BnfGeneration>();
  g->sINCPath = dir.Folder();
  ASSERT_TRUE(g->GetThePPI(u"24TEST"));
  EXPECT_EQ(g->iSFRNames, cSFRNames + 1);
  EXPECT_EQ(g->report.sfrRowsDropped, 0);
  EXPECT_EQ(g->slSFR.Count(), 4096u);
}

TEST(FullTableTest, GenericHeadingOnAFullTableAppendsNothing) {
  ScratchDir dir;
  std::string inc = IncludeWith(4094);
  // The two lines go in before [REGEND], inside the register section. With the 4094 generated ones
  // they fill the table exactly, U2MODE taking row 4096.
  inc.insert(inc.find("[REGEND]"), "U1MODE EQU 0X0220\r\nU2MODE EQU 0X0230\r\n");
  WriteFile(dir / "P24TEST.PPI", inc);
  WriteFile(dir / "ds.txt",
            "REGISTER 17-1: UxMODE: UARTx MODE REGISTER\r\nbit 15 UARTEN: UARTx Enable bit\r\n");
  auto g = std::make_unique<BnfGeneration>();
  g->sINCPath = dir.Folder();
  ASSERT_TRUE(g->GetThePPI(u"24TEST"));
  ASSERT_EQ(g->iSFRNames, cSFRNames + 1);
  // Taken before the datasheet is read, so the later check measures the one row the heading UxMODE
  // could not get.
  int droppedBefore = g->report.sfrRowsDropped;
  g->fConvPDF = FromUtf8((dir / "ds.txt").string());
  g->ReadThePDF();
  EXPECT_EQ(g->iSFRNames, cSFRNames + 1);
  EXPECT_EQ(g->FindRegister(u"UxMODE"), -1);
  EXPECT_EQ(g->aSFRNames.Cell(4096, cSFRName), u"U2MODE");
  // The heading's text must not land in the last row in place of the row that was refused.
  EXPECT_EQ(g->aSFRNames.Cell(4096, cSFRDesc), u"");
  EXPECT_EQ(g->report.sfrRowsDropped, droppedBefore + 1);
  EXPECT_EQ(g->iBITNames, 1) << "no bit rows for a register that is in no table";
}

TEST(FullTableTest, BitRowsStopAtTheLastRow) {
  auto g = std::make_unique<BnfGeneration>();
  // Setting the last row and the counter directly gives a full bit table with one open row,
  // without filling the 65535 rows before it.
  g->aBITNames.Set(cBITNames, cBITRegName, u"REG");
  g->iBITNames = cBITNames + 1;
  g->UpdateBitDesc(u"REG", u"LAST", u"3", u"Last bit", cBITNames);
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITName), u"LAST");
  // A one-digit bit number is stored with two digits: 3 becomes 03.
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITBitNum), u"03");
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITDesc), u"Last bit");
  // Filling the open row normally opens another behind it. That would be row 65537, so the counter
  // stays and the loss is counted.
  EXPECT_EQ(g->iBITNames, cBITNames + 1);
  EXPECT_GE(g->report.bitRowsDropped, 1) << "the open row behind the last bit had no room";
  // A further bit finds no open row and is dropped without touching anything.
  g->UpdateBitDesc(u"REG", u"MORE", u"4", u"More", cBITNames);
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITName), u"LAST");
  EXPECT_EQ(g->iBITNames, cBITNames + 1);
  EXPECT_GE(g->report.bitRowsDropped, 2);
}

}  // namespace
}  // namespace vxt
