// UTF-8: the validator fed block by block (where the first invalid sequence starts, sequences cut between
// blocks or by the end), and the conversions between UTF-8 and UTF-16 with their replacement characters.
#include "common/text.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

// ------------------------------------------------------------ the validator

struct ValidatorCase {
  const char* name;
  std::string bytes;
  bool valid;
  // Offset of the sequence's first byte, not of the byte that breaks it: "x\xE2\x82\x28" expects
  // 1, where E2 stands, though 28 at offset 3 is what fails. Valid cases hold 0 here, which is not
  // compared.
  unsigned long long invalidAt;  // when not valid
  // Compared for valid input only; the value given in the invalid cases has no effect on the test.
  bool high;                     // a byte above 127 was seen
};

class Utf8ValidatorTest : public ::testing::TestWithParam<ValidatorCase> {};

// The verdict and the offset are the same whichever way the bytes are cut into blocks.
TEST_P(Utf8ValidatorTest, SameVerdictForEveryCutIntoBlocks) {
  const ValidatorCase& c = GetParam();
  // The last size is one more than the input, so the whole text also arrives in a single block.
  // For the empty case the loop runs once without a Feed, which makes Finish judge a fresh
  // validator.
  for (size_t blockSize = 1; blockSize <= c.bytes.size() + 1; ++blockSize) {
    Utf8Validator v;
    // substr shortens the last block to what is left: "end \xE2\x80" in blocks of 4 gives "end "
    // and then the two bytes of the cut sequence.
    for (size_t at = 0; at < c.bytes.size(); at += blockSize) v.Feed(std::string_view(c.bytes).substr(at, blockSize));
    // Finish has to come before Valid and InvalidOffset are read, because a sequence cut by the
    // end is known to be invalid only once no more bytes can follow.
    ASSERT_EQ(v.Finish(), c.valid) << "blocks of " << blockSize;
    EXPECT_EQ(v.Valid(), c.valid) << "blocks of " << blockSize;
    if (c.valid) {
      EXPECT_EQ(v.SawHighByte(), c.high) << "blocks of " << blockSize;
    } else {
      EXPECT_EQ(v.InvalidOffset(), c.invalidAt) << "blocks of " << blockSize;
    }
  }
}

// E9 opens a three-byte sequence, so in "caf\xE9 au lait" the blank after it breaks the sequence
// and the offset is 3. The run of 37 letters is no multiple of 8 or 16, which puts the FF inside a
// group of bytes for a validator that reads several at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ValidatorTest,
    ::testing::Values(
        ValidatorCase{"empty", "", true, 0, false},
        ValidatorCase{"ascii", "REGISTER 4-1: SR: CPU STATUS REGISTER\r\n", true, 0, false},
        ValidatorCase{"two three and four bytes", "\xC2\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 caf\xC3\xA9", true, 0,
                      true},
        ValidatorCase{"largest code point", "\xF4\x8F\xBF\xBF", true, 0, true},
        ValidatorCase{"windows-1252 byte", "caf\xE9 au lait", false, 3, true},
        ValidatorCase{"invalid byte after a long ascii run", std::string(37, 'a') + "\xFF", false, 37, true},
        ValidatorCase{"continuation byte alone", "ab\x80", false, 2, true},
        ValidatorCase{"bad second byte", "ab\xE2\x28\xA1", false, 2, true},
        ValidatorCase{"bad third byte", "x\xE2\x82\x28", false, 1, true},
        ValidatorCase{"overlong two bytes", "a\xC1\xBF", false, 1, true},
        ValidatorCase{"overlong three bytes", "\xE0\x80\xAF", false, 0, true},
        ValidatorCase{"overlong four bytes", "\xF0\x8F\xBF\xBF", false, 0, true},
        ValidatorCase{"surrogate", "ok \xED\xA0\x80", false, 3, true},
        ValidatorCase{"above the largest code point", "\xF4\x90\x80\x80", false, 0, true},
        ValidatorCase{"lead byte above F4", "\xF5\x80\x80\x80", false, 0, true},
        ValidatorCase{"cut by the end", "end \xE2\x80", false, 4, true},
        ValidatorCase{"four bytes cut by the end", "\xF0\x9F\x98", false, 0, true},
        ValidatorCase{"valid start invalid later", "caf\xC3\xA9 \xFF", false, 6, true}),
    ByName());

