// The bit table keeps the texts of its rows in large buffers of its own: every row must give back the texts it
// was stored with, however many buffers they fill, however long one is, and in a copy of the table once the
// table it was copied from is gone.
#include "core/bit_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

/// A text of length characters that tells its row: the row number, then characters that vary with it.
u16 TextOfRow(size_t row, size_t length, char16_t base = u'a') {
  u16 text = IntToText(static_cast<long long>(row)) + u":";
  while (text.size() < length) text.push_back(static_cast<char16_t>(base + (text.size() + row) % 26));
  text.resize(length);
  return text;
}

struct StoredBit {
  u16 registerName, bitName, bitNumber, description;
};

/// Stores bits into groups of four registers in turn; descriptions past U+00FF for every third bit.
std::vector<StoredBit> FillTable(BitTable& table, size_t bits, size_t descriptionLength) {
  std::vector<StoredBit> stored;
  std::vector<size_t> groups;
  for (const char16_t* name : {u"CTL", u"STATUS_REGISTER_WITH_A_LONG_NAME", u"U1MODE", u"PORTA"})
    groups.push_back(*table.OpenGroup(name));
  for (size_t i = 0; i < bits; ++i) {
    const size_t group = groups[i % groups.size()];
    const u16 registerName(table[group].registerName);
    StoredBit bit{registerName, u"B" + IntToText(static_cast<long long>(i)), IntToText(static_cast<long long>(i % 120)),
                  TextOfRow(i, descriptionLength, i % 3 == 0 ? u'\u0400' : u'a')};
    table.Store(registerName, bit.bitName, bit.bitNumber, bit.description, group);
    if (bit.bitNumber.size() == 1) bit.bitNumber = u"0" + bit.bitNumber;
    stored.push_back(std::move(bit));
  }
  return stored;
}

/// The stored bits as the table gives them back, in storing order (each is found by its unique bit name).
std::vector<StoredBit> BitsOf(const BitTable& table) {
  std::vector<StoredBit> out;
  for (size_t r = 0; r < table.size(); ++r)
    if (!table[r].bitName.empty())
      out.push_back({u16(table[r].registerName), u16(table[r].bitName), u16(table[r].bitNumber),
                     table[r].description.Text()});
  std::sort(out.begin(), out.end(), [](const StoredBit& a, const StoredBit& b) {
    return ToInt(u16v(a.bitName).substr(1)) < ToInt(u16v(b.bitName).substr(1));
  });
  return out;
}

void ExpectSameBits(const std::vector<StoredBit>& actual, const std::vector<StoredBit>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].registerName, expected[i].registerName) << i;
    EXPECT_EQ(actual[i].bitName, expected[i].bitName) << i;
    EXPECT_EQ(actual[i].bitNumber, expected[i].bitNumber) << i;
    EXPECT_EQ(actual[i].description, expected[i].description) << i;
  }
}

TEST(BitTableTextsTest, RowsKeepTheirTextsAcrossManyBuffersAndLongTexts) {
  struct Case {
    const char* name;
    size_t bits;
    size_t descriptionLength;
  };
  // Buffers of 64 KiB: many short texts fill several, a text over a quarter of one takes one of its own, and the
  // texts stored after it still fill the buffer begun before it.
  for (const Case& c : {Case{"many short texts", 20000, 40}, Case{"texts near a quarter buffer", 300, 8191},
                        Case{"texts over a quarter buffer", 40, 20000}, Case{"one text of a megabyte", 3, 1 << 20}}) {
    BitTable table;
    const std::vector<StoredBit> stored = FillTable(table, c.bits, c.descriptionLength);
    ExpectSameBits(BitsOf(table), stored);
    if (HasFailure()) FAIL() << c.name;
  }
}

TEST(BitTableTextsTest, RowsOfAGroupShareItsName) {
  BitTable table;
  const size_t group = *table.OpenGroup(u"CTL");
  for (int i = 0; i < 5; ++i) table.Store(u"CTL", u"B" + IntToText(i), IntToText(i), u"bit", group);
  for (size_t r = 1; r < table.size(); ++r) EXPECT_EQ(table[r].registerName.data(), table[group].registerName.data());
  // A second group of the same name, opened later, shares it too.
  const size_t again = *table.OpenGroup(u"CTL");
  EXPECT_EQ(table[again].registerName.data(), table[group].registerName.data());
}

TEST(BitTableTextsTest, ACopyHoldsTextsOfItsOwn) {
  auto original = std::make_unique<BitTable>();
  const std::vector<StoredBit> stored = FillTable(*original, 3000, 100);
  const BitTable copy = *original;
  BitTable assigned;
  FillTable(assigned, 10, 5);
  assigned = *original;
  original.reset();
  ExpectSameBits(BitsOf(copy), stored);
  ExpectSameBits(BitsOf(assigned), stored);
  // The copies are whole tables: they find groups and take further bits.
  BitTable grown = copy;
  const auto group = grown.FindGroup(u"PORTA");
  ASSERT_TRUE(group);
  grown.Store(u"PORTA", u"LATE", u"7", u"late bit", *group);
  EXPECT_EQ(grown.size(), copy.size() + 1);
  EXPECT_EQ(BitsOf(grown).size(), stored.size() + 1);
}

TEST(BitTableTextsTest, ClearedTableTakesNewTexts) {
  BitTable table;
  FillTable(table, 5000, 60);
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.FindGroup(u"CTL"));
  const std::vector<StoredBit> stored = FillTable(table, 700, 30);
  ExpectSameBits(BitsOf(table), stored);
}

TEST(BitTableTextsTest, BitNumberTextsAreTheStoredOnes) {
  std::deque<u16> store;
  for (long long n : {0LL, 5LL, 10LL, 99LL, 100LL, 12345LL, -1LL})
    EXPECT_EQ(u16(BitNumberText(n, store)), n >= 0 && n < 10 ? u"0" + IntToText(n) : IntToText(n)) << n;
  EXPECT_EQ(store.size(), 3u) << "only the numbers past 99 and below 0 are kept in the store";
}

}  // namespace
}  // namespace vxt
