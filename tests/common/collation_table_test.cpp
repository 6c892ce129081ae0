// The order by the weights read from the system's collator is the collator's own: on every pair of the table's
// characters alone, side by side and among separators and digits, on register-like names and on random texts,
// both in order and in which texts compare equal.
#include "common/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vxt {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

std::string Shown(u16v text) {
  std::string out = "\"";
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char code[12];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out + "\"";
}

// Compares texts both ways with the table and with the collator, and keeps the first pairs on which they differ.
class Checker {
 public:
  void Check(u16v a, u16v b) {
    ++compared_;
    const int table = Sign(CollateCompare(a, b));
    const int system = Sign(SystemCollateCompare(a, b));
    const int tableReversed = Sign(CollateCompare(b, a));
    if (table == system && tableReversed == -system) return;
    if (++differing_ <= 20)
      shown_ += Shown(a) + " vs " + Shown(b) + ": table " + std::to_string(table) + " / " +
                std::to_string(tableReversed) + ", collator " + std::to_string(system) + "\n";
  }

  void ExpectNoDifference() const {
    EXPECT_EQ(differing_, 0u) << "of " << compared_ << " pairs; the first:\n" << shown_;
  }

 private:
  size_t compared_ = 0;
  size_t differing_ = 0;
  std::string shown_;
};

// The characters whose weights the table holds: the texts of them are ordered without the collator.
std::vector<char16_t> TabledChars() {
  std::vector<char16_t> chars;
  for (char16_t c = 0; c < 0x100; ++c)
    if (PrepareCollation(u16v(&c, 1)).tabled) chars.push_back(c);
  return chars;
}

TEST(CollationTableTest, HoldsTheCharactersOfRegisterNamesAndTheSortKeys) {
  for (u16v text : {u16v(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), u16v(u"abcdefghijklmnopqrstuvwxyz"), u16v(u"0123456789"),
                    u16v(u"_ \u00FE\u00FF"), u16v(u"\u00C9\u00E9\u00E6\u00DF")})
    EXPECT_TRUE(PrepareCollation(text).tabled) << Shown(text);
  EXPECT_FALSE(PrepareCollation(u"CTL\u20AC").tabled);
  EXPECT_FALSE(PrepareCollation(u"\u0100").tabled);
  EXPECT_TRUE(PrepareCollation(u"").tabled);
}

TEST(CollationTableTest, OrdersEveryPairOfCharactersAsTheCollator) {
  const std::vector<char16_t> chars = TabledChars();
  ASSERT_GT(chars.size(), 150u);
  Checker checker;
  for (char16_t x : chars) {
    for (char16_t y : chars) {
      const u16 a(1, x), b(1, y);
      checker.Check(a, b);
      checker.Check(a + b, b + a);
      checker.Check(a + a, b);
      checker.Check(a, a + b);
      checker.Check(a + b, a + a);
    }
  }
  checker.ExpectNoDifference();
}

TEST(CollationTableTest, OrdersEveryPairOfCharactersAmongSeparatorsAndDigitsAsTheCollator) {
  const std::vector<char16_t> chars = TabledChars();
  const std::vector<u16> around{u"_", u" ", u"-", u"0", u"9", u"A", u"z", u"\u00FF", u"\u00FE", u"\u00E9"};
  Checker checker;
  for (char16_t x : chars) {
    for (char16_t y : chars) {
      const u16 a(1, x), b(1, y);
      for (const u16& s : around) {
        checker.Check(s + a, s + b);
        checker.Check(a + s, b + s);
        checker.Check(a + s, b);
        checker.Check(a, b + s);
        checker.Check(a + s + b, b + s + a);
      }
    }
  }
  checker.ExpectNoDifference();
}