TEST(Utf8ValidatorTest, OffsetCountsFromTheFirstByteOfTheFirstBlock) {
  Utf8Validator v;
  EXPECT_TRUE(v.Feed("abc"));
  EXPECT_TRUE(v.Feed("d\xE2"));   // a sequence cut at the end of the block waits
  EXPECT_TRUE(v.Feed("\x82"));
  EXPECT_TRUE(v.Feed("\xAC!"));   // and is completed by the next ones
  EXPECT_FALSE(v.Feed("ef\xC3"  "("));
  EXPECT_FALSE(v.Valid());
  // The four blocks before hold 3 + 2 + 1 + 2 = 8 bytes; "e" and "f" are 8 and 9, so C3 is at 10.
  // The "(" at 11 reveals the error but is not the offset.
  EXPECT_EQ(v.InvalidOffset(), 10u);
  EXPECT_FALSE(v.Feed("more")) << "nothing is valid once something was not";
  EXPECT_FALSE(v.Finish());
  // The first offset is final: neither a later Feed nor Finish may move it.
  EXPECT_EQ(v.InvalidOffset(), 10u);
}

TEST(Utf8ValidatorTest, AsciiIsNoHighByte) {
  Utf8Validator v;
  v.Feed(std::string(100, 'x'));
  EXPECT_TRUE(v.Finish());
  EXPECT_FALSE(v.SawHighByte());
}

// ------------------------------------------------------------ conversions

struct RoundTripCase {
  const char* name;
  std::string utf8;
  u16 utf16;
};

class Utf8RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Both directions are checked, so a pair belongs here only if each side converts exactly to the
// other. Invalid input cannot, since its replacement characters do not lead back to the bytes.
TEST_P(Utf8RoundTripTest, BothWays) {
  EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().utf16);
  EXPECT_EQ(ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The NUL case passes a length of 3, as a string built from the bare literal would end at "a".
// U+1F600 less 0x10000 is F600, whose upper ten bits give D83D and lower ten DE00, the pair the
// four bytes must become.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8RoundTripTest,
                         ::testing::Values(RoundTripCase{"empty", "", u""},
                                           RoundTripCase{"ascii with controls", "a\tb\r\n\x01", u"a\tb\r\n\x01"},
                                           RoundTripCase{"nul", std::string("a\0b", 3), u16(u"a\0b", 3)},
                                           RoundTripCase{"two bytes", "\xC3\xBF\xC3\xBE", u"\u00FF\u00FE"},
                                           RoundTripCase{"three bytes", "\xE2\x82\xAC\xEF\xBF\xBD", u"\u20AC\uFFFD"},
                                           RoundTripCase{"last of the basic plane", "\xEF\xBF\xBF", u"\uFFFF"},
                                           RoundTripCase{"four bytes as a surrogate pair", "\xF0\x9F\x98\x80",
                                                         u"\U0001F600"},
                                           RoundTripCase{"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
                         ByName());

struct ReplacementCase {
  const char* name;
  std::string utf8;
  u16 utf16;
};

class FromUtf8ReplacementTest : public ::testing::TestWithParam<ReplacementCase> {};

// An invalid sequence becomes one replacement character for its longest valid beginning, and the bytes
// after it are read as they are.
TEST_P(FromUtf8ReplacementTest, Replaced) { EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().utf16); }

// F0 9F 98 could still begin a character, so the three bytes give one U+FFFD. A0 may not follow
// ED, so ED, A0 and 80 give one each. Literals are split before "a" because it is a hex digit and
// would join the escape.
INSTANTIATE_TEST_SUITE_P(Cases, FromUtf8ReplacementTest,
                         ::testing::Values(ReplacementCase{"windows-1252 byte", "caf\xE9!", u"caf\uFFFD!"},
                                           ReplacementCase{"continuation alone", "\x80" "a", u"\uFFFDa"},
                                           ReplacementCase{"cut by the end", "a\xE2\x82", u"a\uFFFD"},
                                           ReplacementCase{"cut by an ascii byte", "\xE2\x82" "a", u"\uFFFDa"},
                                           ReplacementCase{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                                           ReplacementCase{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                                           ReplacementCase{"above the largest", "\xF4\x90\x80\x80",
                                                           u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                                           ReplacementCase{"four bytes cut", "\xF0\x9F\x98" "x", u"\uFFFDx"}),
                         ByName());

TEST(ToUtf8Test, LoneSurrogatesAreReplaced) {
  EXPECT_EQ(ToUtf8(u16(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u16{u'a', u'\xDC00', u'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ToUtf8(u16{u'\xD83D', u'x'}), "\xEF\xBF\xBDx") << "a high surrogate without its low one";
  // Swapped, these two units would be U+1F600; in this order each is replaced by itself, giving
  // two characters.
  EXPECT_EQ(ToUtf8(u16{u'\xDE00', u'\xD83D'}), "\xEF\xBF\xBD\xEF\xBF\xBD") << "a pair in the wrong order";
}

}  // namespace
}  // namespace vxt
