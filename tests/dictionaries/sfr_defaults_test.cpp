// The description files: their line format, the default-description table with its
// limit, the longest-prefix lookup, and the private templates.
#include "common/errors.h"
#include "dictionaries/sfr_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Equality on both fields lets a test compare a whole table with one EXPECT_EQ.
struct Row {
  u16 key, desc;
  bool operator==(const Row& o) const { return key == o.key && desc == o.desc; }
};
// GoogleTest prints a row through this operator when a comparison fails; the brackets make leading
// and trailing blanks visible, which matter here because keys and descriptions are kept untrimmed.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "[" << ToUtf8(r.key) << "]=[" << ToUtf8(r.desc) << "]";
}

// Copies the rows in table order, so a comparison also checks order and duplicates.
std::vector<Row> Rows(const SfrDefaults& d) {
  std::vector<Row> out;
  for (const auto& r : d.aSFRDefaults()) out.push_back({r.key, r.desc});
  return out;
}

// ------------------------------------------------------------------ format

TEST(DescriptionFileFormatTest, LinesThatYieldRowsAndLinesThatDoNot) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt",
            CrLf({"; comment line", "", "   \t", "TMR=Timer register ", "UCON = USB Control register",
                  "=Starts with equals", "NOEQUALS", "EMPTY=", "BLANK=   \t", "   ;note=x", "A=b=c",
                  "  LEAD=lead", "lower=case kept", "CAN=Contr\xF4leur"}) +
                "LAST=no line end");
  SfrDefaults d;
  d.ReadSFRFile(dir / "StandardSFR16.txt", true);
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"TMR", u"Timer register "},
                                       {u"UCON ", u" USB Control register"},
                                       {u"   ;note", u"x"},
                                       {u"A", u"b=c"},
                                       {u"  LEAD", u"lead"},
                                       {u"lower", u"case kept"},
                                       {u"CAN", u"Contr\u00F4leur"},
                                       {u"LAST", u"no line end"}}));
  // One more than the number of rows: 8 rows give 9, and an empty table gives 1.
  EXPECT_EQ(d.iSFRMaxDef(), 9);
}

// The three bytes of the mark are read as three characters in front of X, so the first key no
// longer begins the name X1 and the lookup comes back empty. The second line is not affected.
TEST(DescriptionFileFormatTest, ByteOrderMarkBecomesPartOfTheFirstKey) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", "\xEF\xBB\xBFX=first\r\nY=second\r\n");
  SfrDefaults d;
  d.ReadSFRFile(dir / "StandardSFR16.txt", true);
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"\u00EF\u00BB\u00BFX", u"first"}, {u"Y", u"second"}}));
  EXPECT_EQ(d.GetDefaultSFR(u"X1"), u"");
}

TEST(DescriptionFileFormatTest, LongDescriptionIsCutTo999Characters) {
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", "K=" + std::string(1500, 'd') + "\r\n");
  SfrDefaults d;
  d.ReadSFRFile(dir / "StandardSFR16.txt", true);
  // ASSERT rather than EXPECT, because the next line indexes the first row.
  ASSERT_EQ(d.aSFRDefaults().size(), 1u);
  EXPECT_EQ(d.aSFRDefaults()[0].desc, u16(999, u'd'));
}

TEST(DescriptionFileFormatTest, UnreadableFileIsAFileError) {
  ScratchDir dir;
  // A folder that bears the file's name exists but cannot be read as a file. That is an error,
  // unlike a missing file, which the loading tests below accept.
  fs::create_directories(dir / "StandardSFR16.txt");
  SfrDefaults d;
  EXPECT_THROW(d.ReadSFRFiles(true, dir.Folder(), dir.Folder()), FileError);
}

// ---------------------------------------------------------- loading the two

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(gen.path() / "x");
    fs::create_directories(user.path() / "x");
  }
  // The standard file goes into gen and the private ones into user. GoogleTest makes a new fixture
  // for each test, so no test sees another's files.
  ScratchDir gen, user;
};

