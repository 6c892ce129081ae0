// The bit table: groups opened at the end, bits stored into the first open row from a group's first row on
// (also into the open rows of groups stored after it), descriptions kept once given, and the full table.
#include "core/bit_table.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

/// One row of the bit table, compared and printed whole.
struct Bit {
  // Owned copies of the texts, so that rows can be kept and compared apart from the table they
  // came from.
  u16 reg, name, num, desc;
  bool operator==(const Bit& o) const { return reg == o.reg && name == o.name && num == o.num && desc == o.desc; }
};

// GoogleTest uses this to print the rows of a failed comparison. The texts go through ToUtf8
// because a narrow stream cannot write UTF-16 strings.
std::ostream& operator<<(std::ostream& os, const Bit& r) {
  return os << "{" << ToUtf8(r.reg) << " | " << ToUtf8(r.name) << " | " << ToUtf8(r.num) << " | " << ToUtf8(r.desc)
            << "}";
}

/// The rows of the bit table from the 0-based row on.
std::vector<Bit> BitsOf(const BitTable& bits, size_t from = 0) {
  std::vector<Bit> out;
  // A start at or past the end gives an empty list.
  for (size_t r = from; r < bits.size(); ++r)
    out.push_back({u16(bits[r].registerName), u16(bits[r].bitName), u16(bits[r].bitNumber), bits[r].description.Text()});
  return out;
}

const Bit kA{u"REG", u"A", u"00", u"a"};
// An open row carries its register's name and nothing else; the empty bit name is what lets a
// later Store take it.
const Bit kOpenReg{u"REG", u"", u"", u""};

/// REG's group: a bit A, a row whose bit name was left empty, and its open row.
BitTable RegGroup() {
  BitTable t;
  const auto row = t.OpenGroup(u"REG");
  // An OpenGroup that found no room would return an empty optional, which is unequal to 0 and
  // fails here too.
  EXPECT_EQ(row, 0u);
  t.Store(u"REG", u"A", u"00", u"a", 0);
  // A row without a bit name still counts as open, yet storing it appends another open row. The
  // blank description is trimmed to nothing, so rows 1 and 2 end up alike.
  t.Store(u"REG", u"", u"", u"  ", 0);
  EXPECT_EQ(BitsOf(t), (std::vector<Bit>{kA, kOpenReg, kOpenReg}));
  return t;
}

struct StoreCase {
  const char* name;
  const char16_t* reg;
  const char16_t* num;
  const char16_t* desc;
  // Row where the search for an open row begins; it must hold the register being stored, or
  // nothing happens.
  size_t groupRow;
  std::vector<Bit> rows;  // afterwards
};

class StoreTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreTest, Rows) {
  BitTable t = RegGroup();
  // The bit is named B in every case, so only the register, number, description and start row
  // vary.
  t.Store(GetParam().reg, u"B", GetParam().num, GetParam().desc, GetParam().groupRow);
  EXPECT_EQ(BitsOf(t), GetParam().rows);
}

// The table starts as A, open, open. Storing B from row 0 fills row 1 and appends an open row,
// giving four. Started at row 2 it fills that one and leaves row 1 open. The two refused cases
// keep three rows, so they append nothing either.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreTest,
    ::testing::Values(
        StoreCase{"fills the first row without name", u"REG", u"7", u"  desc  ", 0,
                  {kA, {u"REG", u"B", u"07", u"desc"}, kOpenReg, kOpenReg}},
        StoreCase{"two-digit number unchanged", u"REG", u"12", u"d", 0,
                  {kA, {u"REG", u"B", u"12", u"d"}, kOpenReg, kOpenReg}},
        StoreCase{"empty number stays empty", u"REG", u"", u"d", 0,
                  {kA, {u"REG", u"B", u"", u"d"}, kOpenReg, kOpenReg}},
        StoreCase{"one character is padded whatever it is", u"REG", u"x", u"d", 0,
                  {kA, {u"REG", u"B", u"0x", u"d"}, kOpenReg, kOpenReg}},
        StoreCase{"three digits unchanged", u"REG", u"123", u"d", 0,
                  {kA, {u"REG", u"B", u"123", u"d"}, kOpenReg, kOpenReg}},
        StoreCase{"search starts at the group row", u"REG", u"5", u"d", 2,
                  {kA, kOpenReg, {u"REG", u"B", u"05", u"d"}, kOpenReg}},
        StoreCase{"other register at the group row stores nothing", u"OTHER", u"5", u"d", 0, {kA, kOpenReg, kOpenReg}},
        StoreCase{"group row past the table stores nothing", u"REG", u"5", u"d", 9, {kA, kOpenReg, kOpenReg}}),
    ByName());

TEST(BitTableTest, PresentDescriptionIsKept) {
  BitTable t;
  t.OpenGroup(u"REG");
  t.Store(u"REG", u"", u"7", u"Reserved", 0);  // a bit without name: its row stays open
  // Takes row 0 again, since that has no name yet: name and number become NEXT and 06, while the
  // description "Reserved" stays and "Next bit" is lost.
  t.Store(u"REG", u"NEXT", u"6", u"Next bit", 0);
  EXPECT_EQ(BitsOf(t), (std::vector<Bit>{{u"REG", u"NEXT", u"06", u"Reserved"}, kOpenReg, kOpenReg}));
}

