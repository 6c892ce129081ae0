// Folder names, the field tokenizer, the blank reducer and file-name masks.
#include "common/one_based.h"
#include "common/text_helpers.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

/// The text with "/" written as the folder separator of the system.
u16 Native(u16 s) {
  // The text is taken by value and changed in place through the reference, so the caller's copy
  // stays as it was. Where the system's separator is "/" already, this changes nothing.
  for (char16_t& c : s)
    if (c == u'/') c = kFolderSeparator;
  return s;
}

// ---------------------------------------------------------------- FolderWithSeparator

struct SlashCase {
  const char* name;
  // Both texts are written with "/" and go through Native before use, so one table serves systems
  // with either separator.
  const char16_t* in;
  const char16_t* out;
};

class SlashDirTest : public ::testing::TestWithParam<SlashCase> {};

TEST_P(SlashDirTest, EndsInExactlyOneSeparator) {
  // The expected text is converted as well as the input. Converting only one of them would make
  // the cases fail wherever the separator is not "/".
  EXPECT_EQ(FolderWithSeparator(Native(GetParam().in)), Native(GetParam().out));
}

// Trimming has to come before the look at the last character. In " /a/b/ " the blank at the end
// would otherwise hide the separator and a second one would be added. A text with nothing but
// blanks gives the separator alone, the same as the empty text, and the root stays "/" instead of
// doubling.
INSTANTIATE_TEST_SUITE_P(Cases, SlashDirTest,
                         ::testing::Values(SlashCase{"empty", u"", u"/"},
                                           SlashCase{"blanks give the separator alone", u"   ", u"/"},
                                           SlashCase{"controls are blanks", u" \t \r\n", u"/"},
                                           SlashCase{"separator added", u"/a/b", u"/a/b/"},
                                           SlashCase{"trimmed then one separator", u"  /a/b \t", u"/a/b/"},
                                           SlashCase{"already ends with one", u"/a/b/", u"/a/b/"},
                                           SlashCase{"trimmed and already ending", u" /a/b/ ", u"/a/b/"},
                                           SlashCase{"relative", u"rel", u"rel/"},
                                           SlashCase{"root", u"/", u"/"},
                                           SlashCase{"inner blanks stay", u"/a b/c d", u"/a b/c d/"}),
                         ByName());

// -------------------------------------------------------- NextField

struct Step {
  const char16_t* field;
  int cursorAfter;
};

struct TokCase {
  const char* name;
  const char16_t* text;
  const char16_t* sep;
  // Not always a usable position: -1, 0 and one past the end are given too, and each must yield an
  // empty field and -1.
  int start;
  // The calls in order, all on one cursor. A list may stop before the text is used up, as "bit
  // line" does after two fields.
  std::vector<Step> steps;
};

class TokenizerTest : public ::testing::TestWithParam<TokCase> {};

TEST_P(TokenizerTest, FieldsAndCursor) {
  const TokCase& c = GetParam();
  // Declared outside the loop because NextField moves it, and each step starts where the step
  // before left it. One wrong cursor can therefore make the later steps fail as well.
  int cursor = c.start;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const u16 field = NextField(c.text, cursor, c.sep);
    EXPECT_EQ(field, u16(c.steps[i].field)) << "step " << i;
    EXPECT_EQ(cursor, c.steps[i].cursorAfter) << "step " << i;
  }
}

// A cursor of -1 does not mean that the field is empty: the last field without a separator comes
// back together with -1, so a caller must use it before stopping. A separator at the very end
// leaves the cursor one past the text, 5 for the four characters of "AyBy", and one more call
// gives the empty field and -1. Two separators in a row give an empty field with a valid cursor,
// so an empty field alone is no sign of the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTest,
    ::testing::Values(
        TokCase{"AyBy", u"A\u00FFB\u00FF", u"\u00FF", 1, {{u"A", 3}, {u"B", 5}, {u"", -1}}},
        TokCase{"AyB", u"A\u00FFB", u"\u00FF", 1, {{u"A", 3}, {u"B", -1}}},
        TokCase{"AyyB", u"A\u00FF\u00FFB", u"\u00FF", 1, {{u"A", 3}, {u"", 4}, {u"B", -1}}},
        TokCase{"leading separator", u"\u00FFA", u"\u00FF", 1, {{u"", 2}, {u"A", -1}}},
        TokCase{"cursor minus one", u"A\u00FFB", u"\u00FF", -1, {{u"", -1}}},
        TokCase{"cursor zero", u"A\u00FFB", u"\u00FF", 0, {{u"", -1}}},
        TokCase{"cursor past the end", u"A\u00FFB", u"\u00FF", 4, {{u"", -1}}},
        TokCase{"empty text", u"", u"\u00FF", 1, {{u"", -1}}},
        TokCase{"cursor inside", u"abc def", u" ", 2, {{u"bc", 5}, {u"def", -1}}},
        TokCase{"bit line", u"bit 9-8 UEN<1:0>: x", u" ", 1, {{u"bit", 5}, {u"9-8", 9}}},
        TokCase{"thorn entry", u"REG\u00FE07\u00FEEN\u00FEEnable bit\u00FE", u"\u00FE", 1,
                {{u"REG", 5}, {u"07", 8}, {u"EN", 11}, {u"Enable bit", 22}, {u"", -1}}},
        TokCase{"separator is case sensitive", u"aXbxc", u"x", 1, {{u"aXb", 5}, {u"c", -1}}},
        TokCase{"no separator", u"plain", u":", 1, {{u"plain", -1}, {u"", -1}}}),
    ByName());