TEST_F(LoadingTest, StandardFirstThenPrivate) {
  WriteFile(gen / "StandardSFR16.txt", CrLf({"TMR=Timer register ", "DUP=standard"}));
  WriteFile(user / "PrivateSFR16.txt", CrLf({"DUP=private", "UCON=USB Control register"}));
  WriteFile(user / "PrivateBit16.txt", CrLf({"PB=never read"}));
  SfrDefaults d;
  // With true the standard file is read from the first folder; with false the private file is read
  // from the second and its rows are added behind those already there.
  d.ReadSFRFiles(true, gen.Folder(), FromUtf8(user.path().string()));
  d.ReadSFRFiles(false, gen.Folder(), FromUtf8(user.path().string()));
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"TMR", u"Timer register "},
                                       {u"DUP", u"standard"},
                                       {u"DUP", u"private"},
                                       {u"UCON", u"USB Control register"}}));
  EXPECT_EQ(d.iSFRMaxDef(), 5);
  // Both DUP rows stay in the table, and the lookup takes the first of equal keys, so a private
  // line does not override a standard one.
  EXPECT_EQ(d.GetDefaultSFR(u"DUP"), u"standard");
  EXPECT_EQ(d.GetDefaultSFR(u"UCON"), u"USB Control register");
  EXPECT_EQ(d.GetDefaultSFR(u"PB"), u"");
}

TEST_F(LoadingTest, ReadingTheStandardFileAgainStartsAfresh) {
  WriteFile(gen / "StandardSFR16.txt", CrLf({"A=a"}));
  WriteFile(user / "PrivateSFR16.txt", CrLf({"B=b"}));
  SfrDefaults d;
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  d.ReadSFRFiles(false, gen.Folder(), user.Folder());
  // Reading the standard file clears the table first, so the private row B is gone until the
  // private file is read again.
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"A", u"a"}}));
}

TEST_F(LoadingTest, MissingStandardFileStillEmptiesTheTable) {
  WriteFile(gen / "StandardSFR16.txt", CrLf({"A=a"}));
  SfrDefaults d;
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  // With the file gone the second read throws nothing, yet row A from the first read must not
  // survive.
  fs::remove(gen / "StandardSFR16.txt");
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  EXPECT_TRUE(d.aSFRDefaults().empty());
  EXPECT_EQ(d.iSFRMaxDef(), 1);
}

TEST_F(LoadingTest, MissingPrivateFileAddsNothing) {
  WriteFile(gen / "StandardSFR16.txt", CrLf({"A=a"}));
  SfrDefaults d;
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  d.ReadSFRFiles(false, gen.Folder(), user.Folder());
  EXPECT_EQ(Rows(d), (std::vector<Row>{{u"A", u"a"}}));
}

// 4000 standard and 100 private rows make 4100, 4 more than the table holds. P1 to P96 fill it up,
// and P97 to P100 are dropped and counted.
TEST_F(LoadingTest, RowsBeyond4096AreDroppedAndCounted) {
  std::vector<std::string> standard, priv;
  for (int i = 1; i <= 4000; ++i) standard.push_back("S" + std::to_string(i) + "=standard " + std::to_string(i));
  for (int i = 1; i <= 100; ++i) priv.push_back("P" + std::to_string(i) + "=private " + std::to_string(i));
  // The comment and the blank line go in after P50, ahead of the limit. If they took up places,
  // the last row would be P94 instead of P96.
  priv.insert(priv.begin() + 50, "; comments and blank lines do not count");
  priv.insert(priv.begin() + 50, "");
  WriteFile(gen / "StandardSFR16.txt", CrLf(standard));
  WriteFile(user / "PrivateSFR16.txt", CrLf(priv));
  SfrDefaults d;
  d.ReadSFRFiles(true, gen.Folder(), user.Folder());
  EXPECT_EQ(d.Dropped(), 0);
  d.ReadSFRFiles(false, gen.Folder(), user.Folder());
  ASSERT_EQ(d.aSFRDefaults().size(), 4096u);
  EXPECT_EQ(d.iSFRMaxDef(), cNumDefNames + 1);
  EXPECT_EQ(d.Dropped(), 4);
  EXPECT_EQ(d.aSFRDefaults().back().key, u"P96");
  EXPECT_EQ(d.GetDefaultSFR(u"P96"), u"private 96");
  for (const auto& r : d.aSFRDefaults()) EXPECT_NE(r.key, u"P97");
}

