// The description files: their line format, the table of default descriptions with its limit, the
// longest-prefix lookup (also against a scan of the whole table), the standard file's place and the
// private templates.
#include "common/errors.h"
#include "dictionaries/default_descriptions.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ByName;
using test::CrLf;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Copy of one table row that can be compared and printed, so a test can hold a whole table against
// a literal list.
struct Row {
  u16 key, description;
  bool operator==(const Row& o) const { return key == o.key && description == o.description; }
};
// GoogleTest picks this up when a comparison fails; the brackets show leading and trailing blanks,
// which are significant in keys and descriptions.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "[" << ToUtf8(r.key) << "]=[" << ToUtf8(r.description) << "]";
}

// Keeps the table's order, duplicates and blanks, so comparing the result checks the load order as
// well as the contents.
std::vector<Row> Rows(const DefaultDescriptions& d) {
  std::vector<Row> out;
  for (const DefaultDescription& r : d.rows()) out.push_back({r.key, r.description});
  return out;
}

/// The table loaded from one file of the given lines.
DefaultDescriptions LoadedFrom(const ScratchDir& dir, const std::string& bytes) {
  // The bytes go to disk as given: a caller can leave the last line without a line end or use
  // bytes that are not UTF-8.
  WriteFile(dir / "StandardSFR16.txt", bytes);
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  return d;
}

// ------------------------------------------------------------------ format

TEST(DescriptionFileFormatTest, LinesThatYieldRowsAndLinesThatDoNot) {
  ScratchDir dir;
  // LAST is added after CrLf so that the file ends without a line end; its row must still be read.
  const DefaultDescriptions d =
      LoadedFrom(dir, CrLf({"; comment line", "", "   \t", "TMR=Timer register ", "UCON = USB Control register",
                            "=Starts with equals", "NOEQUALS", "EMPTY=", "BLANK=   \t", "   ;note=x", "A=b=c",
                            "  LEAD=lead", "lower=case kept", "CAN=Contr\xF4leur"}) +
                          "LAST=no line end");
  // The first equals sign splits a line, so A=b=c gives the key A and the description b=c. Blanks
  // on both sides of it stay. A semicolon makes a comment only in the first column, which is why "
  // ;note" is a key. No row comes from a line without an equals sign, with nothing before it, or
  // with only blanks after it.
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"TMR", u"Timer register "},
                                       {u"UCON ", u" USB Control register"},
                                       {u"   ;note", u"x"},
                                       {u"A", u"b=c"},
                                       {u"  LEAD", u"lead"},
                                       {u"lower", u"case kept"},
                                       {u"CAN", u"Contr\u00F4leur"},
                                       {u"LAST", u"no line end"}}));
  // Lines passed over for their format are not counted as dropped; the count is for rows beyond
  // the table's limit.
  EXPECT_EQ(d.dropped(), 0);
}

// Description files are decoded byte by byte in the code page, with no look for UTF-8. The three
// bytes of the mark become three characters before the X, so the name X1 no longer begins with
// that key.
TEST(DescriptionFileFormatTest, ByteOrderMarkBecomesPartOfTheFirstKey) {
  ScratchDir dir;
  const DefaultDescriptions d = LoadedFrom(dir, "\xEF\xBB\xBFX=first\r\nY=second\r\n");
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"\u00EF\u00BB\u00BFX", u"first"}, {u"Y", u"second"}}));
  EXPECT_EQ(d.Lookup(u"X1"), u"");
}

// The same bytes mean other characters in another code page: C0 is U+0410 in windows-1251 but
// U+00C0 in windows-1252. The expected row therefore shows that the argument is used and not the
// system's default.
TEST(DescriptionFileFormatTest, ReadInTheCodePageGiven) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", "\xC0=\xE1\xE2\r\n");
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::Named("windows-1251"));
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"\u0410", u"\u0431\u0432"}}));
}

TEST(DescriptionFileFormatTest, LongDescriptionIsCutTo999Characters) {
  ScratchDir dir;
  // 1500 characters are well past the limit; the row is kept with its first 999 characters and is
  // not rejected.
  const DefaultDescriptions d = LoadedFrom(dir, "K=" + std::string(1500, 'd') + "\r\n");
  ASSERT_EQ(d.rows().size(), 1u);
  EXPECT_EQ(d.rows()[0].description, u16(999, u'd'));
}