TEST(CollationTableTest, OrdersRegisterLikeAndTrickyTextsAsTheCollator) {
  const std::vector<u16> texts{
      u"", u"\u00FF", u"\u00FE", u"y", u"Y", u"\u00DE", u"th", u"IPL0", u"IPL20", u"IPL2", u"ipl2", u"IPL02",
      u"U1EP12", u"U1EP1", u"U1EP1_", u"u1ep12", u"R_NOT_W", u"R_W", u"RNOTW", u"r_not_w", u"R NOT W",
      u"R-NOT-W", u"ae", u"\u00E6", u"\u00C6", u"AE", u"af", u"ad", u"ss", u"\u00DF", u"SS", u"st", u"sr",
      u"\u00BD", u"1/2", u"\u00BC", u"14", u"e", u"E", u"\u00E9", u"\u00C9", u"\u00EA", u"\u00EB", u"\u00E8",
      u"ee", u"e\u00E9", u"\u00E9e", u"co-op", u"coop", u"co op", u"co_op", u"a'b", u"ab", u"l\u00B7l",
      u"L\u00B7", u"L", u"l", u"ll", u"\u0001a", u"a", u"a\u0001", u"\u00ADa", u"A\u00AD", u"\u00A0a", u" a",
      u"CTL1\u00FF0200\u00FF", u"CTL1S\u00FF0204\u00FF", u"CTL10\u00FF0210\u00FF", u"CTL\u00FE03\u00FEB\u00FEd\u00FE",
      u"CTL\u00FE10\u00FEC\u00FEd\u00FE", u"CTL\u00FE1\u00FE", u"CTLy", u"CTLY", u"ctl\u00FF", u"\u00FF\u00FF",
      u"y\u00FF", u"\u00FFy", u"yy", u"\u00FD", u"\u00DD", u"\u00F8", u"o", u"\u00D8", u"\u00F0", u"d", u"\u00D0",
      u"\u00AA", u"\u00BA", u"\u00B5", u"\u00D7", u"x", u"\u00F7", u"\u00B2", u"2", u"\u00B9", u"1",
      u"\u00E5", u"aa", u"\u00C5", u"\u00E4", u"\u00C4", u"a\u00E4", u"\u00E4a"};
  Checker checker;
  for (const u16& a : texts)
    for (const u16& b : texts) checker.Check(a, b);
  checker.ExpectNoDifference();
}

// Random texts: of register names' characters, of every character of the table, and each beside itself with
// one character changed, added, taken away or put in the other letter case.
TEST(CollationTableTest, OrdersRandomTextsAsTheCollator) {
  const std::vector<char16_t> chars = TabledChars();
  const u16 registerChars = u"ABCDEFIKLMNOPRSTUWXYZabcdeinoprstxy0123456789_ \u00FF\u00FE\u00E9";
  std::mt19937 random(2029);
  const auto pick = [&](u16v from) { return from[random() % from.size()]; };
  const auto text = [&](u16v from) {
    u16 t(random() % 9, u' ');
    for (char16_t& c : t) c = pick(from);
    return t;
  };
  Checker checker;
  for (int i = 0; i < 40000; ++i) {
    const u16v from = i % 2 ? u16v(registerChars) : u16v(chars.data(), chars.size());
    const u16 a = text(from);
    checker.Check(a, text(from));
    u16 b = a;
    const size_t at = b.empty() ? 0 : random() % b.size();
    switch (random() % 4) {
      case 0:
        if (!b.empty()) b[at] = pick(from);
        break;
      case 1:
        b.insert(b.begin() + static_cast<ptrdiff_t>(at), pick(from));
        break;
      case 2:
        if (!b.empty()) b.erase(at, 1);
        break;
      default:
        for (char16_t& c : b) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    checker.Check(a, b);
  }
  checker.ExpectNoDifference();
}

// A sorted list keeps the first of equal texts: the table's equality is the collator's.
TEST(CollationTableTest, SortsAndKeepsTheFirstOfEqualTextsAsTheCollator) {
  std::mt19937 random(7);
  const u16 chars = u"AaBbEe\u00C9\u00E9\u00CA01_ \u00FF\u00FEyY\u00E6\u00DFs";
  std::vector<u16> texts(3000);
  for (u16& t : texts) {
    t.resize(random() % 5);
    for (char16_t& c : t) c = chars[random() % chars.size()];
  }
  std::vector<size_t> order(texts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return SystemCollateCompare(texts[a], texts[b]) < 0; });
  std::vector<u16> expected;
  for (size_t i : order)
    if (expected.empty() || SystemCollateCompare(expected.back(), texts[i]) != 0) expected.push_back(texts[i]);

  CollateSortUnique(texts, [](const u16& t) -> u16v { return t; });
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace vxt