// ------------------------------------------------------------------ lookup

struct LookupCase {
  const char16_t* name;
  const char16_t* expected;
};

// The table is loaded once and shared by all cases of the suite, so a case must leave it as it
// found it.
class GetDefaultSfrTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  static void SetUpTestSuite() {
    dir = new ScratchDir;
    // The second IC row and the private TMR row repeat earlier keys, so their descriptions must
    // not turn up in any result.
    WriteFile(*dir / "StandardSFR16.txt",
              CrLf({"TMR=Timer register ", "PR=Period ", "IC1=Input Capture 1 ", "IC=Input Capture ",
                    "UCON = USB Control register", "tmrx=lower-case key", "LONGKEY=Long key", "U=Unit ",
                    "IC=second IC row"}));
    WriteFile(*dir / "PrivateSFR16.txt", CrLf({"TMR=Private timer ", "SPI1STAT=SPI1 Status and Control"}));
    defaults = new SfrDefaults;
    defaults->ReadSFRFiles(true, dir->Folder(), FromUtf8(dir->path().string()));
    defaults->ReadSFRFiles(false, dir->Folder(), FromUtf8(dir->path().string()));
  }
  static void TearDownTestSuite() {
    delete defaults;
    delete dir;
  }
  static ScratchDir* dir;
  static SfrDefaults* defaults;
};

ScratchDir* GetDefaultSfrTest::dir = nullptr;
SfrDefaults* GetDefaultSfrTest::defaults = nullptr;

TEST_P(GetDefaultSfrTest, Description) {
  // The indexed lookup and the linear scan must both give the expected text.
  for (bool linear : {false, true}) {
    defaults->linearLookups = linear;
    EXPECT_EQ(defaults->GetDefaultSFR(GetParam().name), u16(GetParam().expected))
        << ToUtf8(GetParam().name) << (linear ? " (linear)" : " (indexed)");
  }
  // Puts the shared table back to indexed lookups for the next case. EXPECT_EQ does not leave the
  // test on failure, so this line is still reached.
  defaults->linearLookups = false;
}

// The longest key that begins the trimmed name wins, and at most two characters after it are
// added, with capital L, H and U written out. IC12 matches IC1 rather than IC and adds "2".
// TMR3HLD adds "3" and ", High byte" and loses "LD". UCON misses its own row, whose key ends in a
// blank, so U matches and "CO" follows. LONG is shorter than LONGKEY and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDefaultSfrTest,
    ::testing::Values(LookupCase{u"TMR2", u"Timer register 2"},
                      LookupCase{u"TMR3HLD", u"Timer register 3, High byte"},
                      LookupCase{u"TMR", u"Timer register "},
                      LookupCase{u"TMRL", u"Timer register , Low byte"},
                      LookupCase{u"TMRLH", u"Timer register , Low byte, High byte"},
                      LookupCase{u"TMRUX", u"Timer register , Upper byteX"},
                      LookupCase{u"PR1L", u"Period 1, Low byte"},
                      LookupCase{u"PR1U", u"Period 1, Upper byte"},
                      LookupCase{u"PR1H", u"Period 1, High byte"},
                      LookupCase{u"PR1l", u"Period 1l"},
                      LookupCase{u"PR1h", u"Period 1h"},
                      LookupCase{u"IC12", u"Input Capture 1 2"},
                      LookupCase{u"IC2", u"Input Capture 2"},
                      LookupCase{u"IC", u"Input Capture "},
                      LookupCase{u"  TMR2\t ", u"Timer register 2"},
                      LookupCase{u"UCON", u"Unit CO"},
                      LookupCase{u"tmrx1", u"lower-case key1"},
                      LookupCase{u"LONG", u""},
                      LookupCase{u"XYZ", u""},
                      LookupCase{u"", u""},
                      LookupCase{u"   ", u""},
                      LookupCase{u"SPI1STAT", u"SPI1 Status and Control"},
                      LookupCase{u"SPI1STATL", u"SPI1 Status and Control, Low byte"},
                      LookupCase{u"U\u00FF", u"Unit \u00FF"}));