TEST(DescriptionFileFormatTest, UnreadableFileIsAFileErrorNamingIt) {
  ScratchDir dir;
  // A folder under the file's name exists but cannot be read as a file, and this does not depend
  // on the access rights of the user who runs the tests.
  fs::create_directories(dir / "StandardSFR16.txt");
  DefaultDescriptions d;
  try {
    d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
    // Without this line a Load that returned normally would let the test pass with nothing
    // checked.
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read '" + (dir / "StandardSFR16.txt").string() + "': it is a folder");
    EXPECT_EQ(e.path(), (dir / "StandardSFR16.txt").string());
  }
}

// Absence is no error, unlike a path that exists and cannot be read: Load returns normally and the
// table stays as it was.
TEST(DescriptionFileFormatTest, MissingFileAddsNothing) {
  ScratchDir dir;
  DefaultDescriptions d;
  d.Load(dir / "absent.txt", Codepage::SystemDefault());
  EXPECT_TRUE(d.rows().empty());
  EXPECT_EQ(d.Lookup(u"TMR2"), u"");
}

// ---------------------------------------------------------- loading the two

TEST(LoadingTest, StandardFirstThenPrivate) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", CrLf({"TMR=Timer register ", "DUP=standard"}));
  WriteFile(dir / "PrivateSFR16.txt", CrLf({"DUP=private", "UCON=USB Control register"}));
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  // Load appends and does not merge: both DUP rows stay, in the order of the calls. As the lookup
  // takes the first of equal keys, loading the standard file first is what gives its rows
  // precedence over private ones.
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"TMR", u"Timer register "},
                                       {u"DUP", u"standard"},
                                       {u"DUP", u"private"},
                                       {u"UCON", u"USB Control register"}}));
  EXPECT_EQ(d.Lookup(u"DUP"), u"standard") << "of equal keys the first row wins";
  EXPECT_EQ(d.Lookup(u"UCON"), u"USB Control register");
}

TEST(LoadingTest, ClearEmptiesTheTableForANewStandardFile) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", CrLf({"A=a"}));
  WriteFile(dir / "PrivateSFR16.txt", CrLf({"B=b"}));
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  d.Clear();
  EXPECT_TRUE(d.rows().empty());
  EXPECT_EQ(d.Lookup(u"B1"), u"") << "the lookup forgets the rows too";
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"A", u"a"}}));
  // The key A gives "a" and the rest of the name adds "1". The lookup must work on the rows loaded
  // after Clear, not just on those of the first load.
  EXPECT_EQ(d.Lookup(u"A1"), u"a1");
}

TEST(LoadingTest, RowsBeyond4096AreDroppedAndCounted) {
  ScratchDir dir;
  std::vector<std::string> standard, priv;
  for (int i = 1; i <= 4000; ++i) standard.push_back("S" + std::to_string(i) + "=standard " + std::to_string(i));
  for (int i = 1; i <= 100; ++i) priv.push_back("P" + std::to_string(i) + "=private " + std::to_string(i));
  // Both lines go in at index 50, between P50 and P51, ahead of the limit. If they took up places,
  // the last row kept would be P94 and not P96.
  priv.insert(priv.begin() + 50, "; comments and blank lines do not count");
  priv.insert(priv.begin() + 50, "");
  WriteFile(dir / "StandardSFR16.txt", CrLf(standard));
  WriteFile(dir / "PrivateSFR16.txt", CrLf(priv));
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  EXPECT_EQ(d.dropped(), 0);
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  // 4000 standard rows leave 96 places, so of the 100 private rows P1 to P96 fit and P97 to P100
  // are the four dropped.
  ASSERT_EQ(d.rows().size(), DefaultDescriptions::kCapacity);
  EXPECT_EQ(d.dropped(), 4);
  EXPECT_EQ(d.rows().back().key, u"P96");
  EXPECT_EQ(d.Lookup(u"P96"), u"private 96");
  for (const DefaultDescription& r : d.rows()) EXPECT_NE(r.key, u"P97");
  d.Clear();
  // The count belongs to the current contents, so Clear resets it together with the rows.
  EXPECT_EQ(d.dropped(), 0);
}

// ------------------------------------------------------------------ lookup

struct LookupCase {
  const char* name;
  // Passed to Lookup untrimmed; an expected empty text means that no key begins the name.
  const char16_t* registerName;
  const char16_t* expected;
};