// ---------------------------------------------------------- SingleSpaced

struct CleanCase {
  const char* name;
  const char16_t* in;
  const char16_t* out;
};

class UnSpaceTabTest : public ::testing::TestWithParam<CleanCase> {};

// The expected pointer is made into a text so that the characters are compared.
TEST_P(UnSpaceTabTest, Reduces) { EXPECT_EQ(SingleSpaced(GetParam().in), u16(GetParam().out)); }

// A run of spaces and tabs becomes one space, also at the ends: "\ta\t" gives " a ". The exception
// is a text with no character above code 32, which becomes empty instead of one space. Other
// controls count as blank only for that exception. Beside a visible character they stay, as \x01
// does in "a\x01  b", and so do line ends.
INSTANTIATE_TEST_SUITE_P(Cases, UnSpaceTabTest,
                         ::testing::Values(CleanCase{"empty", u"", u""},
                                           CleanCase{"blanks give the empty text", u" \t  \t", u""},
                                           CleanCase{"codes up to 32 are blanks", u"\x01\x02 ", u""},
                                           CleanCase{"tab between spaces", u"a \t b", u"a b"},
                                           CleanCase{"two tabs", u"a\t\tb", u"a b"},
                                           CleanCase{"register line", u"WREG0\tEQU    0X0000", u"WREG0 EQU 0X0000"},
                                           CleanCase{"nothing trimmed", u"  a  b  ", u" a b "},
                                           CleanCase{"tabs at both ends", u"\ta\t", u" a "},
                                           CleanCase{"other controls stay", u"a\x01  b", u"a\x01 b"},
                                           CleanCase{"line ends stay", u"a\r\nb", u"a\r\nb"},
                                           CleanCase{"single word", u"one", u"one"},
                                           CleanCase{"single spaces only, a long line", u"bit 0 EN: Enable the module bit",
                                                     u"bit 0 EN: Enable the module bit"},
                                           CleanCase{"two spaces far into a line", u"REGISTER 4-1 CTL:  Control\t\tx",
                                                     u"REGISTER 4-1 CTL: Control x"}),
                         ByName());

// ------------------------------------------------------------- MatchesMask

struct MaskCase {
  const char* name;
  const char16_t* file;
  const char16_t* mask;
  // True only when the mask covers the whole name, not just a part of it.
  bool matches;
};

class MatchesMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchesMaskTest, Matches) { EXPECT_EQ(MatchesMask(GetParam().file, GetParam().mask), GetParam().matches); }

// A star may stand for no characters, a question mark needs exactly one. For "P24.PPI.PPI" the
// star cannot settle for "24", since the mask would then end with ".PPI" left over. It has to be
// stretched to "24.PPI" before the whole name fits.
INSTANTIATE_TEST_SUITE_P(Cases, MatchesMaskTest,
                         ::testing::Values(MaskCase{"star and letter case", u"P24FJ64GA002.PPI", u"p*.ppi", true},
                                           MaskCase{"star matches nothing", u"p.ppi", u"p*.ppi", true},
                                           MaskCase{"first letter differs", u"xP24.PPI", u"p*.ppi", false},
                                           MaskCase{"trailing characters", u"P24.PPIX", u"p*.ppi", false},
                                           MaskCase{"question mark", u"P24.PPI", u"P2?.PPI", true},
                                           MaskCase{"question mark needs a character", u"P2.PPI", u"P2?.PPI", false},
                                           MaskCase{"star backtracks", u"P24.PPI.PPI", u"P*.PPI", true},
                                           MaskCase{"only a to z ignore case", u"\u00E9.ppi", u"\u00C9.ppi", false},
                                           MaskCase{"empty mask", u"a", u"", false},
                                           MaskCase{"star alone", u"anything", u"*", true}),
                         ByName());

}  // namespace
}  // namespace vxt
