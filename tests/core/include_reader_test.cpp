// Reading the register section of a device include file into the SFR table and the register list.
#include "core/generation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::WriteFile;

struct Reg {
  u16 name;
  u16 address;
  bool operator==(const Reg& o) const { return name == o.name && address == o.address; }
};

std::ostream& operator<<(std::ostream& os, const Reg& r) {
  return os << "{" << ToUtf8(r.name) << ", " << ToUtf8(r.address) << "}";
}

class IncludeReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<BnfGeneration>();
    g->sINCPath = dir.Folder();
  }

  // Writes an include file whose register section holds the given lines (CR LF line ends).
  void Include(const std::string& file, const std::vector<std::string>& regLines) {
    std::string s = ";device include file\r\nWREGX EQU 0X9999\r\n[REGSTART]\r\n";
    for (const auto& l : regLines) s += l + "\r\n";
    s += "[REGEND]\r\nAFTER EQU 0X1234\r\n[BITSTART]\r\nC EQU 0\r\n[BITEND]\r\n";
    WriteFile(dir / file, s);
  }

  std::vector<Reg> Rows() const {
    std::vector<Reg> out;
    for (int r = 1; r < g->iSFRNames; ++r)
      out.push_back({g->aSFRNames.Cell(r, cSFRName), g->aSFRNames.Cell(r, cSFRAddress)});
    return out;
  }

  ScratchDir dir;
  std::unique_ptr<BnfGeneration> g;
};

// ------------------------------------------------------------- file names

struct NameCase {
  const char16_t* device;
  const char16_t* file;
};

class IncludeFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IncludeFileNameTest, UpperCasedWithOneP) {
  EXPECT_EQ(BnfGeneration::IncludeFileName(GetParam().device), u16(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeFileNameTest,
                         ::testing::Values(NameCase{u"24FJ64GA002", u"P24FJ64GA002.PPI"},
                                           NameCase{u"p24fj64ga002", u"P24FJ64GA002.PPI"},
                                           NameCase{u"PIC24FJ64GA002", u"PIC24FJ64GA002.PPI"},
                                           NameCase{u"pic24fj64ga002", u"PIC24FJ64GA002.PPI"},
                                           NameCase{u"  24fj64ga002 \t", u"P24FJ64GA002.PPI"},
                                           NameCase{u"33EP\u00E9", u"P33EP\u00E9.PPI"}));

TEST_F(IncludeReaderTest, DeviceNameFormsFindTheSameFile) {
  Include("P24FJ64GA002.PPI", {"WREG0 EQU 0X0000"});
  for (const char16_t* dev : {u"24FJ64GA002", u"p24fj64ga002", u" 24fj64ga002 "}) {
    g = std::make_unique<BnfGeneration>();
    g->sINCPath = dir.Folder();
    EXPECT_TRUE(g->GetThePPI(dev)) << ToUtf8(dev);
    EXPECT_EQ(Rows(), (std::vector<Reg>{{u"WREG0", u"0000"}})) << ToUtf8(dev);
    EXPECT_EQ(g->sDevNum, u16(dev)) << "the device name exactly as passed";
  }
}

TEST_F(IncludeReaderTest, NameBeginningWithPicIsUsedUnchanged) {
  Include("PIC24FJ64GA002.PPI", {"PICREG EQU 0X0010"});
  Include("P24FJ64GA002.PPI", {"PREG EQU 0X0020"});
  ASSERT_TRUE(g->GetThePPI(u"PIC24FJ64GA002"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"PICREG", u"0010"}}));
}

TEST_F(IncludeReaderTest, FileNameMatchedWithoutRegardToLetterCase) {
  Include("p24fj64ga002.ppi", {"WREG0 EQU 0X0000"});
  EXPECT_EQ(g->FindIncludeFile(u"24FJ64GA002"), dir / "p24fj64ga002.ppi");
  ASSERT_TRUE(g->GetThePPI(u"24FJ64GA002"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"WREG0", u"0000"}}));
}

TEST_F(IncludeReaderTest, FindIncludeFileGivesEmptyWhenThereIsNone) {
  EXPECT_TRUE(g->FindIncludeFile(u"24FJ64GA002").empty());
  EXPECT_TRUE(g->FindIncludeFile(u"   ").empty());
}

// --------------------------------------------------- nothing read, nothing touched

