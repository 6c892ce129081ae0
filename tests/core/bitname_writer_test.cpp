// Assembling, filtering and saving the BitName file from the tables, the register list
// and the default descriptions.
#include "common/errors.h"
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

struct Bit {
  const char16_t* name;
  const char16_t* num;
  const char16_t* desc;
};

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<BnfGeneration>();
    g->sINCPath = dir.Folder();
  }

  // Reads an include file with the given "NAME EQU 0Xaddr" lines.
  void Include(const std::vector<std::string>& lines) {
    std::string s = "[REGSTART]\r\n";
    for (const auto& l : lines) s += l + "\r\n";
    WriteFile(dir / "P24TEST.PPI", s + "[REGEND]\r\n");
    ASSERT_TRUE(g->GetThePPI(u"24TEST"));
  }

  void Standard(const std::vector<std::string>& lines) {
    WriteFile(dir / "StandardSFR16.txt", CrLf(lines));
    defaults.ReadSFRFiles(true, dir.Folder(), dir.Folder());
  }

  // Description and page of an include-file register.
  void Sfr(const char16_t* name, const char16_t* desc, const char16_t* page) {
    int r = g->FindRegister(name);
    ASSERT_GT(r, 0) << ToUtf8(name);
    g->aSFRNames.Set(r, cSFRDesc, desc);
    g->aSFRNames.Set(r, cSFRPage, page);
  }

  // A row appended by the scan (a generic name), without address.
  void AppendSfr(const char16_t* name, const char16_t* desc, const char16_t* page) {
    g->aSFRNames.Set(g->iSFRNames, cSFRName, name);
    g->aSFRNames.Set(g->iSFRNames, cSFRDesc, desc);
    g->aSFRNames.Set(g->iSFRNames, cSFRPage, page);
    ++g->iSFRNames;
  }

  // A group of bit rows as the scan leaves it: the bits, then the open row.
  void Group(const char16_t* reg, const std::vector<Bit>& bits) {
    for (const Bit& b : bits) {
      int r = g->iBITNames++;
      g->aBITNames.Set(r, cBITRegName, reg);
      g->aBITNames.Set(r, cBITName, b.name);
      g->aBITNames.Set(r, cBITBitNum, b.num);
      g->aBITNames.Set(r, cBITDesc, b.desc);
    }
    g->aBITNames.Set(g->iBITNames++, cBITRegName, reg);
  }

  std::vector<u16> Assemble() {
    g->AssembleLines(defaults);
    return g->slInc3.Items();
  }

  std::vector<u16> AssembleAndFilter() {
    g->AssembleLines(defaults);
    g->FilterUnimplemented();
    return g->slInc3.Items();
  }

  static std::vector<u16> File(std::vector<u16> blocks) {
    blocks.insert(blocks.begin(), {u"** BITNAMES **", u""});
    return blocks;
  }

  ScratchDir dir;
  std::unique_ptr<BnfGeneration> g;
  SfrDefaults defaults;
};

// ---------------------------------------------------------- the worked example

const std::string kWorkedExample = CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)",
                                         "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "",
                                         "PIN1=\"Pin register\" 0x0210", "LAT=PIN1.0,\"Latch bit\"",
                                         "DIR=PIN1.1,\"Direction bit\"", "", "TMR2=\"Timer register 2\" 0x0220", ""});

