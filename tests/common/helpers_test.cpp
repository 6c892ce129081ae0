// Folder names, the field tokenizer, reverse search, the line cleaners,
// the temporary folder and folder listings.
#include "common/helpers.h"
#include "common/string_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::WriteFile;

// ---------------------------------------------------------------- SlashDir

struct SlashCase {
  const char16_t* in;
  const char16_t* out;
};

class SlashDirTest : public ::testing::TestWithParam<SlashCase> {};

TEST_P(SlashDirTest, EndsInExactlyOneSeparator) {
  EXPECT_EQ(SlashDir(GetParam().in), u16(GetParam().out));
}

// Blanks are trimmed before the end is looked at. With " /a/b/ " the other order would miss the
// separator behind the last blank and append a second one. A relative name stays relative, and
// text of blanks alone gives the same result as empty text.
INSTANTIATE_TEST_SUITE_P(Cases, SlashDirTest,
                         ::testing::Values(SlashCase{u"", u"/"},                 //
                                           SlashCase{u"   ", u"/"},              // blank gives the separator alone
                                           SlashCase{u" \t \r\n", u"/"},         //
                                           SlashCase{u"/a/b", u"/a/b/"},         //
                                           SlashCase{u"  /a/b \t", u"/a/b/"},    // trimmed, then one separator
                                           SlashCase{u"/a/b/", u"/a/b/"},        // already ends with one
                                           SlashCase{u" /a/b/ ", u"/a/b/"},      //
                                           SlashCase{u"rel", u"rel/"},           //
                                           SlashCase{u"/", u"/"},                //
                                           SlashCase{u"/a b/c d", u"/a b/c d/"}  // inner blanks stay
                                           ));

// -------------------------------------------------------- GetNextSubString

struct Step {
  const char16_t* field;
  // Position, counted from 1, of the character after the separator that ended the field; -1 once
  // the text is used up.
  int cursorAfter;
};

struct TokCase {
  const char* name;
  const char16_t* text;
  const char16_t* sep;
  // First value of the cursor, counted from 1; values below 1 or past the end are cases of their
  // own.
  int start;
  std::vector<Step> steps;
};

class TokenizerTest : public ::testing::TestWithParam<TokCase> {};

// The cursor is passed by reference and carried from step to step, so each call goes on where the
// one before stopped, and a wrong cursor shows up in the steps after it too.
TEST_P(TokenizerTest, FieldsAndCursor) {
  const TokCase& c = GetParam();
  int from = c.start;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    u16 field = GetNextSubString(c.text, from, c.sep);
    EXPECT_EQ(field, u16(c.steps[i].field)) << c.name << " step " << i;
    EXPECT_EQ(from, c.steps[i].cursorAfter) << c.name << " step " << i;
  }
}

// In "AÿBÿ" the field "A" ends at the separator in position 2, so the cursor becomes 3; "B" leaves
// it at 5, one past the end, and a further call gives an empty field and -1. Without the closing
// separator, as in "AÿB", "B" itself already gives -1. An empty field alone does not mean the end:
// "AÿÿB" has one in the middle with the cursor at 4. A call with the cursor at -1 gives an empty
// field and leaves it at -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTest,
    ::testing::Values(
        TokCase{"AyBy", u"A\u00FFB\u00FF", u"\u00FF", 1, {{u"A", 3}, {u"B", 5}, {u"", -1}}},
        TokCase{"AyB", u"A\u00FFB", u"\u00FF", 1, {{u"A", 3}, {u"B", -1}}},
        TokCase{"AyyB", u"A\u00FF\u00FFB", u"\u00FF", 1, {{u"A", 3}, {u"", 4}, {u"B", -1}}},
        TokCase{"leading separator", u"\u00FFA", u"\u00FF", 1, {{u"", 2}, {u"A", -1}}},
        TokCase{"cursor -1", u"A\u00FFB", u"\u00FF", -1, {{u"", -1}}},
        TokCase{"cursor 0", u"A\u00FFB", u"\u00FF", 0, {{u"", -1}}},
        TokCase{"cursor past end", u"A\u00FFB", u"\u00FF", 4, {{u"", -1}}},
        TokCase{"empty text", u"", u"\u00FF", 1, {{u"", -1}}},
        TokCase{"cursor inside", u"abc def", u" ", 2, {{u"bc", 5}, {u"def", -1}}},
        TokCase{"bit line", u"bit 9-8 UEN<1:0>: x", u" ", 1, {{u"bit", 5}, {u"9-8", 9}}},
        TokCase{"thorn entry", u"REG\u00FE07\u00FEEN\u00FEEnable bit\u00FE", u"\u00FE", 1,
                {{u"REG", 5}, {u"07", 8}, {u"EN", 11}, {u"Enable bit", 22}, {u"", -1}}},
        TokCase{"case-sensitive separator", u"aXbxc", u"x", 1, {{u"aXb", 5}, {u"c", -1}}},
        TokCase{"no separator", u"plain", u":", 1, {{u"plain", -1}, {u"", -1}}}));