TEST(GetDefaultSfrEmptyTest, EmptyTableGivesEmptyText) {
  SfrDefaults d;
  EXPECT_EQ(d.GetDefaultSFR(u"TMR2"), u"");
  EXPECT_EQ(d.iSFRMaxDef(), 1);
}

// ---------------------------------------------------------------- templates

const std::string kPrivateSfrTemplate =
    "; Include your private SFR definitions in this file\r\n"
    "; The format is SFRname=description\r\n"
    "; e.g. UCON=USB Control register\r\n"
    ";\r\n";
// As in the template above, each line starts with a semicolon, so even the lines containing "="
// yield no rows when the file is read.
const std::string kPrivateBitTemplate =
    "; Include your private BitNames in this file\r\n"
    "; The format is BitName=description\r\n"
    "; e.g. EPHSHK=Endpoint Handshake Enable bit\r\n"
    ";\r\n";

// The folder is passed without a trailing separator here; the next test passes it with one, and
// both must give the same two files.
TEST(PrivateFilesTest, TemplatesAreWrittenByteForByte) {
  ScratchDir dir;
  CreatePrivateFiles(FromUtf8(dir.path().string()));
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), kPrivateSfrTemplate);
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), kPrivateBitTemplate);
}

TEST(PrivateFilesTest, FolderWithTrailingSeparator) {
  ScratchDir dir;
  CreatePrivateFiles(dir.Folder());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), kPrivateSfrTemplate);
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), kPrivateBitTemplate);
}

// Existence alone decides: an empty file stays empty, and a bare line feed is not turned into CR
// LF.
TEST(PrivateFilesTest, ExistingFilesAreNeverChanged) {
  ScratchDir dir;
  WriteFile(dir / "PrivateSFR16.txt", "UCON=mine\n");
  WriteFile(dir / "PrivateBit16.txt", "");
  CreatePrivateFiles(dir.Folder());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), "UCON=mine\n");
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), "");
}

// Each file is checked separately, so one that is present does not keep the other from being
// written.
TEST(PrivateFilesTest, OnlyTheMissingOneIsCreated) {
  ScratchDir dir;
  WriteFile(dir / "PrivateBit16.txt", "EN=mine\r\n");
  CreatePrivateFiles(dir.Folder());
  EXPECT_EQ(ReadFile(dir / "PrivateSFR16.txt"), kPrivateSfrTemplate);
  EXPECT_EQ(ReadFile(dir / "PrivateBit16.txt"), "EN=mine\r\n");
}

TEST(PrivateFilesTest, FreshTemplateYieldsNoRows) {
  ScratchDir dir;
  CreatePrivateFiles(dir.Folder());
  SfrDefaults d;
  // Only the private file is read, so a row in the table could come only from the template.
  d.ReadSFRFiles(false, dir.Folder(), dir.Folder());
  EXPECT_TRUE(d.aSFRDefaults().empty());
}

TEST(PrivateFilesTest, MissingFolderIsAFileError) {
  ScratchDir dir;
  // Neither nosuch nor deeper exists, and the call reports this instead of creating the folders.
  EXPECT_THROW(CreatePrivateFiles(FromUtf8((dir / "nosuch" / "deeper").string())), FileError);
}

}  // namespace
}  // namespace vxt
