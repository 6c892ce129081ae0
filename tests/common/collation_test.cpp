// The order of the sorted lists: letter case ignored, digits before letters, "ÿ" as a variant of "y", and of
// entries that compare equal the first one kept.
#include "common/collation.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

// The list is taken by value, so CollateSortUnique can reorder and shrink this copy in place while
// the test parameter it came from stays as it was. The key function hands back the entry itself.
std::vector<u16> SortedUnique(std::vector<u16> items) {
  CollateSortUnique(items, [](const u16& s) { return s; });
  return items;
}

struct OrderCase {
  const char* name;
  // The order matters here: where two entries compare equal, the one listed earlier is the one
  // expected to survive.
  std::vector<u16> added;
  std::vector<u16> expected;
};

class SortedOrderTest : public ::testing::TestWithParam<OrderCase> {};

// The strings are compared exactly, not by collation, so this also checks which spelling of equal
// entries was kept: "u1mode" given before "U1MODE" must come out as "u1mode".
TEST_P(SortedOrderTest, Order) { EXPECT_EQ(SortedUnique(GetParam().added), GetParam().expected); }

TEST_P(SortedOrderTest, OrderDoesNotDependOnTheOrderGiven) {
  const std::vector<u16> reversed(GetParam().added.rbegin(), GetParam().added.rend());
  const std::vector<u16> sorted = SortedUnique(reversed);
  // An assertion that stops the test, because the loop uses the index of one list to read the
  // other; with fewer expected entries it would read past their end.
  ASSERT_EQ(sorted.size(), GetParam().expected.size());
  // Of equal entries the first one given stays: reversed, another one may stand in its place.
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(CollateCompare(sorted[i], GetParam().expected[i]), 0) << i;
}

