// Text primitives: trimming, upper-casing of a to z, 1-based search and cutting, whole numbers.
#include "common/one_based.h"
#include "common/text.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

TEST(TrimTest, RemovesEveryCodeUpTo32AtBothEndsOnly) {
  // The blank between a and b stays, since only the two ends are trimmed.
  EXPECT_EQ(Trim(u"\x01 \t a b \r\n\x1F"), u"a b");
  EXPECT_EQ(Trim(u"  \t "), u"");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0") << "a no-break space is no blank";
  // A text without characters counts as blank, so callers need no separate test for empty.
  EXPECT_TRUE(IsBlank(u""));
  EXPECT_TRUE(IsBlank(u" \x01\x20"));
  // "!" is code 33, the first one above the limit.
  EXPECT_FALSE(IsBlank(u" !"));
}

TEST(UpperAZTest, OnlyTheLettersAToZ) {
  EXPECT_EQ(UpperAZ(u"abz AZ 09 \u00E9\u0131\u00FF{`"), u"ABZ AZ 09 \u00E9\u0131\u00FF{`");
  EXPECT_EQ(UpperAZ(u"\u8061\uFF41\u0161\u0041mnop@[q"), u"\u8061\uFF41\u0161\u0041MNOP@[Q")
      << "only a to z, not the characters whose low byte is one of them";
  // The needles are in upper case already; it is the letters of the searched text that are folded.
  EXPECT_TRUE(ContainsUpperAZ(u"x [regstart y", u"[REGSTART"));
  EXPECT_TRUE(ContainsUpperAZ(u"UnImPlemented", u"UNIMPLEMENTED"));
  EXPECT_FALSE(ContainsUpperAZ(u"un\u0131mplemented", u"UNIMPLEMENTED"));
  // The text is one character shorter than the needle, so a match of all it has is still no match.
  EXPECT_FALSE(ContainsUpperAZ(u"REGSTAR", u"REGSTART"));
  EXPECT_TRUE(StartsWithUpperAZ(u"Register 4-1", u"REGISTER "));
  // The blank at the end of the needle makes it match a whole word: here an "s" stands in its
  // place.
  EXPECT_FALSE(StartsWithUpperAZ(u"Registers", u"REGISTER "));
  EXPECT_FALSE(StartsWithUpperAZ(u"REG", u"REGISTER "));
}

// The searches look at several positions at a time: every place of the needle in texts of every length up to
// past two such steps, beside near misses that share its first and last characters, must give the first match.
TEST(FindTextTest, FirstOccurrenceAtEveryPositionAndLength) {
  struct Needle {
    u16 text;       // as looked for
    u16 written;    // as written into the text
    u16 nearMiss;   // the same first and last characters, no match
  };
  // No needle contains the filler q in either case, so the filler can neither complete a match nor
  // start one. The dots repeat one character, which makes a match at a wrong offset easy to get.
  const std::vector<Needle> needles = {
      {u"BIT IS CLEARED", u"bit is Cleared", u"BIT IS CLExRED"},
      {u"-PAGE", u"-Page", u"-PAxE"},
      {u"X", u"x", u"Y"},
      {u"......", u"......", u".x...."},
  };
  for (const Needle& needle : needles) {
    // Starting at the needle's own length includes the text that is nothing but the needle.
    for (size_t length = needle.text.size(); length <= 40; ++length) {
      for (size_t at = 0; at + needle.text.size() <= length; ++at) {
        u16 text(length, u'q');
        // The comparison is strict so that at least one q parts the near miss from the needle.
        // With the dots at 6, ".x...." directly before "......" would make a true match at 2, and
        // the expected position would be wrong.
        if (at > needle.nearMiss.size()) text.replace(0, needle.nearMiss.size(), needle.nearMiss);
        text.replace(at, needle.written.size(), needle.written);
        SCOPED_TRACE(ToUtf8(text));
        EXPECT_EQ(FindUpperAZ(text, needle.text), at);
        // FindText compares letters exactly, so it is given the needle as written and not its
        // upper-case form. Both searches give 0-based positions.
        EXPECT_EQ(FindText(text, needle.written), at);
        EXPECT_EQ(FindText(text, needle.written, at), at);
        // The start position is included in the search, so one further on must miss the only
        // match. For the one-letter needle at the end of the text, this start equals the length.
        EXPECT_EQ(FindText(text, needle.written, at + 1), u16v::npos);
        // The same length with the needle painted over by filler. Where a near miss was placed it
        // is still there, and it must not be reported.
        const u16 missed = u16(text.substr(0, at)) + u16(length - at, u'q');
        EXPECT_EQ(FindUpperAZ(missed, needle.text), u16v::npos);
      }
    }
  }
  EXPECT_EQ(FindUpperAZ(u"\u00C0bit is cleared", u"BIT IS CLEARED"), 1u);
  EXPECT_EQ(FindUpperAZ(u"AIT IS CLEAREd", u"BIT IS CLEARED"), u16v::npos) << "only a to z match both ways";
  EXPECT_EQ(FindUpperAZ(u"bIT IS CLEARE\u0064", u"BIT IS CLEARED"), 0u);
  EXPECT_EQ(FindUpperAZ(u"b@t", u"B`T"), u16v::npos) << "@ and ` differ in the bit that tells a from A";
  EXPECT_EQ(FindUpperAZ(u"b`t", u"B@T"), u16v::npos);
}

