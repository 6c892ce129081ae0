// The register table: rows of the include file and generic rows of the datasheet, the exact lookup, the
// descriptions written in place, and the full table.
#include "core/register_table.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

// Builds small register tables and checks what their rows hold, what the exact lookup returns and
// what happens at the capacity limit. Rows are numbered from 0 in the order they are appended,
// whether by Append or AppendGeneric, and Find, FindLike and Describe all work with these numbers.
// This helper fills a table from names alone, for tests in which the address does not matter.
RegisterTable TableOf(const std::vector<u16>& names) {
  RegisterTable t;
  for (const u16& n : names) t.Append(n, u"0000");
  return t;
}

TEST(RegisterTableTest, AppendKeepsTheFileOrderAndWhatEachRowHolds) {
  RegisterTable t;
  EXPECT_EQ(t.size(), 0u);
  EXPECT_TRUE(t.Append(u"CORCON", u"0044"));
  EXPECT_TRUE(t.Append(u"SR", u"0042"));
  EXPECT_TRUE(t.AppendGeneric(u"UxMODE", u"UARTx MODE REGISTER", u"161"));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].name, u"CORCON");
  EXPECT_EQ(t[0].address, u"0044");
  EXPECT_EQ(t[0].description, u"");
  EXPECT_EQ(t[0].page, u"");
  EXPECT_EQ(t[2].name, u"UxMODE");
  EXPECT_EQ(t[2].address, u"") << "a generic row has no address";
  EXPECT_EQ(t[2].description, u"UARTx MODE REGISTER");
  EXPECT_EQ(t[2].page, u"161");
  EXPECT_EQ(t.Find(u"UxMODE"), 2u) << "a generic row is found by the exact lookup";
  EXPECT_EQ(t.dropped(), 0);
}

TEST(RegisterTableTest, DescribeOverwritesDescriptionAndPageOfOneRow) {
  RegisterTable t = TableOf({u"SR", u"SR"});
  t.Describe(0, u"CPU STATUS REGISTER", u"42");
  // The second text differs by a trailing blank, which shows that the new text replaces the old
  // one and is stored untrimmed.
  t.Describe(0, u"CPU STATUS REGISTER ", u"43");
  EXPECT_EQ(t[0].description, u"CPU STATUS REGISTER ");
  EXPECT_EQ(t[0].page, u"43");
  // Describe goes by row number, so a second row of the same name stays as it was.
  EXPECT_EQ(t[1].description, u"");
  EXPECT_EQ(t[0].name, u"SR") << "the name is never changed";
  EXPECT_EQ(t.Find(u"SR"), 0u);
}

TEST(RegisterTableTest, ClearEmptiesTheTableAndItsLookups) {
  RegisterTable t = TableOf({u"A", u"U1MODE"});
  t.Clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_FALSE(t.Find(u"A"));
  // U1MODE would fit this pattern, so a match here would mean that the placeholder lookup still
  // knows a cleared row.
  EXPECT_FALSE(t.FindLike(u"UxMODE"));
  t.Append(u"B", u"0002");
  // Numbering starts again at 0 after a clear; an index that kept counting would give 2.
  EXPECT_EQ(t.Find(u"B"), 0u);
}

struct FindCase {
  const char* name;
  std::vector<u16> rows;
  const char16_t* find;
  std::optional<size_t> expected;
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FirstRowOfExactlyThatName) {
  EXPECT_EQ(TableOf(GetParam().rows).Find(GetParam().find), GetParam().expected);
}

// A blank name is never found, even when a row holds exactly the same blank, while blanks around a
// real name count as characters, so neither " SR" nor "SR " finds SR. With the rows A, SR, B, SR
// the result is 1, the lower of the two equal rows.
INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
                         ::testing::Values(FindCase{"empty name", {u"SR", u""}, u"", std::nullopt},
                                           FindCase{"blank name", {u"SR", u" "}, u"  \t", std::nullopt},
                                           FindCase{"blank name equal to a stored one", {u"SR", u" "}, u" ",
                                                    std::nullopt},
                                           FindCase{"leading blank", {u"SR"}, u" SR", std::nullopt},
                                           FindCase{"trailing blank", {u"SR"}, u"SR ", std::nullopt},
                                           FindCase{"other case", {u"SR"}, u"sr", std::nullopt},
                                           FindCase{"found", {u"WREG0", u"SR", u"CORCON"}, u"CORCON", 2},
                                           FindCase{"first row", {u"SR", u"X"}, u"SR", 0},
                                           FindCase{"lowest of equal rows", {u"A", u"SR", u"B", u"SR"}, u"SR", 1},
                                           FindCase{"empty table", {}, u"SR", std::nullopt},
                                           FindCase{"prefix is no match", {u"SRX"}, u"SR", std::nullopt},
                                           FindCase{"longer is no match", {u"SR"}, u"SRX", std::nullopt},
                                           FindCase{"y diaeresis exact", {u"A\u00FF"}, u"A\u00FF", 0}),
                         ByName());

// ---------------------------------------------------------- the full table

TEST(FullRegisterTableTest, RowsPastTheLastAreDroppedAndCounted) {
  RegisterTable t;
  // The names are all different and each carries its own row number, so a lookup in the full table
  // can be checked by number, as with R4095 below.
  for (size_t i = 0; i < RegisterTable::kCapacity; ++i) ASSERT_TRUE(t.Append(u"R" + IntToText(i), u"0000"));
  EXPECT_EQ(t.dropped(), 0) << "exactly full drops nothing";
  EXPECT_FALSE(t.Append(u"LATE", u"2000"));
  EXPECT_FALSE(t.AppendGeneric(u"UxMODE", u"UARTx MODE REGISTER", u"161"));
  EXPECT_EQ(t.size(), RegisterTable::kCapacity);
  // Both ways of appending add to the same count, one refused row each.
  EXPECT_EQ(t.dropped(), 2);
  // A refused row must not reach the lookups either, or they would return a row number past the
  // end.
  EXPECT_FALSE(t.Find(u"LATE"));
  EXPECT_FALSE(t.Find(u"UxMODE"));
  EXPECT_EQ(t.Find(u"R4095"), 4095u);
  t.Clear();
  EXPECT_EQ(t.dropped(), 0);
}

}  // namespace
}  // namespace vxt