// One table serves all the parameterized cases. They only read it, so their order does not matter;
// a case that loaded or cleared it would change the results of those after it.
class LookupTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  // GoogleTest calls this once before the first case of the suite, and TearDownTestSuite once
  // after the last.
  static void SetUpTestSuite() {
    dir = new ScratchDir;
    // Keys are chosen to compete: IC1 with IC, two IC rows, TMR again in the private file, and
    // "UCON " with a trailing blank beside the short key U.
    WriteFile(*dir / "StandardSFR16.txt",
              CrLf({"TMR=Timer register ", "PR=Period ", "IC1=Input Capture 1 ", "IC=Input Capture ",
                    "UCON = USB Control register", "tmrx=lower-case key", "LONGKEY=Long key", "U=Unit ",
                    "IC=second IC row"}));
    WriteFile(*dir / "PrivateSFR16.txt", CrLf({"TMR=Private timer ", "SPI1STAT=SPI1 Status and Control"}));
    defaults = new DefaultDescriptions;
    defaults->Load(*dir / "StandardSFR16.txt", Codepage::SystemDefault());
    defaults->Load(*dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  }
  static void TearDownTestSuite() {
    delete defaults;
    delete dir;
  }
  // Owned by the class through the set-up and tear-down above, and null outside the time between
  // them.
  static ScratchDir* dir;
  static DefaultDescriptions* defaults;
};

ScratchDir* LookupTest::dir = nullptr;
DefaultDescriptions* LookupTest::defaults = nullptr;

TEST_P(LookupTest, Description) { EXPECT_EQ(defaults->Lookup(GetParam().registerName), u16(GetParam().expected)); }

// The result is the description of the longest key that begins the name, then at most two further
// characters, where L, H and U become byte names. TMR3HLD matches TMR, adds "3" and ", High byte",
// and ignores the last L and D. UCON cannot match the five characters of "UCON ", so U wins: "Unit
// " plus "CO", with the N left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(LookupCase{"digit appended", u"TMR2", u"Timer register 2"},
                      LookupCase{"high byte then the rest ignored", u"TMR3HLD", u"Timer register 3, High byte"},
                      LookupCase{"key alone", u"TMR", u"Timer register "},
                      LookupCase{"low byte right after the key", u"TMRL", u"Timer register , Low byte"},
                      LookupCase{"two translations", u"TMRLH", u"Timer register , Low byte, High byte"},
                      LookupCase{"upper byte then a letter", u"TMRUX", u"Timer register , Upper byteX"},
                      LookupCase{"period low", u"PR1L", u"Period 1, Low byte"},
                      LookupCase{"period upper", u"PR1U", u"Period 1, Upper byte"},
                      LookupCase{"period high", u"PR1H", u"Period 1, High byte"},
                      LookupCase{"lower-case l is no translation", u"PR1l", u"Period 1l"},
                      LookupCase{"lower-case h is no translation", u"PR1h", u"Period 1h"},
                      LookupCase{"longer key wins", u"IC12", u"Input Capture 1 2"},
                      LookupCase{"first of equal keys", u"IC2", u"Input Capture 2"},
                      LookupCase{"equal key alone", u"IC", u"Input Capture "},
                      LookupCase{"name trimmed first", u"  TMR2\t ", u"Timer register 2"},
                      LookupCase{"key with a trailing blank never matches", u"UCON", u"Unit CO"},
                      LookupCase{"keys are case sensitive", u"tmrx1", u"lower-case key1"},
                      LookupCase{"key longer than the name", u"LONG", u""},
                      LookupCase{"no key", u"XYZ", u""},
                      LookupCase{"empty name", u"", u""},
                      LookupCase{"blank name", u"   ", u""},
                      LookupCase{"private row", u"SPI1STAT", u"SPI1 Status and Control"},
                      LookupCase{"private row low byte", u"SPI1STATL", u"SPI1 Status and Control, Low byte"},
                      LookupCase{"character above 127 appended", u"U\u00FF", u"Unit \u00FF"},
                      LookupCase{"standard row before private", u"TMR1", u"Timer register 1"}),
    ByName());

// Declared with TEST and not TEST_P, so this test and those below do not run on the fixture: its
// shared table is not available to them, and each builds its own.
TEST(LookupTest, EmptyTableGivesTheEmptyText) {
  const DefaultDescriptions d;
  EXPECT_EQ(d.Lookup(u"TMR2"), u"");
}