// ------------------------------------------------------------------- RFind

struct RFindCase {
  // The text searched for comes first and the text searched in second, the same order as the
  // arguments of RFind.
  const char16_t* sub;
  const char16_t* main;
  // Position of the first character of the last occurrence, counted from 1, so that 0 can mean not
  // found.
  int pos;
};

class RFindTest : public ::testing::TestWithParam<RFindCase> {};

TEST_P(RFindTest, LastOccurrence) {
  EXPECT_EQ(RFind(GetParam().sub, GetParam().main), GetParam().pos)
      << ToUtf8(GetParam().sub) << " in " << ToUtf8(GetParam().main);
}

// An empty search text counts as not found, unlike the standard rfind, which gives the length of
// the text for it. In "aaa" the last "aa" begins at 2, overlapping the one at 1. In "DS1-page 2
// DS1-page 3" the second "DS1" starts at 12, which puts "-page" at 15.
INSTANTIATE_TEST_SUITE_P(Cases, RFindTest,
                         ::testing::Values(RFindCase{u"/", u"/usr/inc/p*.ppi", 9},  //
                                           RFindCase{u"/", u"nofolder", 0},          //
                                           RFindCase{u"xyz", u"abc", 0},             //
                                           RFindCase{u"", u"abc", 0},                //
                                           RFindCase{u"a", u"", 0},                  //
                                           RFindCase{u"", u"", 0},                   //
                                           RFindCase{u"aa", u"aaa", 2},              // overlapping occurrences count
                                           RFindCase{u"ab", u"abab", 3},             //
                                           RFindCase{u"abc", u"ab", 0},              // longer than the text
                                           RFindCase{u"-page", u"DS1-page 2 DS1-page 3", 15},  //
                                           RFindCase{u"A", u"a", 0},                 // case-sensitive
                                           RFindCase{u"c", u"abc", 3}));

// ---------------------------------------------------------- line cleaners

struct CleanCase {
  // Input and expected output, shared by the tests of both line cleaners.
  const char16_t* in;
  const char16_t* out;
};

class UnSpaceTabTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(UnSpaceTabTest, Reduces) {
  EXPECT_EQ(UnSpaceTabLine(GetParam().in), u16(GetParam().out)) << ToUtf8(GetParam().in);
}

// A run of spaces and TABs becomes one space, also at the ends of the line, where it is not
// removed. Other control characters survive next to visible text, yet a line made up of nothing
// but codes up to 32 becomes empty, not a single space.
INSTANTIATE_TEST_SUITE_P(Cases, UnSpaceTabTest,
                         ::testing::Values(CleanCase{u"", u""},                                  //
                                           CleanCase{u" \t  \t", u""},                           // blank gives empty
                                           CleanCase{u"\x01\x02 ", u""},                         // codes <= 32 are blank
                                           CleanCase{u"a \t b", u"a b"},                         // TAB between spaces
                                           CleanCase{u"a\t\tb", u"a b"},                         //
                                           CleanCase{u"WREG0\tEQU    0X0000", u"WREG0 EQU 0X0000"},  //
                                           CleanCase{u"  a  b  ", u" a b "},                     // nothing trimmed
                                           CleanCase{u"\ta\t", u" a "},                          //
                                           CleanCase{u"a\x01  b", u"a\x01 b"},                   // other controls stay
                                           CleanCase{u"a\r\nb", u"a\r\nb"},                      //
                                           CleanCase{u"one", u"one"}));

class UnQuoteTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(UnQuoteTest, Apostrophes) {
  EXPECT_EQ(UnQuoteLine(GetParam().in), u16(GetParam().out)) << ToUtf8(GetParam().in);
}

// An apostrophe is replaced by a space, not removed, so the characters after it keep their
// positions: "as '0'" becomes "as  0 " with two spaces before the digit. Whether a line is blank
// is decided on the input: a lone apostrophe gives one space, while a line of blanks gives an
// empty text.
INSTANTIATE_TEST_SUITE_P(Cases, UnQuoteTest,
                         ::testing::Values(CleanCase{u"", u""},                               //
                                           CleanCase{u"  \t ", u""},                          //
                                           CleanCase{u"Read as '0'", u"Read as  0 "},         //
                                           CleanCase{u"say \"x\"", u"say \"x\""},             // double quotes stay
                                           CleanCase{u"'", u" "},                             //
                                           CleanCase{u" it's ", u" it s "},                   // nothing trimmed
                                           CleanCase{u"\u2019typo\u2019", u"\u2019typo\u2019"}  // only code 39
                                           ));