// Pos takes the needle first and counts from 1, with 0 for not found, unlike the 0-based searches
// above. A start before the first character or past the last finds nothing, and neither does an
// empty needle.
TEST(PosTest, FirstOccurrenceFromAPosition) {
  EXPECT_EQ(Pos(u"b", u"abcb"), 2);
  EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
  EXPECT_EQ(Pos(u"b", u"abcb", 5), 0);
  EXPECT_EQ(Pos(u"b", u"abcb", 0), 0);
  EXPECT_EQ(Pos(u"", u"abc"), 0);
  EXPECT_EQ(Pos(u"x", u""), 0);
  EXPECT_EQ(Pos(u"B", u"abc"), 0) << "case sensitive";
}

TEST(MidTest, AtMostCountCharactersFromAPosition) {
  // Positions count from 1. A count that runs past the end is cut to what is there, while position
  // 0 gives the empty text instead of being moved to 1.
  EXPECT_EQ(Mid(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Mid(u"abcdef", 5, 10), u"ef");
  EXPECT_EQ(Mid(u"abcdef", 7), u"");
  EXPECT_EQ(Mid(u"abcdef", 0, 2), u"");
  EXPECT_EQ(Mid(u"abcdef", 1, 0), u"");
  // Leaving out the count means 999, so a caller that omits it loses whatever follows in a longer
  // text.
  EXPECT_EQ(Mid(u16(1500, u'x'), 1), u16(999, u'x')) << "the rest of a text is at most 999 characters";
}

struct IntCase {
  const char* name;
  const char16_t* text;
  // No value means the text is not a number that fits, which keeps it apart from a real 0.
  std::optional<int> value;
};

class ToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ToIntTest, WholeNumber) { EXPECT_EQ(ToInt(GetParam().text), GetParam().value); }

// The whole text must be the number: blanks around it are not skipped, and values out of range are
// refused, not clamped. Twenty nines overflow even 64 bits, so a range check made only after
// adding up the digits in such a type would come too late. The smallest value is written as a
// subtraction because 2147483648 does not fit an int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(Cases, ToIntTest,
                         ::testing::Values(IntCase{"plain", u"42", 42},
                                           IntCase{"leading zeros", u"007", 7},
                                           IntCase{"minus", u"-3", -3},
                                           IntCase{"plus", u"+7", 7},
                                           IntCase{"empty", u"", std::nullopt},
                                           IntCase{"sign alone", u"-", std::nullopt},
                                           IntCase{"letter after digits", u"1a", std::nullopt},
                                           IntCase{"blank before", u" 1", std::nullopt},
                                           IntCase{"blank after", u"1 ", std::nullopt},
                                           IntCase{"roman numeral", u"xiv", std::nullopt},
                                           IntCase{"largest", u"2147483647", 2147483647},
                                           IntCase{"one past the largest", u"2147483648", std::nullopt},
                                           IntCase{"smallest", u"-2147483648", -2147483647 - 1},
                                           IntCase{"one below the smallest", u"-2147483649", std::nullopt},
                                           IntCase{"twenty digits", u"99999999999999999999", std::nullopt},
                                           IntCase{"fullwidth digit", u"\uFF11", std::nullopt}),
                         ByName());

TEST(IntToTextTest, DecimalText) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(-1), u"-1");
  // This is 2 to the power of 32; cut down to 32 bits it would come out as "0".
  EXPECT_EQ(IntToText(4294967296LL), u"4294967296");
}

}  // namespace
}  // namespace vxt