/// The lookup as a scan of every row: the longest key that begins the name, of equal lengths the first row,
/// then the two characters after the key translated.
u16 LookupByScan(const DefaultDescriptions& d, u16v registerName) {
  // Only the name is trimmed. A key with a leading blank can therefore never match, and one with a
  // trailing blank only where the name has a blank inside.
  const u16 name = Trim(registerName);
  const DefaultDescription* best = nullptr;
  for (const DefaultDescription& row : d.rows()) {
    const size_t k = row.key.size();
    // An empty key would begin every name, so it is excluded explicitly.
    if (k == 0 || k > name.size() || name.compare(0, k, row.key) != 0) continue;
    // The strict comparison keeps the earlier row when two keys have equal length; with >= the
    // last one would win.
    if (!best || k > best->key.size()) best = &row;
  }
  if (!best) return {};
  u16 result = best->description;
  // The window is the two positions after the key, cut short by the end of the name. For TMR3HLD
  // and the key TMR these are indexes 3 and 4, the "3" and the "H".
  for (size_t i = best->key.size(); i < best->key.size() + 2 && i < name.size(); ++i) {
    switch (name[i]) {
      case u'L': result += u", Low byte"; break;
      case u'H': result += u", High byte"; break;
      case u'U': result += u", Upper byte"; break;
      default: result += name[i];
    }
  }
  return result;
}

TEST(LookupTest, SameDescriptionAsAScanOfTheWholeTable) {
  ScratchDir dir;
  // The fixed seed gives the same keys and names on each run of a build, so a reported mismatch
  // can be reproduced.
  std::mt19937 rnd(77);
  // Many parts begin one another, as T, TM, TMR and TMR1 do, so a name often has several matching
  // keys. L, H and U are also the letters translated after a key, and two parts carry a blank at
  // one end.
  const std::vector<std::string> parts = {"T", "TM", "TMR", "TMR1", "PR", "P", "PORT", "U", "UxM", "ADC1BUF",
                                          "A", "AD", "IPC", "IPC1", " TMR", "TMR ", "L", "H"};
  std::vector<std::string> lines = {"; comment", "", "=none", "EMPTY=  "};
  for (int i = 0; i < 300; ++i) {
    // One key in three or so gets a second part. The others come from just 18 texts, which makes
    // equal keys frequent and tests that the first row wins.
    const std::string key = parts[rnd() % parts.size()] + (rnd() % 3 == 0 ? parts[rnd() % parts.size()] : "");
    // The running number makes each description different, so picking the wrong one of two equal
    // keys shows up in the result.
    lines.push_back(key + "=Desc " + std::to_string(i) + (rnd() % 2 ? " " : ""));
  }
  WriteFile(dir / "StandardSFR16.txt", CrLf(lines));
  WriteFile(dir / "PrivateSFR16.txt", CrLf({"TMR=private timer ", "ZZ=private only"}));
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  // 300 generated rows and two private ones are expected. With an empty table both lookups would
  // agree on the empty text and the comparison would prove nothing.
  ASSERT_GT(d.rows().size(), 250u);

  std::vector<u16> names = {u"", u" ", u"TMR", u"TMR1", u"TMR12", u"TMR3HLD", u" TMR2 ", u"PR1L", u"PR1U", u"ZZTOP",
                            u"L", u"UxMODE", u"ADC1BUFF", u"IPC10", u"tmr1", u"Q"};
  for (int i = 0; i < 500; ++i) {
    std::string n = parts[rnd() % parts.size()] + parts[rnd() % parts.size()];
    if (rnd() % 2) n += std::to_string(rnd() % 20);
    // The index is 0 to 2, so it picks L, H or U and never the literal's closing null.
    if (rnd() % 4 == 0) n += "LHU"[rnd() % 3];
    names.push_back(FromUtf8(n));
  }
  int found = 0;
  for (const u16& n : names) {
    const u16 expected = LookupByScan(d, n);
    EXPECT_EQ(d.Lookup(n), expected) << "name '" << ToUtf8(n) << "'";
    found += expected.empty() ? 0 : 1;
  }
  // Guards against a comparison that holds only because both sides are empty: of the 516 names
  // more than 100 must find a description.
  EXPECT_GT(found, 100);
}