// --------------------------------------------------------------- GetTempDir

TEST(GetTempDirTest, NamesAnExistingFolderEndingWithSeparator) {
  u16 t = GetTempDir();
  // Must stop the test on failure, since back() on an empty string is undefined.
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), kSep);
  EXPECT_TRUE(fs::is_directory(ToUtf8(t)));
}

TEST(GetTempDirTest, FollowsThePlatformSetting) {
  ScratchDir dir;
  const char* old = std::getenv("TMPDIR");
  // A copy is needed because the setenv call below may invalidate the pointer that getenv
  // returned. The pointer is null when the variable is not set.
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  u16 t = GetTempDir();
  // From here on the old pointer only tells whether the variable was set; the value comes from the
  // copy. A variable that was not set is removed again, as setting it to an empty text would be a
  // different state for later tests in this process.
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  // Folder() ends with the separator, as the result of GetTempDir must.
  EXPECT_EQ(t, dir.Folder());
}

// ---------------------------------------------------------- GetAllFilesPlus

// A folder with include files in mixed letter case, other files and subfolders.
class FolderListingTest : public ::testing::Test {
 protected:
  // For the mask "p*.ppi" the top folder holds two matching files, one with the wrong extension
  // and one with the wrong first letter. The subfolders test recursion: one matches the mask, one
  // does not, and one begins with a dot.
  void SetUp() override {
    // Five bytes, the size that the test of the entry format expects.
    WriteFile(dir / "P24FJ64GA002.PPI", "12345");
    WriteFile(dir / "p24ep256gp202.ppi", "");
    WriteFile(dir / "P33.txt", "x");
    WriteFile(dir / "readme.ppi", "x");
    fs::create_directories(dir / "psub.ppi");  // a folder matching the mask
    WriteFile(dir / "psub.ppi" / "P30.PPI", "abc");
    // Lies in a folder that "p*.ppi" enters but does not match that mask itself, so it shows that
    // files in subfolders are filtered too.
    WriteFile(dir / "psub.ppi" / "Q30.PPI", "abc");
    fs::create_directories(dir / "other");  // a folder not matching it
    WriteFile(dir / "other" / "P31.PPI", "abc");
    // Fits "*.ppi" but not "p*.ppi", so only the wider mask can show that the leading dot keeps a
    // folder from being entered.
    fs::create_directories(dir / ".p.ppi");
    WriteFile(dir / ".p.ppi" / "P32.PPI", "abc");
  }

  // The "folder + name" part of every entry (up to its first TAB), sorted.
  static std::vector<std::string> Names(const StringList& sl) {
    std::vector<std::string> out;
    for (const u16& e : sl) out.push_back(ToUtf8(e.substr(0, e.find(u'\t'))));
    // The order in which a file system lists a folder is not fixed, so the names are sorted before
    // comparing. This is byte order, capitals first: the expected lists have "P24FJ" before
    // "p24ep".
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string Folder() const { return ToUtf8(dir.Folder()); }

  // GoogleTest builds a new fixture object for each test, so each one fills a folder of its own.
  ScratchDir dir;
};

// The folder "psub.ppi" fits the mask as well, yet the count stays at the two files.
TEST_F(FolderListingTest, MaskIgnoresLetterCaseAndFoldersAreNotListed) {
  StringList sl;
  int n = GetAllFilesPlus(dir.Folder() + u"p*.ppi", 511, false, sl);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Names(sl), (std::vector<std::string>{Folder() + "P24FJ64GA002.PPI", Folder() + "p24ep256gp202.ppi"}));
}

TEST_F(FolderListingTest, EntryIsFolderNameTabDateTabSize) {
  StringList sl;
  GetAllFilesPlus(dir.Folder() + u"P24FJ*.ppi", 511, false, sl);
  ASSERT_EQ(sl.Count(), 1u);
  const u16& e = sl[0];
  size_t t1 = e.find(u'\t');
  size_t t2 = e.rfind(u'\t');
  // Both checks must pass before the positions are used: without a TAB, t1 would be npos, and t1 +
  // 1 would wrap round to 0.
  ASSERT_NE(t1, u16::npos);
  ASSERT_NE(t1, t2) << "two TAB separators";
  EXPECT_EQ(ToUtf8(e.substr(0, t1)), Folder() + "P24FJ64GA002.PPI");
  // The time depends on when the file was written, so the test asks only that something stands
  // between the TABs.
  EXPECT_FALSE(e.substr(t1 + 1, t2 - t1 - 1).empty()) << "date and time";
  EXPECT_EQ(ToUtf8(e.substr(t2 + 1)), "5");  // the size in bytes
}

