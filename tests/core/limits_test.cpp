// The scan at the edges of what a converted datasheet may bring: bit fields whose numbers reach the ends of
// the integer range, bit fields that fill the bit table, and bit fields that repeat a line of megabytes.
#include "core/scan_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::BitLine;
using test::ScanFixture;

// ---------------------------------------------------------- bit fields at the integer range's ends

struct FieldCase {
  const char* name;
  std::string line;      // the bit line after the heading of CTL
  size_t bits;           // bits of the field stored
  u16 description;       // of the field's bits
  u16 firstName, firstNum, lastName, lastNum;  // the field's lowest and highest bit stored; numbers as written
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
  const std::vector<u16> lines = BitLines();
  const auto written = [&](const u16& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  const bool lastStored = c.dropped == 0;  // only the field of eight bits lies above bit 15 and leaves room
  EXPECT_EQ(lines.size(), c.bits + (lastStored ? 1 : 0));
  EXPECT_TRUE(written(BitLine(u"CTL", c.firstName, c.firstNum, c.description)));
  EXPECT_TRUE(written(BitLine(u"CTL", c.lastName, c.lastNum, c.description)));
  EXPECT_EQ(written(BitLine(u"CTL", u"LAST", u"0", u"Last bit")), lastStored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HugeFieldTest,
    ::testing::Values(
        // The count of bits overflows a 32-bit integer: it is counted in 64 bits, the table takes what fits.
        FieldCase{"angle brackets up to the largest number", "bit 2147483647-0 AB<1:0>: Wide", BitTable::kCapacity,
                  u"Wide", u"AB0", u"0", u"AB65535", u"65535", 2147483648LL - 65536 + 1},
        FieldCase{"from the smallest to the largest number", "bit 2147483647--2147483648 AB<1:0>: Wider",
                  BitTable::kCapacity, u"Wider", u"AB0", u"-2147483648", u"AB65535", u"-2147418113",
                  4294967296LL - 65536 + 1},
        FieldCase{"written-out names up to the largest number", "bit 2147483647-0 OCM1:OCM0: Mode bits",
                  BitTable::kCapacity, u"Mode bit", u"OCM0", u"0", u"OCM65535", u"65535", 2147483648LL - 65536 + 1},
        // Eight bits at the top of the range: stored with their numbers; the loop over the flags ends.
        FieldCase{"eight bits below the largest number", "bit 2147483647-2147483640 AB7:AB0: Top bits", 8, u"Top bit",
                  u"AB0", u"2147483640", u"AB7", u"2147483647", 0},
        FieldCase{"a hundred million bits", "bit 99999999-0 V<1:0>: Value", BitTable::kCapacity, u"Value", u"V0", u"0",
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
  std::vector<u16> expected;
  for (int i = 0; i < 21; ++i)
    expected.push_back(BitLine(u"CTL", u"AB" + IntToText(i) + u16(999, u'y'), IntToText(20 + i),
                               u"bit 40-20 AB7" + u16(999 - 13, u'y')));
  // 999 characters after the colon, trimmed
  for (int i = 0; i < 8; ++i)
    expected.push_back(BitLine(u"CTL", u"CD" + u16(997, u'y') + IntToText(i), IntToText(24 + i), u16(998, u'y')));
  EXPECT_THAT(BitLines(), ::testing::UnorderedElementsAreArray(expected));
}

}  // namespace
}  // namespace vxt