TEST(BitTableTest, RevisitedRegisterTakesItsOwnOpenRowThenTheOpenRowsOfLaterGroups) {
  BitTable t;
  const size_t u1 = *t.OpenGroup(u"U1MODE");
  t.Store(u"U1MODE", u"A", u"15", u"a", u1);
  const size_t u2 = *t.OpenGroup(u"U2MODE");
  t.Store(u"U2MODE", u"B", u"15", u"b", u2);
  ASSERT_EQ(t.FindGroup(u"U2MODE"), 2u);
  t.Store(u"U1MODE", u"C", u"7", u"c", u1);  // its own open row
  t.Store(u"U1MODE", u"D", u"6", u"d", u1);  // the open row of U2MODE, whose register name changes
  // Each Store appended an open row named after its own register at the end: C added row 4 and D
  // added row 5, both U1MODE.
  EXPECT_EQ(BitsOf(t), (std::vector<Bit>{{u"U1MODE", u"A", u"15", u"a"},
                                         {u"U1MODE", u"C", u"07", u"c"},
                                         {u"U2MODE", u"B", u"15", u"b"},
                                         {u"U1MODE", u"D", u"06", u"d"},
                                         {u"U1MODE", u"", u"", u""},
                                         {u"U1MODE", u"", u"", u""}}));
  EXPECT_EQ(t.FindGroup(u"U2MODE"), 2u);
  EXPECT_EQ(t.FindGroup(u"U1MODE"), 0u);
  EXPECT_EQ(t.Group(2).size(), 1u) << "U2MODE's group lost its open row";
  // The group stops at row 2, which names U2MODE, so U1MODE's rows 3 to 5 are not part of it.
  EXPECT_EQ(t.Group(0).size(), 2u);
}

TEST(BitTableTest, GroupWhoseOnlyRowAnotherRegisterTakesIsNoLongerFound) {
  BitTable t;
  const size_t a = *t.OpenGroup(u"AREG");
  t.Store(u"AREG", u"A1", u"1", u"a1", a);
  const size_t b = *t.OpenGroup(u"BREG");  // a group of only its open row, as a register diagram leaves it
  t.Store(u"AREG", u"A2", u"2", u"a2", a);  // its own open row
  t.Store(u"AREG", u"A3", u"3", u"a3", a);  // the open row of BREG, which now holds AREG
  EXPECT_EQ(BitsOf(t), (std::vector<Bit>{{u"AREG", u"A1", u"01", u"a1"},
                                         {u"AREG", u"A2", u"02", u"a2"},
                                         {u"AREG", u"A3", u"03", u"a3"},
                                         {u"AREG", u"", u"", u""},
                                         {u"AREG", u"", u"", u""}}));
  // Row 2 was the only one naming BREG, so the lookup must forget the name once the row changes
  // hands.
  EXPECT_FALSE(t.FindGroup(u"BREG"));
  // Row b now names AREG, which fails the check of the register at the start row.
  t.Store(u"BREG", u"B7", u"7", u"b7", b);
  EXPECT_EQ(t.size(), 5u) << "a bit stored from the lost group row stores nothing";
  EXPECT_EQ(t.Group(a).size(), 5u) << "AREG's rows now run on through the row BREG held";
  EXPECT_EQ(t.OpenGroup(u"BREG"), 5u) << "BREG's bits go into a group of its own at the end";
}

TEST(BitTableTest, OpenRowsAreFoundThousandsOfRowsAfterTheGroupRow) {
  BitTable t;
  t.OpenGroup(u"REG");
  // Every bit starts its search at row 0, so the search has to get past thousands of filled rows.
  // It leaves 4200 bits and the open row 4200.
  for (int i = 0; i < 4200; ++i) t.Store(u"REG", u"B" + IntToText(i), u"1", u"d", 0);
  ASSERT_EQ(t.size(), 4201u);
  const size_t other = *t.OpenGroup(u"OTHER");
  t.Store(u"OTHER", u"O", u"1", u"o", other);
  t.Store(u"REG", u"R1", u"2", u"r1", 0);  // its own open row, row 4200
  t.Store(u"REG", u"R2", u"3", u"r2", 0);  // the open row of OTHER, row 4202
  // OTHER took rows 4201 and 4202. R1 fills 4200 and appends 4203, R2 fills 4202 and appends 4204,
  // so five rows are left from 4200 on.
  EXPECT_EQ(BitsOf(t, 4200), (std::vector<Bit>{{u"REG", u"R1", u"02", u"r1"},
                                               {u"OTHER", u"O", u"01", u"o"},
                                               {u"REG", u"R2", u"03", u"r2"},
                                               {u"REG", u"", u"", u""},
                                               {u"REG", u"", u"", u""}}));
  EXPECT_TRUE(t.CanStore(4200));
}

