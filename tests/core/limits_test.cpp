// The scan at the edges of what a converted datasheet may bring: bit fields whose numbers reach the ends of
// the integer range, bit fields that fill the bit table, and bit fields that repeat a line of megabytes.
#include "core/scan_fixture.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vxt {
namespace {

using test::ScanFixture;

// ---------------------------------------------------------- bit fields at the integer range's ends

struct FieldCase {
  const char* name;
  std::string line;      // the bit line after the heading of CTL
  size_t rows;           // bit rows written (the group's open row not counted)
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
  EXPECT_EQ(bits.dropped(), c.dropped);
  if (c.dropped == 0) {
    ASSERT_EQ(bits.size(), c.rows + 2) << "the field's rows, LAST and the open row";
    EXPECT_EQ(bits[c.rows].bitName, u"LAST");
    EXPECT_EQ(bits[c.rows + 1].bitName, u"");
    EXPECT_EQ(bits[c.rows - 1].bitName, c.lastName);
    EXPECT_EQ(bits[c.rows - 1].bitNumber, c.lastNum);
  } else {
    ASSERT_EQ(bits.size(), BitTable::kCapacity);
    EXPECT_EQ(bits[BitTable::kCapacity - 1].bitName, c.lastName);
    EXPECT_EQ(bits[BitTable::kCapacity - 1].bitNumber, c.lastNum);
  }
  EXPECT_EQ(bits[0].bitName, c.firstName);
  EXPECT_EQ(bits[0].bitNumber, c.firstNum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HugeFieldTest,
    ::testing::Values(
        // The count of bits overflows a 32-bit integer: it is counted in 64 bits, the table takes what fits.
        FieldCase{"angle brackets up to the largest number", "bit 2147483647-0 AB<1:0>: Wide", BitTable::kCapacity,
                  u"AB0", u"00", u"AB65535", u"65535", 2147483648LL - 65536 + 1},
        FieldCase{"from the smallest to the largest number", "bit 2147483647--2147483648 AB<1:0>: Wider",
                  BitTable::kCapacity, u"AB0", u"-2147483648", u"AB65535", u"-2147418113", 4294967296LL - 65536 + 1},
        FieldCase{"written-out names up to the largest number", "bit 2147483647-0 OCM1:OCM0: Mode bits",
                  BitTable::kCapacity, u"OCM0", u"00", u"OCM65535", u"65535", 2147483648LL - 65536 + 1},
        // Eight bits at the top of the range: stored with their numbers; the loop over the flags ends.
        FieldCase{"eight bits below the largest number", "bit 2147483647-2147483640 AB7:AB0: Top bits", 8, u"AB0",
                  u"2147483640", u"AB7", u"2147483647", 0},
        FieldCase{"a hundred million bits", "bit 99999999-0 V<1:0>: Value", BitTable::kCapacity, u"V0", u"00",
                  u"V65535", u"65535", 100000000 - 65536 + 1}),
    test::ByName());

TEST_F(ScanFixture, FieldsAfterTheTableIsFullAreDroppedWhole) {
  Registers({"CTL", "PIN"});
  // Fields above bit 15 set no flag, so CTL stays current for all of them.
  std::vector<std::string> lines{"REGISTER 4-1: CTL: Control register", "bit 99999-16 V<1:0>: Value"};
  // A thousand more fields: each is dropped at once, the scan does not walk its rows.
  for (int i = 0; i < 1000; ++i) lines.push_back("bit 99999-16 W" + std::to_string(i) + "<1:0>: More");
  lines.push_back("REGISTER 4-2: PIN: Pin register");
  lines.push_back("bit 3 P: Pin bit");
  Scan(lines);
  EXPECT_EQ(bits.size(), BitTable::kCapacity);
  EXPECT_EQ(bits.dropped(), (99984 - 65536 + 1) + 1000LL * 99984 + 1) << "the fields and the group of PIN";
  EXPECT_FALSE(bits.FindGroup(u"PIN")) << "no row left for another register";
  EXPECT_EQ(Desc(u"PIN"), u"Pin register") << "the scan went on to the end";
}

// ---------------------------------------------------------- a line of megabytes in a bit field

TEST_F(ScanFixture, FieldRowsTakeAtMost999CharactersOfAGiantLine) {
  Registers({"CTL"});
  const std::string giant(2'000'000, 'y');
  // Without a colon the whole line is the description and the first name runs to the line's end; the empty
  // line after it is joined to it. Each of the 21 rows would otherwise hold two copies of the line. The
  // fields lie above bit 15, so the register stays current for the second one.
  Scan({"REGISTER 4-1: CTL: Control register", "bit 40-20 AB7" + giant, "",
        "bit 31-24 CD" + giant + "<7:0>: " + giant});
  ASSERT_EQ(bits.size(), 21u + 8u + 1u);
  for (size_t r = 0; r < 21; ++r) {
    EXPECT_EQ(bits[r].bitName, u"AB" + IntToText(static_cast<long long>(r)) + u16(999, u'y')) << r;
    EXPECT_EQ(bits[r].description.Text(), u"bit 40-20 AB7" + u16(999 - 13, u'y')) << r;
  }
  for (size_t r = 21; r < 29; ++r) {
    EXPECT_EQ(bits[r].bitName, u"CD" + u16(997, u'y') + IntToText(static_cast<long long>(r - 21))) << r;
    EXPECT_EQ(bits[r].description.Text(), u16(998, u'y')) << r << ": 999 characters after the colon, trimmed";
  }
}

}  // namespace
}  // namespace vxt