// The separator "ÿ" takes part in the order like a letter just after "y". So "CTL1S" and "CTL10"
// come before "CTL1ÿ", though "CTL1" is the shorter name, while "CTL1Z" comes after it. Digits are
// compared one by one, not as numbers: "P24EP256" precedes "P24EP32" because 2 is below 3. Bit
// numbers therefore sort correctly thanks to their two digits, 03 before 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortedOrderTest,
    ::testing::Values(
        OrderCase{"longer name with a letter first",
                  {u"CTL1\u00FF0200\u00FF", u"CTL1S\u00FF0204\u00FF"},
                  {u"CTL1S\u00FF0204\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"longer name with a digit first",
                  {u"CTL1\u00FF0200\u00FF", u"CTL10\u00FF0210\u00FF"},
                  {u"CTL10\u00FF0210\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"digit then letter then separator",
                  {u"CTL1\u00FF0200\u00FF", u"CTL1S\u00FF0204\u00FF", u"CTL10\u00FF0210\u00FF"},
                  {u"CTL10\u00FF0210\u00FF", u"CTL1S\u00FF0204\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"separator before z",
                  {u"CTL1Z\u00FF0208\u00FF", u"CTL1\u00FF0200\u00FF"},
                  {u"CTL1\u00FF0200\u00FF", u"CTL1Z\u00FF0208\u00FF"}},
        OrderCase{"device names", {u"P24EP32MC202", u"P24EP256GP202"}, {u"P24EP256GP202", u"P24EP32MC202"}},
        OrderCase{"case ignored", {u"b", u"A", u"c", u"B2"}, {u"A", u"b", u"B2", u"c"}},
        OrderCase{"digits before letters", {u"a", u"1", u"Z", u"0"}, {u"0", u"1", u"a", u"Z"}},
        OrderCase{"y diaeresis is a variant of y", {u"z", u"\u00FF", u"x"}, {u"x", u"\u00FF", u"z"}},
        OrderCase{"y before its variant", {u"\u00FF", u"y"}, {u"y", u"\u00FF"}},
        OrderCase{"bit entries by number",
                  {u"CTL\u00FE15\u00FEA\u00FEd\u00FE", u"CTL\u00FE03\u00FEB\u00FEd\u00FE",
                   u"CTL\u00FE10\u00FEC\u00FEd\u00FE", u"CTL\u00FE00\u00FED\u00FEd\u00FE"},
                  {u"CTL\u00FE00\u00FED\u00FEd\u00FE", u"CTL\u00FE03\u00FEB\u00FEd\u00FE",
                   u"CTL\u00FE10\u00FEC\u00FEd\u00FE", u"CTL\u00FE15\u00FEA\u00FEd\u00FE"}},
        OrderCase{"same number by bit name",
                  {u"R\u00FE01\u00FEB\u00FEx\u00FE", u"R\u00FE01\u00FEa\u00FEx\u00FE"},
                  {u"R\u00FE01\u00FEa\u00FEx\u00FE", u"R\u00FE01\u00FEB\u00FEx\u00FE"}},
        OrderCase{"equal entries held once with the first kept", {u"u1mode", u"U1MODE", u"U1MODE"}, {u"u1mode"}},
        OrderCase{"same name other address kept",
                  {u"WREG0\u00FF0002\u00FF", u"wreg0\u00FF0000\u00FF", u"WREG0\u00FF0000\u00FF"},
                  {u"wreg0\u00FF0000\u00FF", u"WREG0\u00FF0002\u00FF"}},
        OrderCase{"accent is not ignored", {u"\u00E9", u"e"}, {u"e", u"\u00E9"}},
        OrderCase{"nothing to sort", {}, {}}),
    ByName());

// Sorted by name the records are CTL (row 2), ctl10 (row 4) and TMR1 (row 1). Row 3 goes, since
// "tmr1" equals the "TMR1" given before it.
TEST(CollateSortUniqueTest, SortsRecordsByTheKeyTheyGiveAndKeepsTheFirstOfEqualKeys) {
  struct Register {
    // The sort key; the row takes no part in the comparison and so shows which record survived.
    u16 name;
    int row;
  };
  std::vector<Register> registers{{u"TMR1", 1}, {u"CTL", 2}, {u"tmr1", 3}, {u"ctl10", 4}};
  CollateSortUnique(registers, [](const Register& r) { return r.name; });
  ASSERT_EQ(registers.size(), 3u);
  EXPECT_EQ(registers[0].row, 2);
  EXPECT_EQ(registers[1].row, 4);
  EXPECT_EQ(registers[2].row, 1);
}

struct CompareCase {
  const char* name;
  const char16_t* a;
  const char16_t* b;
  // The expected sign of comparing a with b: -1 when a comes first, 0 when they are equal.
  int sign;
};

class CollateCompareTest : public ::testing::TestWithParam<CompareCase> {};

// Reduces a result to -1, 0 or 1, so that the tests rely on its sign and not on its size.
int Sign(int v) { return (v > 0) - (v < 0); }

// Swapping the arguments must turn the sign round, as a sort needs a consistent order; for equal
// texts both directions give 0.
TEST_P(CollateCompareTest, SignBothWays) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(Sign(CollateCompare(c.a, c.b)), c.sign);
  EXPECT_EQ(Sign(CollateCompare(c.b, c.a)), -c.sign);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollateCompareTest,
                         ::testing::Values(CompareCase{"case only", u"ABC", u"abc", 0},
                                           CompareCase{"letter before separator", u"CTL1S\u00FF", u"CTL1\u00FF", -1},
                                           CompareCase{"digit before separator", u"CTL10\u00FF", u"CTL1\u00FF", -1},
                                           CompareCase{"digit before letter", u"9", u"a", -1},
                                           CompareCase{"y before y diaeresis", u"y", u"\u00FF", -1},
                                           CompareCase{"y diaeresis before z", u"\u00FF", u"z", -1},
                                           CompareCase{"empty first", u"", u"a", -1},
                                           CompareCase{"both empty", u"", u"", 0}),
                         ByName());

// The texts agree over 5000 characters and differ, if at all, in one character after them. A
// comparison that stopped early would call all three pairs equal.
TEST(CollateCompareTest, LongTextsAreComparedWhole) {
  EXPECT_EQ(CollateCompare(u16(5000, u'x'), u16(5000, u'X')), 0);
  EXPECT_LT(CollateCompare(u16(5000, u'x'), u16(5000, u'x') + u"y"), 0);
  EXPECT_GT(CollateCompare(u16(5000, u'x') + u"1", u16(5000, u'x')), 0);
}

struct CaseCase {
  const char* name;
  const char16_t* a;
  const char16_t* b;
  bool same;
};

class SameTextIgnoringCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(SameTextIgnoringCaseTest, Same) {
  EXPECT_EQ(SameTextIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
}

// Folding goes beyond ASCII, as "É" equals "é", but it drops no accents: "ete" and "été" stay
// different.
INSTANTIATE_TEST_SUITE_P(Cases, SameTextIgnoringCaseTest,
                         ::testing::Values(CaseCase{"ascii", u"U1Mode", u"u1MODE", true},
                                           CaseCase{"accented letters fold", u"\u00C9T\u00C9", u"\u00E9t\u00E9", true},
                                           CaseCase{"accent counts", u"ete", u"\u00E9t\u00E9", false},
                                           CaseCase{"other length", u"abc", u"abcd", false},
                                           CaseCase{"y diaeresis is no y", u"y", u"\u00FF", false},
                                           CaseCase{"empty", u"", u"", true}),
                         ByName());

}  // namespace
}  // namespace vxt