class NothingReadTest : public IncludeReaderTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(NothingReadTest, TablesListAndDeviceStayAsTheyWere) {
  Include("P24FJ64GA002.PPI", {"WREG0 EQU 0X0000"});
  Include("P.PPI", {"BLANKDEV EQU 0X0000"});  // what a blank device would read if it were not refused
  ASSERT_TRUE(g->GetThePPI(u"24FJ64GA002"));
  g->aSFRNames.Set(1, cSFRDesc, u"kept desc");
  g->aBITNames.Set(1, cBITRegName, u"WREG0");
  g->iBITNames = 2;
  g->sDevNum = u"previous";
  EXPECT_FALSE(g->GetThePPI(GetParam()));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"WREG0", u"0000"}}));
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRDesc), u"kept desc");
  EXPECT_EQ(g->aBITNames.Cell(1, cBITRegName), u"WREG0");
  EXPECT_EQ(g->iBITNames, 2);
  EXPECT_EQ(g->sDevNum, u"previous");
  EXPECT_EQ(g->slSFR.Items(), (std::vector<u16>{u"WREG0\u00FF0000\u00FF"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingReadTest,
                         ::testing::Values(u"", u"   ", u"\t", u"24FJ99XX999"));

// ------------------------------------------------------------ register lines

struct LineCase {
  const char* line;
  const char16_t* name;
  const char16_t* address;
};

class RegisterLineTest : public IncludeReaderTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RegisterLineTest, NameAndAddress) {
  Include("P24T.PPI", {GetParam().line});
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{GetParam().name, GetParam().address}})) << GetParam().line;
  EXPECT_EQ(g->slSFR.Items(), (std::vector<u16>{u16(GetParam().name) + u"\u00FF" + GetParam().address + u"\u00FF"}));
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRDesc), u"");
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRPage), u"");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterLineTest,
    ::testing::Values(LineCase{"WREG0 EQU 0X0000", u"WREG0", u"0000"},
                      LineCase{"WREG0\tEQU    0X0000", u"WREG0", u"0000"},
                      LineCase{"WREG0 equ 0x0000", u"WREG0", u"0000"},
                      LineCase{"WREG0 \t EQU \t\t 0X0000 \t", u"WREG0", u"0000"},
                      LineCase{"  WREG1   EQU   0X0002  ", u"WREG1", u"0002"},
                      LineCase{"wReg2 EQU 0X0004", u"wReg2", u"0004"},
                      LineCase{"PORTA EQU 0x00ab", u"PORTA", u"00ab"},
                      LineCase{"BIG EQU 0X12345", u"BIG", u"1234"},
                      LineCase{"ABC EQU 0X123'", u"ABC", u"123"},
                      LineCase{"ABD EQU 0X12' ", u"ABD", u"12"},
                      LineCase{"ABE EQU 0X1 '", u"ABE", u"1 "},
                      LineCase{"SPLIM EQU 0X0020 ; stack limit", u"SPLIM", u"0020"},
                      LineCase{"SHORT EQU 0X", u"SHORT", u""},
                      LineCase{"BLANKADDR EQU 0X    ", u"BLANKADDR", u""},
                      LineCase{"ABCDEFGHIJKL", u"ABCDEFGHIJKL", u"GHIJ"},
                      LineCase{"ABCDEF", u"ABCDEF", u""},
                      LineCase{" ; indented comment", u"; indented comment", u"ente"},
                      LineCase{"[regend]", u"[regend]", u"d]"},
                      LineCase{"R\xC9G EQU 0X0010", u"R\u00C9G", u"0010"},
                      LineCase{"A EQU 0X1EQU 0X2", u"A", u"1EQU"},
                      LineCase{"[REGSTART]", u"[REGSTART]", u"ART]"}));

TEST_F(IncludeReaderTest, SectionMarkersCommentsAndBlankLines) {
  WriteFile(dir / "P24T.PPI",
            "REG_BEFORE EQU 0X0001\r\n"
            "; the list starts at the marker, which may stand anywhere and in any case\r\n"
            "xx [regstart yy\r\n"
            "\r\n"
            "   \t  \r\n"
            "; a comment\r\n"
            "WREG0 EQU 0X0000\r\n"
            "[regend]\r\n"
            "WREG1 EQU 0X0002\r\n"
            "tail [REGEND] tail\r\n"
            "AFTER EQU 0X0100\r\n"
            "[REGSTART]\r\n"
            "AGAIN EQU 0X0102\r\n"
            "[REGEND]\r\n");
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"WREG0", u"0000"}, {u"[regend]", u"d]"}, {u"WREG1", u"0002"}}));
}

TEST_F(IncludeReaderTest, LineFeedOnlyFileAndWindows1252Names) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\nA\xFF EQU 0X0001\nB EQU 0X0002\n[REGEND]\n");
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"A\u00FF", u"0001"}, {u"B", u"0002"}}));
}

TEST_F(IncludeReaderTest, AfterTheReadTablesHoldOnlyTheFile) {
  Include("P24T.PPI", {"CORCON EQU 0X0044", "SR EQU 0X0042", "WREG0 EQU 0X0000"});
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(g->iSFRNames, 4);
  EXPECT_EQ(g->iBITNames, 1);
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"CORCON", u"0044"}, {u"SR", u"0042"}, {u"WREG0", u"0000"}}));
  EXPECT_EQ(g->slSFR.Items(),
            (std::vector<u16>{u"CORCON\u00FF0044\u00FF", u"SR\u00FF0042\u00FF", u"WREG0\u00FF0000\u00FF"}));
  EXPECT_EQ(g->sDevNum, u"24T");
}