TEST(LookupTest, LongestKeyAtTheEdgesOfTheSortedKeys) {
  // Keys that sort between a name and its beginnings, keys longer than the name, keys that end where the name
  // does, and characters above U+007F, each beside the key that must win.
  ScratchDir dir;
  // The order in the file is not the sorted order, and the second AB row comes last, so a lookup
  // that sorts the keys must still remember which equal key was loaded first.
  WriteFile(dir / "StandardSFR16.txt",
            CrLf({"AB=ab", "ABA=aba", "ABD=abd", "ABCDEF=abcdef", "ABCD=abcd", "ABC=abc", "M=m", "MZZZ=mzzz",
                  "MA=ma", "Z=z", "ZZZZZZ=long", "\xE9T=e-acute", "\xE9TAT=etat", " SP=space", "AB=second ab"}));
  DefaultDescriptions d;
  d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  // Looking only at the key that sorts just before the name is not enough. For ABCE that neighbour
  // is ABCDEF, which does not begin it, and ABCD before it does not either; the answer is ABC, one
  // further back, giving "abc" and "E".
  const struct {
    const char16_t* name;
    const char16_t* description;
  } cases[] = {
      {u"AB", u"ab"},                     // the whole name, the first of two equal keys
      {u"ABB", u"abB"},                   // ABA sorts before it and shares only AB
      {u"ABCE", u"abcE"},                 // ABCD and ABCDEF sort after ABC and do not begin the name
      {u"ABCDE", u"abcdE"},               // a longer key ABCDEF is no beginning
      {u"ABCDEFL", u"abcdef, Low byte"},  // the longest of a chain of four
      {u"ABZ", u"abZ"},                   // every key of AB... sorts before it
      {u"MB", u"mB"},                     // MA sorts before it, M begins it
      {u"MZZ", u"mZZ"},                   // MZZZ sorts after it
      {u"MZZZZ", u"mzzzZ"},
      {u"ZZZ", u"zZZ"},
      {u"A", u""},                        // only longer keys begin with it
      {u"\u00E9TE", u"e-acuteE"},
      {u"\u00E9TATH", u"etat, High byte"},
      {u"SP", u""},                       // the key keeps its leading blank, the name is trimmed
      {u"\uFFFF", u""},                  // after every key
      {u"0", u""},                        // before every key
  };
  for (const auto& c : cases) EXPECT_EQ(d.Lookup(c.name), c.description) << "name '" << ToUtf8(c.name) << "'";
}

// ------------------------------------------------------- the standard file

TEST(FindStandardDescriptionFileTest, WorkingFolderFirstThenTheProgramsFolder) {
  ScratchDir working, program;
  // Both folders exist but hold no file; the empty path is the answer for "not found".
  EXPECT_TRUE(FindStandardDescriptionFile(working.path(), program.path()).empty());
  WriteFile(program / "StandardSFR16.txt", "A=a\r\n");
  EXPECT_EQ(FindStandardDescriptionFile(working.path(), program.path()), program / "StandardSFR16.txt");
  // The program's folder still has its file, so this shows precedence and not just that the file
  // is found.
  WriteFile(working / "StandardSFR16.txt", "A=a\r\n");
  EXPECT_EQ(FindStandardDescriptionFile(working.path(), program.path()), working / "StandardSFR16.txt");
  // The file in the working folder is still there; only the empty path in its place makes the
  // search go on to the program's folder.
  EXPECT_EQ(FindStandardDescriptionFile({}, program.path()), program / "StandardSFR16.txt")
      << "an unknown working folder is passed over";
  EXPECT_TRUE(FindStandardDescriptionFile({}, {}).empty());
}

TEST(FindStandardDescriptionFileTest, InstalledDataFolderWhenTheProgramsFolderHasNone) {
  // An installed program lies in <prefix>/bin and its description file in <prefix>/share/vxt-bnf.
  ScratchDir working, prefix;
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "vxt-bnf");
  WriteFile(prefix / "share" / "vxt-bnf" / "StandardSFR16.txt", "A=a\r\n");
  // Paths are compared by their parts and not by what they lead to. The result must therefore be
  // free of "bin/..", although the data folder is found from the program's folder.
  EXPECT_EQ(FindStandardDescriptionFile(working.path(), prefix / "bin"), prefix / "share" / "vxt-bnf" / "StandardSFR16.txt");
  WriteFile(prefix / "bin" / "StandardSFR16.txt", "A=a\r\n");
  // A file beside the program comes before the installed one, which is still in place here.
  EXPECT_EQ(FindStandardDescriptionFile(working.path(), prefix / "bin"), prefix / "bin" / "StandardSFR16.txt");
}

