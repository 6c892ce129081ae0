// Inputs the fuzz targets found faults with (their files are in tests/fuzz/regressions/), each kept as a case.
#include "common/string_list.h"
#include "core/scan_fixture.h"
#include "dictionaries/sfr_defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ScanFixture;

// fuzz_generation, bit_field_int_max.txt: the width of the field bit 2147483647-0 was worked out in 32 bits
// (signed overflow), and the loop over its flags counted up to the largest int (it never ended).
// The field fills the bit table and the rows it cannot take are counted as dropped.
TEST_F(ScanFixture, BitFieldUpToTheLargestNumberFillsTheTableAndEnds) {
  Registers({"CTL"});
  Scan({"REGISTER 1-1: CTL: CONTROL REGISTER", "bit 2147483647-0 AB<1:0>: x bits"});
  EXPECT_EQ(g->iBITNames, cBITNames + 1);
  EXPECT_EQ(g->aBITNames.Cell(1, cBITName), u"AB0");
  EXPECT_EQ(g->aBITNames.Cell(1, cBITBitNum), u"00");
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITName), u"AB65535");
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITBitNum), u"65535");
  EXPECT_EQ(g->aBITNames.Cell(cBITNames, cBITDesc), u"x bit");
  // Of the 2^31 rows the field names the table took 65536; the open row behind the last one did not fit either.
  EXPECT_EQ(g->report.bitRowsDropped, (1LL << 31) - cBITNames + 1);
}

// fuzz_generation, bit_field_65536_rows.txt: a register with a bit group of the whole bit table took
// minutes to assemble, as each of its entries was inserted into the sorted scratch list one by one.
// The file keeps the scratch list's order: by the stored bit number as text (00 to 09 first, 99 last).
TEST_F(ScanFixture, BitGroupOfTheWholeTableIsWrittenInTheListOrder) {
  Registers({"CTL"});
  Scan({"REGISTER 1-1: CTL: CONTROL REGISTER", "bit 65535-0 AB<1:0>: x bits"});
  ASSERT_EQ(g->iBITNames, cBITNames + 1);
  SfrDefaults none;
  g->AssembleLines(none);
  // Header (2), register line, 65536 bit lines (the last row of the table holds AB65535; no open row fits).
  ASSERT_EQ(g->slInc3.Count(), 2u + 1u + 65536u + 1u);
  EXPECT_EQ(g->slInc3[2], u"CTL=\"CONTROL REGISTER\" 0x0100 (page -1)");
  EXPECT_EQ(g->slInc3[3], u"AB0=CTL.0,\"x bit\"");
  EXPECT_EQ(g->slInc3[4], u"AB1=CTL.1,\"x bit\"");
  EXPECT_EQ(g->slInc3[5], u"AB2=CTL.2,\"x bit\"");
  EXPECT_EQ(g->slInc3[12], u"AB9=CTL.9,\"x bit\"");
  EXPECT_EQ(g->slInc3[g->slInc3.Count() - 2], u"AB99=CTL.99,\"x bit\"");
  EXPECT_EQ(g->slInc3[g->slInc3.Count() - 1], u"");
}

// The bulk add behind the fix gives exactly what adding the texts one by one gives.
struct AddAllCase {
  const char* name;
  std::vector<u16> present;
  std::vector<u16> added;
};

class AddAllTest : public ::testing::TestWithParam<AddAllCase> {};

TEST_P(AddAllTest, SameAsAddingOneByOne) {
  for (auto order : {StringList::Order::Sorted, StringList::Order::Unsorted}) {
    StringList one(order), bulk(order);
    for (const u16& s : GetParam().present) {
      one.Add(s);
      bulk.Add(s);
    }
    for (const u16& s : GetParam().added) one.Add(s);
    bulk.AddAll(GetParam().added);
    EXPECT_EQ(bulk.Items(), one.Items()) << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddAllTest,
    ::testing::Values(
        AddAllCase{"into an empty list", {}, {u"b", u"a", u"c"}},
        AddAllCase{"equal texts: the first added stays", {}, {u"Ab", u"x", u"AB", u"ab"}},
        AddAllCase{"a present text wins over an equal new one", {u"Ab", u"z"}, {u"AB", u"a", u"zz", u"Z"}},
        AddAllCase{"digits before letters, ÿ as y", {u"CTL1\u00FF"}, {u"CTL10\u00FF", u"CTL1S\u00FF", u"CTLY"}},
        AddAllCase{"bit entries", {}, {u"R\u00FE10\u00FEA\u00FE", u"R\u00FE02\u00FEB\u00FE", u"R\u00FE02\u00FEb\u00FE"}},
        AddAllCase{"nothing added", {u"a"}, {}}));

}  // namespace
}  // namespace vxt
