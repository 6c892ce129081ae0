// Texts held in one byte a character where they can be: whatever their characters and length, the text comes
// back unchanged, and a search for a character finds only that character.
#include "common/compact_text.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vxt {
namespace {

struct TextCase {
  const char* name;
  u16 text;
};

class CompactTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CompactTextTest, GivesTheTextBackWholeAndAppended) {
  const u16& text = GetParam().text;
  const CompactText held(text);
  EXPECT_EQ(held.Text(), text);
  EXPECT_EQ(held.size(), text.size());
  EXPECT_EQ(held.empty(), text.empty());
  u16 out = u"before:";
  held.AppendTo(out);
  EXPECT_EQ(out, u"before:" + text);
  EXPECT_EQ(held, CompactText(text));
}

// Lengths around the pieces of 8 and 16 characters the conversions may work in, with the one character that
// needs two bytes at the start, in the middle or at the very end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactTextTest,
    ::testing::Values(TextCase{"empty", u""}, TextCase{"ascii of 7", u"Enable."},
                      TextCase{"latin1 of 8", u"Caf\u00E9 \u00FF\u00FE\u0080"},
                      TextCase{"ascii of 15", u16(15, u'a')}, TextCase{"latin1 of 16", u16(16, u'\u00E9')},
                      TextCase{"ascii of 17", u16(17, u'z')}, TextCase{"latin1 of 1000", u16(1000, u'\u00B5')},
                      TextCase{"nul and controls", u16(u"a\0b\x01\x1F", 5)},
                      TextCase{"wide first", u"\u0100" + u16(20, u'a')},
                      TextCase{"wide last of 8", u16(7, u'a') + u"\u01FE"},
                      TextCase{"wide last of 16", u16(15, u'a') + u"\u2265"},
                      TextCase{"wide last of 24", u16(23, u'a') + u"\uFF01"},
                      TextCase{"wide last of 33", u16(32, u'\u00FF') + u"\u0101"},
                      TextCase{"surrogate pair", u"x\U0001F600y"}, TextCase{"lone surrogate", u"a\xD800" "b"}),
    test::ByName());

TEST(CompactTextHoldsTest, FindsOnlyTheCharacterItself) {
  const CompactText narrow(u"Enable\u00FEbit");
  EXPECT_TRUE(narrow.Holds(u'\u00FE'));
  EXPECT_FALSE(narrow.Holds(u'\u01FE')) << "a character above 0xFF is not its low byte";
  EXPECT_FALSE(narrow.Holds(u'x'));
  const CompactText wide(u"Mode \u01FE bit");
  EXPECT_FALSE(wide.Holds(u'\u00FE')) << "only the low byte of U+01FE is 0xFE";
  EXPECT_FALSE(wide.Holds(u'\u0001'));
  EXPECT_TRUE(wide.Holds(u'\u01FE'));
  EXPECT_TRUE(CompactText(u"\u2265\u00FE").Holds(u'\u00FE'));
  EXPECT_FALSE(CompactText().Holds(u'\0'));
}

}  // namespace
}  // namespace vxt