TEST(BitTableTest, GroupRunsWhileTheRegisterNameStaysTheSame) {
  BitTable t;
  t.OpenGroup(u"CTL");
  t.Store(u"CTL", u"EN", u"0", u"Enable bit", 0);
  t.Store(u"CTL", u"MD", u"4", u"Mode bit", 0);
  t.OpenGroup(u"PINx");
  t.OpenGroup(u"ctl");
  // EN, MD and the open row; PINx in row 3 ends the group.
  ASSERT_EQ(t.Group(0).size(), 3u);
  EXPECT_EQ(t.Group(0)[1].bitName, u"MD");
  EXPECT_EQ(t.Group(0)[2].bitName, u"") << "the group ends with its open row";
  EXPECT_EQ(t.Group(1).size(), 2u) << "a group read from a later row";
  EXPECT_EQ(t.Group(3).size(), 1u) << "a group of only its open row";
  EXPECT_EQ(t.Group(4).size(), 1u) << "letter case counts";
}

struct FindGroupCase {
  const char* name;
  std::vector<u16> groups;
  const char16_t* find;
  // 0-based row, or empty when nothing may be found.
  std::optional<size_t> expected;
};

class FindGroupTest : public ::testing::TestWithParam<FindGroupCase> {};

TEST_P(FindGroupTest, FirstRowOfExactlyThatName) {
  BitTable t;
  // Nothing is stored, so each group keeps its single row and its place in the list is its row:
  // PINX, the second name, is row 1.
  for (const u16& g : GetParam().groups) t.OpenGroup(g);
  EXPECT_EQ(t.FindGroup(GetParam().find), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindGroupTest,
                         ::testing::Values(FindGroupCase{"empty name", {u"SR", u""}, u"", std::nullopt},
                                           FindGroupCase{"blank name", {u"SR", u" "}, u" ", std::nullopt},
                                           FindGroupCase{"trailing blank", {u"SR"}, u"SR ", std::nullopt},
                                           FindGroupCase{"other case", {u"SR"}, u"sr", std::nullopt},
                                           FindGroupCase{"found", {u"CTL", u"PINX"}, u"PINX", 1},
                                           FindGroupCase{"lowest of equal rows", {u"A", u"SR", u"SR"}, u"SR", 1},
                                           FindGroupCase{"empty table", {}, u"SR", std::nullopt}),
                         ByName());

TEST(BitTableTest, ClearEmptiesTheTableAndItsLookups) {
  BitTable t;
  t.OpenGroup(u"UXMODE");
  t.Store(u"UXMODE", u"A", u"1", u"a", 0);
  t.Clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_FALSE(t.FindGroup(u"UXMODE"));
  // UXMODE is the family that U1MODE belongs to, so this lookup too would lead to a row that is
  // gone if Clear left it filled.
  EXPECT_FALSE(t.FindGenericGroup(u"U1MODE"));
  EXPECT_EQ(t.OpenGroup(u"B"), 0u);
}

// ---------------------------------------------------------- the full table

TEST(FullBitTableTest, BitsStopAtTheLastRowAndTheRestIsCounted) {
  BitTable t;
  t.OpenGroup(u"REG");
  // The group opens with one row and each of the kCapacity - 1 bits adds one, which fills the
  // table exactly, with nothing dropped and the last row open.
  for (size_t i = 1; i < BitTable::kCapacity; ++i) t.Store(u"REG", u"B" + IntToText(i), u"1", u"d", 0);
  ASSERT_EQ(t.size(), BitTable::kCapacity);
  EXPECT_EQ(t.dropped(), 0);
  EXPECT_EQ(t[BitTable::kCapacity - 1].bitName, u"") << "the last row is the open one";
  EXPECT_TRUE(t.CanStore(0));

  // Uses the last open row. The bit itself is kept; what is counted as dropped is the open row
  // that should follow it.
  t.Store(u"REG", u"LAST", u"3", u"Last bit", 0);
  EXPECT_EQ(BitsOf(t, BitTable::kCapacity - 1), (std::vector<Bit>{{u"REG", u"LAST", u"03", u"Last bit"}}));
  EXPECT_EQ(t.size(), BitTable::kCapacity);
  EXPECT_EQ(t.dropped(), 1) << "the open row behind the last bit had no room";
  EXPECT_FALSE(t.CanStore(0));

  // A further bit finds no open row and is dropped without touching anything; so is a new group.
  t.Store(u"REG", u"MORE", u"4", u"More", 0);
  EXPECT_FALSE(t.OpenGroup(u"OTHER"));
  EXPECT_EQ(t[BitTable::kCapacity - 1].bitName, u"LAST");
  EXPECT_EQ(t.size(), BitTable::kCapacity);
  // One open row, one bit and one group, each refused for want of room and counted as one.
  EXPECT_EQ(t.dropped(), 3);
  // Adds to the same counter that Store and OpenGroup raise: 3 + 10 = 13.
  t.AddDropped(10);
  EXPECT_EQ(t.dropped(), 13);
}

}  // namespace
}  // namespace vxt