TEST_F(WriterTest, WorkedExampleByteForByte) {
  Include({"CTL EQU 0X0200", "PIN1 EQU 0X0210", "TMR2 EQU 0X0220", "WAIT EQU 0X0230"});
  Standard({"TMR=Timer register "});
  Sfr(u"CTL", u"Control register", u"42");
  AppendSfr(u"PINx", u"Pin register", u"44");
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}, {u"MD", u"04", u"Mode bit"}, {u"RSV", u"07", u"Unimplemented bit"}});
  Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});

  std::vector<u16> assembled = Assemble();
  EXPECT_EQ(assembled, File({u"CTL=\"Control register\" 0x0200 (page 42)", u"EN=CTL.0,\"Enable bit\"",
                             u"MD=CTL.4,\"Mode bit\"", u"RSV=CTL.7,\"Unimplemented bit\"", u"",
                             u"PIN1=\"Pin register\" 0x0210", u"LAT=PIN1.0,\"Latch bit\"",
                             u"DIR=PIN1.1,\"Direction bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u""}));
  g->FilterUnimplemented();
  g->SaveBnf(dir / "P24TEST.bnf");
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf"), kWorkedExample);
}

TEST_F(WriterTest, WorkedExampleFromAScannedDatasheet) {
  Include({"CTL EQU 0X0200", "PIN1 EQU 0X0210", "TMR2 EQU 0X0220", "WAIT EQU 0X0230"});
  Standard({"TMR=Timer register "});
  WriteFile(dir / "ds.txt", CrLf({"2011 Microchip Technology Inc. DS1", "DS1-page 42",
                                  "REGISTER 1-1: CTL: Control register", "bit 7 RSV: Unimplemented bit",
                                  "bit 4 MD: Mode bit", "bit 0 EN: Enable bit", "DS1-page 44",
                                  "REGISTER 1-2: PINx: Pin register", "bit 1 DIR: Direction bit",
                                  "bit 0 LAT: Latch bit"}));
  g->fConvPDF = FromUtf8((dir / "ds.txt").string());
  g->ReadThePDF();
  AssembleAndFilter();
  g->SaveBnf(dir / "P24TEST.bnf");
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf"), kWorkedExample);
}

// ------------------------------------------------------ shapes of a register block

class BlockShapeTest;

struct ShapeCase {
  const char* name;
  std::function<void(BlockShapeTest&)> setup;
  std::vector<u16> lines;  // after the two header lines, unfiltered
};

class BlockShapeTest : public WriterTest, public ::testing::WithParamInterface<ShapeCase> {
 public:
  using WriterTest::AppendSfr;
  using WriterTest::Group;
  using WriterTest::Sfr;
  StringList& slSFR() { return g->slSFR; }
};

TEST_P(BlockShapeTest, Lines) {
  Include({"CTL EQU 0X0200", "PIN1 EQU 0X0210", "TMR2 EQU 0X0220", "WAIT EQU 0X0230"});
  Standard({"TMR=Timer register ", "PIN=Default pin ", "CTL=Default control", "GHOST=Ghost register", "WAI=Wait "});
  // every case: TMR2 and WAIT take default descriptions
  GetParam().setup(*this);
  EXPECT_EQ(Assemble(), File(GetParam().lines)) << GetParam().name;
}

using W = BlockShapeTest;

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockShapeTest,
    ::testing::Values(
        ShapeCase{"description and page",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"42");
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200 (page 42)", u"EN=CTL.0,\"Enable bit\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"description without page or bits",
                  [](W& t) { t.Sfr(u"CTL", u"Control register", u""); },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"page without description: own bits only, no default",
                  [](W& t) {
                    t.Sfr(u"CTL", u"", u"42");
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
                  },
                  {u"EN=CTL.0,\"Enable bit\"", u"", u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"page without description or bits: nothing, no generic family",
                  [](W& t) {
                    t.Sfr(u"CTL", u"", u"42");
                    t.Sfr(u"PIN1", u"", u"43");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family before the default",
                  [](W& t) {
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});
                  },
                  {u"CTL=\"Default control\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic bits first, then own bits, not merged",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});
                    t.Group(u"PIN1", {{u"ODC", u"02", u"Open drain bit"}, {u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"", u"LAT=PIN1.0,\"Latch bit\"",
                   u"ODC=PIN1.2,\"Open drain bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family not in the SFR table: bits only, still no default",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"PINX", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"LAT=PIN1.0,\"Latch bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family of only its open row and not in the SFR table: nothing, no default",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"PINX", {});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic description empty",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"\" 0x0210", u"LAT=PIN1.0,\"Latch bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic group of only its open row",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic bit 05 under the register's own name, without page",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"PE", u"05", u"Pin enable bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"PE=PIN1.5,\"Pin enable bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic row with number but no name",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"", u"03", u"Reserved"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210", u"=PIN1.3,\"Reserved\"",
                   u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"default description with own bits",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"TMR2", {{u"ON", u"15", u"Timer on bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"ON=TMR2.15,\"Timer on bit\"", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"register not in the SFR table: own bits only, no default",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.slSFR().Add(u"GHOST\u00FF0300\u00FF");
                    t.Group(u"GHOST", {{u"G", u"00", u"Ghost bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"G=GHOST.0,\"Ghost bit\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"register not in the SFR table without bits: nothing",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.slSFR().Add(u"GHOST\u00FF0300\u00FF");
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"own bit with empty number, own bit with empty name skipped",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"CTL", {{u"", u"03", u"Nameless"}, {u"N", u"", u"No number"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"N=CTL.,\"No number\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"bits ordered by number, then name; equal up to case once",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"CTL", {{u"C", u"15", u"c"},
                                     {u"EN", u"00", u"Enable"},
                                     {u"B", u"10", u"b"},
                                     {u"en", u"00", u"enable"},
                                     {u"Y", u"03", u"y"},
                                     {u"X", u"03", u"x"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable\"", u"X=CTL.3,\"x\"", u"Y=CTL.3,\"y\"",
                   u"B=CTL.10,\"b\"", u"C=CTL.15,\"c\"", u"", u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"thorn in a description cuts it",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable\u00FEbit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"nothing escaped",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Say \"hi\", a=b", u"7");
                    t.Group(u"CTL", {{u"EN", u"00", u"x=\"y\",z"}});
                  },
                  {u"CTL=\"Say \"hi\", a=b\" 0x0200 (page 7)", u"EN=CTL.0,\"x=\"y\",z\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic walk ends at the first row of another register",
                  [](W& t) {
                    t.Sfr(u"CTL", u"Control register", u"");
                    t.AppendSfr(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                    t.Group(u"TMR2", {{u"ON", u"15", u"Timer on bit"}});
                    t.Group(u"PINx", {{u"DIR", u"01", u"Direction bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"ON=TMR2.15,\"Timer on bit\"", u"", u"WAIT=\"Wait T\" 0x0230", u""}}));

TEST_F(WriterTest, RegisterWithoutAnyFallbackGivesOnlyItsBits) {
  Include({"WAIT EQU 0X0230", "IDLE EQU 0X0232"});
  Standard({"TMR=Timer register "});
  Group(u"WAIT", {{u"W", u"00", u"Wait bit"}});
  EXPECT_EQ(Assemble(), File({u"W=WAIT.0,\"Wait bit\"", u""}));
}

TEST_F(WriterTest, DefaultWithoutBitsGivesOneEmptyLine) {
  Include({"TMR2 EQU 0X0220", "TMR3 EQU 0X0222"});
  Standard({"TMR=Timer register "});
  EXPECT_EQ(Assemble(), File({u"TMR2=\"Timer register 2\" 0x0220", u"", u"TMR3=\"Timer register 3\" 0x0222", u""}));
}

TEST_F(WriterTest, GenericFamilyFoundByLetterYAndLowerCase) {
  Include({"U1MODE EQU 0X0220", "U2MODE EQU 0X0230"});
  AppendSfr(u"UyMODE", u"UART mode register", u"44");
  Group(u"UyMODE", {{u"UARTEN", u"15", u"UART enable bit"}});
  EXPECT_EQ(Assemble(), File({u"U1MODE=\"UART mode register\" 0x0220", u"UARTEN=U1MODE.15,\"UART enable bit\"", u"",
                              u"U2MODE=\"UART mode register\" 0x0230", u"UARTEN=U2MODE.15,\"UART enable bit\"", u""}));
}

TEST_F(WriterTest, EmptyRegisterListGivesTheHeaderOnly) {
  std::vector<u16> lines = AssembleAndFilter();
  EXPECT_EQ(lines, (std::vector<u16>{u"** BITNAMES **", u""}));
  g->SaveBnf(dir / "P.bnf");
  EXPECT_EQ(ReadFile(dir / "P.bnf"), "** BITNAMES **\r\n\r\n");
}

TEST_F(WriterTest, EachAssemblyStartsAfresh) {
  Include({"CTL EQU 0X0200"});
  Sfr(u"CTL", u"Control register", u"");
  std::vector<u16> first = Assemble();
  EXPECT_EQ(Assemble(), first);
  EXPECT_EQ(first, File({u"CTL=\"Control register\" 0x0200", u""}));
}

TEST_F(WriterTest, AddressIsTheListsAndPageIsWrittenUnchanged) {
  Include({"CTL EQU 0x02ab", "SR EQU 0X42"});
  Sfr(u"CTL", u"Control register", u"-1");
  Sfr(u"SR", u"Status", u"007");
  EXPECT_EQ(Assemble(), File({u"CTL=\"Control register\" 0x02ab (page -1)", u"", u"SR=\"Status\" 0x42 (page 007)", u""}));
}

// ------------------------------------------------------------- order of registers

TEST_F(WriterTest, RegistersInTheOrderOfTheList) {
  Include({"CTLZ EQU 0X0220", "CTL1 EQU 0X0200", "CTL EQU 0X0230", "CTL1S EQU 0X0204", "CTL10 EQU 0X0210",
           "CTLA EQU 0X0240", "abc EQU 0X0300", "ABD EQU 0X0304", "ABB EQU 0X0302"});
  for (const char16_t* r : {u"CTLZ", u"CTL1", u"CTL", u"CTL1S", u"CTL10", u"CTLA", u"abc", u"ABD", u"ABB"})
    Sfr(r, u"d", u"");
  EXPECT_EQ(Assemble(), File({u"ABB=\"d\" 0x0302", u"", u"abc=\"d\" 0x0300", u"", u"ABD=\"d\" 0x0304", u"",
                              u"CTL10=\"d\" 0x0210", u"", u"CTL1S=\"d\" 0x0204", u"", u"CTL1=\"d\" 0x0200", u"",
                              u"CTLA=\"d\" 0x0240", u"", u"CTL=\"d\" 0x0230", u"", u"CTLZ=\"d\" 0x0220", u""}));
}

TEST_F(WriterTest, SameNameWithTwoAddressesGivesTwoBlocks) {
  Include({"TMR1 EQU 0X0100", "TMR1 EQU 0X0102"});
  Sfr(u"TMR1", u"Timer 1", u"9");
  Group(u"TMR1", {{u"ON", u"15", u"On bit"}});
  EXPECT_EQ(Assemble(), File({u"TMR1=\"Timer 1\" 0x0100 (page 9)", u"ON=TMR1.15,\"On bit\"", u"",
                              u"TMR1=\"Timer 1\" 0x0102 (page 9)", u"ON=TMR1.15,\"On bit\"", u""}));
}

// --------------------------------------------------------------- the filter

TEST_F(WriterTest, FilterRemovesLinesMentioningUnimplementedInAnyCase) {
  for (const char16_t* l : {u"** BITNAMES **", u"", u"A=\"Unimplemented register\" 0x0100", u"B=A.0,\"unIMPLEMENTED\"",
                            u"", u"C=A.1,\"implemented\"", u"", u"UNIMPLEMENTED=A.2,\"x\""})
    g->slInc3.Add(l);
  g->FilterUnimplemented();
  EXPECT_EQ(g->slInc3.Items(), (std::vector<u16>{u"** BITNAMES **", u"", u"", u"C=A.1,\"implemented\"", u""}));
}

TEST_F(WriterTest, FilterUpperCasesOnlyLettersAToZ) {
  for (const char16_t* l :
       {u"A=R.0,\"un\u0131mplemented\"", u"B=R.1,\"UNIMPLEMENTED\u00E9\"", u"C=R.2,\"\uFF35NIMPLEMENTED\""})
    g->slInc3.Add(l);
  g->FilterUnimplemented();
  EXPECT_EQ(g->slInc3.Items(),
            (std::vector<u16>{u"A=R.0,\"un\u0131mplemented\"", u"C=R.2,\"\uFF35NIMPLEMENTED\""}));
}

TEST_F(WriterTest, RemovedRegisterLineLeavesItsBitsAndEmptyLine) {
  Include({"CTL EQU 0X0200", "SR EQU 0X0042"});
  Sfr(u"CTL", u"Unimplemented register", u"42");
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
  Sfr(u"SR", u"Status", u"");
  EXPECT_EQ(AssembleAndFilter(), File({u"EN=CTL.0,\"Enable bit\"", u"", u"SR=\"Status\" 0x0042", u""}));
}

// ------------------------------------------------------------------ the file

TEST_F(WriterTest, SavedFileIsInTheCodePageWithCrLfAndNoBom) {
  Include({"CTL EQU 0X0200"});
  Sfr(u"CTL", u"Contr\u00F4le \u20AC \u00FF", u"");
  Group(u"CTL", {{u"EN", u"00", u"\u4E2D"}});
  AssembleAndFilter();
  g->SaveBnf(dir / "out.bnf");
  EXPECT_EQ(ReadFile(dir / "out.bnf"),
            std::string("** BITNAMES **\r\n\r\nCTL=\"Contr\xF4le \x80 \xFF\" 0x0200\r\nEN=CTL.0,\"?\"\r\n\r\n"));
}

TEST_F(WriterTest, SaveReplacesAnExistingFile) {
  WriteFile(dir / "out.bnf", std::string(5000, 'x'));
  AssembleAndFilter();
  g->SaveBnf(dir / "out.bnf");
  EXPECT_EQ(ReadFile(dir / "out.bnf"), "** BITNAMES **\r\n\r\n");
}

TEST_F(WriterTest, FailedSaveLeavesTheExistingFileUntouched) {
  AssembleAndFilter();
  // the target is a folder with content: it cannot be replaced
  fs::create_directories(dir / "P24TEST.bnf");
  WriteFile(dir / "P24TEST.bnf" / "keep.txt", "keep");
  EXPECT_THROW(g->SaveBnf(dir / "P24TEST.bnf"), FileError);
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf" / "keep.txt"), "keep");
  // a read-only file system takes nothing, not even a temporary file
  if (fs::exists("/proc/version")) {
    std::string before = ReadFile("/proc/version");
    EXPECT_THROW(g->SaveBnf("/proc/version"), FileError);
    EXPECT_EQ(ReadFile("/proc/version"), before);
  }
}

TEST_F(WriterTest, SaveIntoAMissingFolderIsAFileErrorNamingTheFile) {
  AssembleAndFilter();
  fs::path p = dir / "nosuch" / "P24TEST.bnf";
  try {
    g->SaveBnf(p);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("P24TEST.bnf"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "nosuch"));
}

struct NameCase {
  const char16_t* folder;
  const char16_t* device;
  const char16_t* path;
};

class BnfFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(BnfFileNameTest, Path) {
  EXPECT_EQ(BnfGeneration::BnfFileName(GetParam().folder, GetParam().device), u16(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Cases, BnfFileNameTest,
                         ::testing::Values(NameCase{u"/out", u"24FJ64GA002", u"/out/P24FJ64GA002.bnf"},
                                           NameCase{u"/out/", u"24FJ64GA002", u"/out/P24FJ64GA002.bnf"},
                                           NameCase{u"  /my out/ \t", u"24EP256GP202", u"/my out/P24EP256GP202.bnf"},
                                           NameCase{u"", u"X", u"/PX.bnf"}));

struct ArgCase {
  const char16_t* arg;
  const char16_t* device;
};

class DeviceArgumentTest : public ::testing::TestWithParam<ArgCase> {};

TEST_P(DeviceArgumentTest, Normalised) { EXPECT_EQ(NormaliseDeviceArgument(GetParam().arg), u16(GetParam().device)); }

INSTANTIATE_TEST_SUITE_P(Cases, DeviceArgumentTest,
                         ::testing::Values(ArgCase{u"pic24fj64ga002", u"24FJ64GA002"},
                                           ArgCase{u"P24EP256GP202", u"24EP256GP202"},
                                           ArgCase{u"24EP256GP202", u"24EP256GP202"},
                                           ArgCase{u"dsPIC33EP512MU810", u"DSPIC33EP512MU810"},
                                           ArgCase{u"PICP24X", u"24X"},
                                           ArgCase{u"PPX", u"PX"},
                                           ArgCase{u"pic", u""},
                                           ArgCase{u"\u00E9x", u"\u00E9X"},
                                           ArgCase{u"p\u0131c24", u"\u0131C24"}));

}  // namespace
}  // namespace vxt