TEST_F(FolderListingTest, CountIncludesEntriesHeldBeforeAndListIsNotCleared) {
  StringList sl;
  sl.Add(u"already here");
  int n = GetAllFilesPlus(dir.Folder() + u"p*.ppi", 511, false, sl);
  // One entry held before plus two files found: the result is the length of the list after the
  // call, not the number of matches.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(sl[0], u"already here");
}

// A result of 1 here is the entry already held, so a caller cannot read a non-zero result as a
// match. A folder that does not exist is treated like one without matches.
TEST_F(FolderListingTest, MissingFolderOrNoMatchLeavesTheList) {
  StringList sl;
  sl.Add(u"kept");
  EXPECT_EQ(GetAllFilesPlus(dir.Folder() + u"nosuch/p*.ppi", 511, false, sl), 1);
  EXPECT_EQ(GetAllFilesPlus(dir.Folder() + u"z*.zzz", 511, true, sl), 1);
  ASSERT_EQ(sl.Count(), 1u);
  EXPECT_EQ(sl[0], u"kept");
}

// The mask is applied to folder names as well. "psub.ppi" is entered and adds P30.PPI to the two
// files at the top, while "other" is passed over, so its P31.PPI is missing although the file
// itself would match. Entries from a subfolder carry its path.
TEST_F(FolderListingTest, RecursionEntersOnlyFoldersMatchingTheMask) {
  StringList sl;
  int n = GetAllFilesPlus(dir.Folder() + u"p*.ppi", 0, true, sl);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Names(sl), (std::vector<std::string>{Folder() + "P24FJ64GA002.PPI", Folder() + "p24ep256gp202.ppi",
                                                 Folder() + "psub.ppi/P30.PPI"}));
}

// The mask fits ".p.ppi", so the missing P32.PPI can only be due to the dot. Q30.PPI and
// readme.ppi now appear because the mask no longer asks for a "p" in front.
TEST_F(FolderListingTest, RecursionSkipsFoldersBeginningWithDot) {
  StringList sl;
  GetAllFilesPlus(dir.Folder() + u"*.ppi", 0, true, sl);
  EXPECT_EQ(Names(sl), (std::vector<std::string>{Folder() + "P24FJ64GA002.PPI", Folder() + "p24ep256gp202.ppi",
                                                 Folder() + "psub.ppi/P30.PPI", Folder() + "psub.ppi/Q30.PPI",
                                                 Folder() + "readme.ppi"}));
}

// Read straight from the list and not through Names(), whose own sorting would hide the order
// under test. All entries begin with the same folder, so the file names decide: "p24ep" precedes
// "P24FJ" as e comes before f with case ignored, the reverse of the byte order.
TEST_F(FolderListingTest, SortedListOrdersTheEntries) {
  StringList sl(StringList::Order::Sorted);
  GetAllFilesPlus(dir.Folder() + u"*.ppi", 511, false, sl);
  ASSERT_EQ(sl.Count(), 3u);
  EXPECT_EQ(ToUtf8(sl[0].substr(0, sl[0].find(u'\t'))), Folder() + "p24ep256gp202.ppi");
  EXPECT_EQ(ToUtf8(sl[1].substr(0, sl[1].find(u'\t'))), Folder() + "P24FJ64GA002.PPI");
  EXPECT_EQ(ToUtf8(sl[2].substr(0, sl[2].find(u'\t'))), Folder() + "readme.ppi");
}

// The mask must cover the whole name, so an extra character in front or at the end makes it fail.
// "*" may stand for nothing, as in "p.ppi", but "?" needs exactly one character: in "P2.PPI" it
// would use up the dot, and the dot of the mask would then meet a "P".
TEST(MatchesMaskTest, WildcardsAndLetterCase) {
  EXPECT_TRUE(MatchesMask(u"P24FJ64GA002.PPI", u"p*.ppi"));
  EXPECT_TRUE(MatchesMask(u"p.ppi", u"p*.ppi"));
  EXPECT_FALSE(MatchesMask(u"xP24.PPI", u"p*.ppi"));
  EXPECT_FALSE(MatchesMask(u"P24.PPIX", u"p*.ppi"));
  EXPECT_TRUE(MatchesMask(u"P24.PPI", u"P2?.PPI"));
  EXPECT_FALSE(MatchesMask(u"P2.PPI", u"P2?.PPI"));
}

}  // namespace
}  // namespace vxt