TEST_F(IncludeReaderTest, SameNameAndAddressTwiceGivesTwoRowsAndOneListEntry) {
  Include("P24T.PPI", {"TMR1 EQU 0X0100", "TMR1 EQU 0X0100", "TMR1 EQU 0X0102"});
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"TMR1", u"0100"}, {u"TMR1", u"0100"}, {u"TMR1", u"0102"}}));
  EXPECT_EQ(g->slSFR.Items(), (std::vector<u16>{u"TMR1\u00FF0100\u00FF", u"TMR1\u00FF0102\u00FF"}));
}

TEST_F(IncludeReaderTest, SecondReadForAnotherDeviceStartsEmpty) {
  Include("P24A.PPI", {"AONLY EQU 0X0010", "SHARED EQU 0X0020", "THIRD EQU 0X0030"});
  Include("P24B.PPI", {"SHARED EQU 0X0020"});
  ASSERT_TRUE(g->GetThePPI(u"24A"));
  g->aSFRNames.Set(2, cSFRDesc, u"Shared register");
  g->aSFRNames.Set(2, cSFRPage, u"12");
  g->aSFRNames.Set(4, cSFRName, u"SHAREx");  // a row appended by a scan
  g->iSFRNames = 5;
  g->aBITNames.Set(1, cBITRegName, u"SHARED");
  g->aBITNames.Set(1, cBITName, u"EN");
  g->aBITNames.Set(1, cBITBitNum, u"00");
  g->aBITNames.Set(2, cBITRegName, u"SHARED");
  g->iBITNames = 3;
  ASSERT_TRUE(g->GetThePPI(u"24B"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"SHARED", u"0020"}}));
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRDesc), u"");
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRPage), u"");
  for (int r = 2; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(g->aSFRNames.Cell(r, c), u"") << r << "," << c;
  EXPECT_EQ(g->iBITNames, 1);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(g->aBITNames.Cell(r, c), u"") << r << "," << c;
  EXPECT_EQ(g->slSFR.Items(), (std::vector<u16>{u"SHARED\u00FF0020\u00FF"}));
  EXPECT_EQ(g->sDevNum, u"24B");
  EXPECT_EQ(g->FindRegister(u"AONLY"), -1);
}

TEST_F(IncludeReaderTest, MissingEndMarkerKeepsTheRowsReadToTheEndOfTheFile) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\nA EQU 0X0001\r\nB EQU 0X0002\r\n");
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"A", u"0001"}, {u"B", u"0002"}}));
  EXPECT_EQ(g->slSFR.Count(), 2u);
}

TEST_F(IncludeReaderTest, MissingStartMarkerReadsNoRegisterAndEnds) {
  WriteFile(dir / "P24T.PPI", "A EQU 0X0001\r\nB EQU 0X0002\r\n[REGEND]\r\n");
  g->GetThePPI(u"24T");
  EXPECT_EQ(g->FindRegister(u"A"), -1);
  EXPECT_EQ(g->FindRegister(u"B"), -1);
  EXPECT_TRUE(g->slSFR.Empty());
}

TEST_F(IncludeReaderTest, EmptyFile) {
  WriteFile(dir / "P24T.PPI", "");
  g->GetThePPI(u"24T");
  EXPECT_TRUE(g->slSFR.Empty());
  EXPECT_EQ(g->iSFRNames, 1);
}


TEST_F(IncludeReaderTest, EndMarkerInACommentClosesTheSection) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\nA EQU 0X0001\r\n; end of list [REGEND]\r\nB EQU 0X0002\r\n");
  ASSERT_TRUE(g->GetThePPI(u"24T"));
  EXPECT_EQ(Rows(), (std::vector<Reg>{{u"A", u"0001"}}));
}

TEST_F(IncludeReaderTest, OnlyLettersAToZAreUpperCasedInTheFileName) {
  EXPECT_EQ(BnfGeneration::IncludeFileName(u"24\u0131x"), u"P24\u0131X.PPI");
  EXPECT_EQ(BnfGeneration::IncludeFileName(u"24\u00E9x"), u"P24\u00E9X.PPI");
}


TEST_F(IncludeReaderTest, MissingIncludeFolderReadsNothing) {
  g->sINCPath = dir.Folder() + u"nosuch/";
  EXPECT_TRUE(g->FindIncludeFile(u"24FJ64GA002").empty());
  EXPECT_FALSE(g->GetThePPI(u"24FJ64GA002"));
  EXPECT_EQ(g->iSFRNames, 1);
  EXPECT_EQ(g->sDevNum, u"");
}

}  // namespace
}  // namespace vxt
