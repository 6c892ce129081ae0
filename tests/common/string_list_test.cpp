// Order and de-duplication of the sorted lists; the unsorted list keeps what it is given.
#include "common/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

// Adds entries to StringList in different orders and checks which are kept and where they stand,
// then checks the signs of CollateCompare by itself. SortedOf fills a sorted list one entry at a
// time and returns its items; the table tests run each row through it in the given order and in
// reverse. The entries hold fields closed by U+00FF or U+00FE, and these separators are compared
// as characters of the text, so they decide how a name stands to a longer one.
std::vector<u16> SortedOf(const std::vector<u16>& in) {
  StringList sl(StringList::Order::Sorted);
  for (const u16& s : in) sl.Add(s);
  return sl.Items();
}

struct OrderCase {
  const char* name;
  std::vector<u16> added;
  // Shorter than added when the row holds entries that are equal apart from case.
  std::vector<u16> expected;
};

class SortedOrderTest : public ::testing::TestWithParam<OrderCase> {};

// The name is printed because this suite is instantiated without a name generator, so the test
// names carry only an index.
TEST_P(SortedOrderTest, Order) { EXPECT_EQ(SortedOf(GetParam().added), GetParam().expected) << GetParam().name; }

TEST_P(SortedOrderTest, OrderDoesNotDependOnInsertionOrder) {
  std::vector<u16> reversed(GetParam().added.rbegin(), GetParam().added.rend());
  EXPECT_EQ(SortedOf(reversed).size(), GetParam().expected.size()) << GetParam().name;
  // When duplicates were dropped only the count can be compared, because the first spelling added
  // stays: U1MODE, U1MODE, u1mode keeps U1MODE, but reversed it keeps u1mode.
  if (GetParam().added.size() == GetParam().expected.size()) {
    EXPECT_EQ(SortedOf(reversed), GetParam().expected) << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedOrderTest,
    ::testing::Values(
        OrderCase{"longer name with a letter first",
                  {u"CTL1\u00FF0200\u00FF", u"CTL1S\u00FF0204\u00FF"},
                  {u"CTL1S\u00FF0204\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"longer name with a digit first",
                  {u"CTL1\u00FF0200\u00FF", u"CTL10\u00FF0210\u00FF"},
                  {u"CTL10\u00FF0210\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"digit, letter, separator",
                  {u"CTL1\u00FF0200\u00FF", u"CTL1S\u00FF0204\u00FF", u"CTL10\u00FF0210\u00FF"},
                  {u"CTL10\u00FF0210\u00FF", u"CTL1S\u00FF0204\u00FF", u"CTL1\u00FF0200\u00FF"}},
        OrderCase{"separator before z",
                  {u"CTL1Z\u00FF0208\u00FF", u"CTL1\u00FF0200\u00FF"},
                  {u"CTL1\u00FF0200\u00FF", u"CTL1Z\u00FF0208\u00FF"}},
        OrderCase{"device names", {u"P24EP32MC202", u"P24EP256GP202"}, {u"P24EP256GP202", u"P24EP32MC202"}},
        OrderCase{"case ignored", {u"b", u"A", u"c", u"B2"}, {u"A", u"b", u"B2", u"c"}},
        OrderCase{"digits before letters", {u"a", u"1", u"Z", u"0"}, {u"0", u"1", u"a", u"Z"}},
        OrderCase{"y-diaeresis is a variant of y", {u"z", u"\u00FF", u"x"}, {u"x", u"\u00FF", u"z"}},
        OrderCase{"y before its variant", {u"\u00FF", u"y"}, {u"y", u"\u00FF"}},
        OrderCase{"bit entries by number",
                  {u"CTL\u00FE15\u00FEA\u00FEd\u00FE", u"CTL\u00FE03\u00FEB\u00FEd\u00FE",
                   u"CTL\u00FE10\u00FEC\u00FEd\u00FE", u"CTL\u00FE00\u00FED\u00FEd\u00FE"},
                  {u"CTL\u00FE00\u00FED\u00FEd\u00FE", u"CTL\u00FE03\u00FEB\u00FEd\u00FE",
                   u"CTL\u00FE10\u00FEC\u00FEd\u00FE", u"CTL\u00FE15\u00FEA\u00FEd\u00FE"}},
        OrderCase{"same number by bit name",
                  {u"R\u00FE01\u00FEB\u00FEx\u00FE", u"R\u00FE01\u00FEa\u00FEx\u00FE"},
                  {u"R\u00FE01\u00FEa\u00FEx\u00FE", u"R\u00FE01\u00FEB\u00FEx\u00FE"}},
        OrderCase{"equal entries held once", {u"U1MODE", u"U1MODE", u"u1mode"}, {u"U1MODE"}},
        OrderCase{"accent is not ignored", {u"e", u"\u00E9"}, {u"e", u"\u00E9"}}));

TEST(StringListTest, AddReportsWhetherTheEntryWasTaken) {
  StringList sl(StringList::Order::Sorted);
  EXPECT_TRUE(sl.Add(u"WREG0\u00FF0000\u00FF"));
  EXPECT_FALSE(sl.Add(u"WREG0\u00FF0000\u00FF"));
  EXPECT_FALSE(sl.Add(u"wreg0\u00FF0000\u00FF"));  // differs in case only: the first one stays
  EXPECT_TRUE(sl.Add(u"WREG0\u00FF0002\u00FF"));   // other address: a new entry
  ASSERT_EQ(sl.Count(), 2u);
  EXPECT_EQ(sl[0], u"WREG0\u00FF0000\u00FF");
  EXPECT_EQ(sl[1], u"WREG0\u00FF0002\u00FF");
}

// A list made without an order takes everything, the empty text and repeats included, and Add
// returns true for each.
TEST(StringListTest, UnsortedListKeepsOrderAndDuplicates) {
  StringList sl;
  EXPECT_FALSE(sl.Sorted());
  for (const char16_t* s : {u"z", u"a", u"a", u"", u"M"}) EXPECT_TRUE(sl.Add(s));
  EXPECT_EQ(sl.Items(), (std::vector<u16>{u"z", u"a", u"a", u"", u"M"}));
}

TEST(StringListTest, DeleteAndClear) {
  StringList sl;
  for (const char16_t* s : {u"a", u"b", u"c"}) sl.Add(s);
  // Indexes start at 0, so this removes "b".
  sl.Delete(1);
  EXPECT_EQ(sl.Items(), (std::vector<u16>{u"a", u"c"}));
  sl.Clear();
  EXPECT_TRUE(sl.Empty());
  EXPECT_EQ(sl.Count(), 0u);
}

TEST(StringListTest, SortedListAddsInPlaceAfterDelete) {
  StringList sl(StringList::Order::Sorted);
  for (const char16_t* s : {u"c", u"a", u"b"}) sl.Add(s);
  sl.Delete(0);
  // Taken again because "a" was deleted just before; an entry that is gone no longer counts as a
  // duplicate, and the new one goes back to the front.
  sl.Add(u"a");
  sl.Add(u"d");
  EXPECT_EQ(sl.Items(), (std::vector<u16>{u"a", u"b", u"c", u"d"}));
}

// Zero means equal, as for entries that differ only in case. U+00FF is close to y but not equal to
// it, so a sorted list holds both.
TEST(CollateCompareTest, Signs) {
  EXPECT_EQ(CollateCompare(u"ABC", u"abc"), 0);
  EXPECT_LT(CollateCompare(u"CTL1S\u00FF", u"CTL1\u00FF"), 0);
  EXPECT_GT(CollateCompare(u"CTL1\u00FF", u"CTL10\u00FF"), 0);
  EXPECT_LT(CollateCompare(u"9", u"a"), 0);
  EXPECT_LT(CollateCompare(u"y", u"\u00FF"), 0);
  EXPECT_LT(CollateCompare(u"\u00FF", u"z"), 0);
}

}  // namespace
}  // namespace vxt