TEST(StandardDescriptionFileTest, ShippedFileLoadsWithoutDroppedLines) {
  DefaultDescriptions d;
  // Reads the real file from the source tree, whose root the build passes in as VXT_SOURCE_DIR.
  d.Load(fs::path(VXT_SOURCE_DIR) / "dictionaries" / "StandardSFR16.txt", Codepage::SystemDefault());
  // A missing file loads as an empty table without an error, so the number of rows is what shows
  // that the path was right.
  EXPECT_GT(d.rows().size(), 100u);
  EXPECT_EQ(d.dropped(), 0);
  // At most two characters are added after a key, so this ending cannot come from a shorter key
  // such as WREG: the file needs a row for WREG15 itself, and the longest key must win over any
  // shorter one.
  EXPECT_EQ(d.Lookup(u"WREG15"), u"Working register 15, software stack pointer");
  EXPECT_EQ(d.Lookup(u"WREG3"), u"Working register 3");
}

// ---------------------------------------------------------------- templates

const std::string kPrivateSfrTemplate =
    "; Include your private SFR definitions in this file\r\n"
    "; The format is SFRname=description\r\n"
    "; e.g. UCON=USB Control register\r\n"
    ";\r\n";
// The CR LF ends and the last line with its lone semicolon are part of the text compared. A change
// to the template in the program has to be made here as well.
const std::string kPrivateBitTemplate =
    "; Include your private BitNames in this file\r\n"
    "; The format is BitName=description\r\n"
    "; e.g. EPHSHK=Endpoint Handshake Enable bit\r\n"
    ";\r\n";

TEST(PrivateFilesTest, TemplatesAreWrittenByteForByte) {
  ScratchDir dir;
  CreatePrivateFiles(dir.path(), Codepage::SystemDefault());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), kPrivateSfrTemplate);
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), kPrivateBitTemplate);
}

TEST(PrivateFilesTest, ExistingFilesAreNeverChanged) {
  ScratchDir dir;
  WriteFile(dir / "PrivateSFR16.txt", "UCON=mine\n");
  // An empty file counts as existing: whether the file is there decides, not whether it has
  // contents.
  WriteFile(dir / "PrivateBit16.txt", "");
  CreatePrivateFiles(dir.path(), Codepage::SystemDefault());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), "UCON=mine\n");
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), "");
}

TEST(PrivateFilesTest, OnlyTheMissingOneIsCreated) {
  ScratchDir dir;
  // Each of the two files is judged by itself; the presence of one must not stop the other from
  // being created.
  WriteFile(dir / "PrivateBit16.txt", "EN=mine\r\n");
  CreatePrivateFiles(dir.path(), Codepage::SystemDefault());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), kPrivateSfrTemplate);
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), "EN=mine\r\n");
}

TEST(PrivateFilesTest, FreshTemplateYieldsNoRows) {
  ScratchDir dir;
  CreatePrivateFiles(dir.path(), Codepage::SystemDefault());
  DefaultDescriptions d;
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  // Each template line starts with a semicolon, so even the example line for UCON, which has an
  // equals sign, gives no row.
  EXPECT_TRUE(d.rows().empty());
}

TEST(PrivateFilesTest, PrivateBitFileChangesNoDescription) {
  ScratchDir dir;
  // If this row reached the table, TMR1 would give "never read1". CreatePrivateFiles leaves the
  // file alone and Load reads just the path it is given.
  WriteFile(dir / "PrivateBit16.txt", "TMR=never read\r\n");
  CreatePrivateFiles(dir.path(), Codepage::SystemDefault());
  DefaultDescriptions d;
  d.Load(dir / "PrivateSFR16.txt", Codepage::SystemDefault());
  EXPECT_EQ(d.Lookup(u"TMR1"), u"");
}

TEST(PrivateFilesTest, MissingFolderIsAFileErrorNamingTheFile) {
  ScratchDir dir;
  // Two levels are missing, so neither the folder nor its parent exists.
  const fs::path folder = dir / "nosuch" / "deeper";
  try {
    CreatePrivateFiles(folder, Codepage::SystemDefault());
    FAIL() << "no error";
  } catch (const FileError& e) {
    // The SFR file is the one named, so it is the first to be attempted. The reason at the end
    // comes from a helper and is not spelled out here.
    EXPECT_EQ(std::string(e.what()),
              "cannot create '" + (folder / "PrivateSFR16.txt").string() + "': " + test::MissingFolderReason());
  }
  // The failed call must leave nothing behind: missing folders are reported, not created.
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace vxt
