// A family reference manual's section as the document of a run: pages numbered within the section, registers
// named with the placeholders i, m and n (one of them standing for a two-digit instance), headings without a
// colon after the name, and bit lines that are sentences rather than names.
#include "core/generation.h"
#include "core/include_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ScratchDir;
using test::WriteFile;

// Each test runs the whole generation over a small world in a scratch folder: an include file, a
// dictionary of descriptions and a document whose lines the test gives to Run. SetUp prepares the
// first two and the request; Run adds the document, so it may be called several times in one test.
class ReferenceManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "include");
    // The registers are picked for the headings: C1CTRL1 and C2CTRL1 for one i, C1TR01CON for i, m
    // and n together, U1EP12 for a placeholder of two digits, and T2CON with T3CON for an exact
    // heading beside a generic one.
    WriteFile(dir / "include" / "P33TEST.PPI",
              CrLf({"[REGSTART]", "SR EQU 0X0042", "C1CTRL1 EQU 0X0400", "C2CTRL1 EQU 0X0500", "C1TR01CON EQU 0X0430",
                    "U1EP0 EQU 0X04AA", "U1EP12 EQU 0X04C2", "ANSELB EQU 0X0E0E", "T2CON EQU 0X0110",
                    "T3CON EQU 0X0112", "[REGEND]"}));
    // The entry names ANSEL, not ANSELB. The rest of the register's name is put after the text,
    // and the blank before the line end matters: it gives "Analog select register B".
    WriteFile(dir / "StandardSFR16.txt", "ANSEL=Analog select register \r\n");
    // The device's name leads to its include file: 33TEST to P33TEST.PPI.
    request.device = u"33TEST";
    request.includeFolder = dir / "include";
    request.descriptionFiles.push_back({dir / "StandardSFR16.txt", false, false});
  }

  /// The run over a document of these lines.
  Expected<GenerationResult, GenerationError> Run(const std::vector<std::string>& lines) {
    request.datasheet = dir / "section.txt";
    // A second call writes over the document of the first, while the rest of the request stays as
    // it was.
    WriteFile(request.datasheet, CrLf(lines));
    return Generate(request);
  }

  ScratchDir dir;
  GenerationRequest request;
};

TEST_F(ReferenceManualTest, SectionPagesPlaceholdersAndNamesGiveTheFileTheIdeShows) {
  // Bit lines without a usable name, such as "ECAN Message byte 0" and "For Device mode:", must
  // leave no trace. IPL<2:0> at bits 7-5 becomes IPL2 at 7 down to IPL0 at 5, with "bits" turned
  // into "bit", and of two names such as T32 (T54) the first is kept.
  const auto result = Run({
      "Register 1-1: SR: CPU Status Register",  // before any page
      "bit 15-8 Not used by the Interrupt Controller",
      "(See the \"Programmer's Reference Manual\" (DS70157) for descriptions of the SR bits.)",
      "bit 7-5 IPL<2:0>: CPU Interrupt Priority Level Status bits",
      "\xC2\xA9 2009 Microchip Technology Inc. DS70214B-page 32-1",
      "Register 32-2: CiCTRL1: ECAN Control Register 1",
      "bit 15-14 Unimplemented: Read as '0'",
      "bit 13 CSIDL: Stop in Idle Mode bit",
      "bit 7-0 ECAN Message byte 0",
      "(the line after a bit line without a colon belongs to it)",
      "DS70214B-page 32-17 \xC2\xA9 2009 Microchip Technology Inc.",
      "Register 32-3: CiTRmnCON: ECAN TX/RX Buffer m Control Register",
      "bit 7 TXENm: TX/RX Buffer Selection bit",
      "Register 32-4: U1EPn: USB Endpoint n Control Register",
      "bit 0 EPSTALL: Endpoint Stall Status bit",
      "bit 1 For Device mode:",
      "REGISTER 12-1: TxCON CONTROL REGISTER(1)",
      "bit 15 TON: Timer On bit",
      "bit 3 T32 (T54): 32-bit Timer Mode Select bit",
      "REGISTER 12-2: T2CON CONTROL REGISTER",
      "bit 0 URSTIE or DETACHIE: Reset Interrupt bit",
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Registers come out by name and their bits by number. CiCTRL1 describes both C1CTRL1 and
  // C2CTRL1, but TxCON gives its bits to T3CON alone, as T2CON has a heading of its own. T2CON is
  // also the one register with a page: SR's heading stands before the first page line, and the
  // others were reached through placeholders.
  EXPECT_EQ(result->lines,
            (std::vector<u16>{u"** BITNAMES **",
                              u"",
                              u"ANSELB=\"Analog select register B\" 0x0E0E",
                              u"",
                              u"C1CTRL1=\"ECAN Control Register 1\" 0x0400",
                              u"CSIDL=C1CTRL1.13,\"Stop in Idle Mode bit\"",
                              u"",
                              u"C1TR01CON=\"ECAN TX/RX Buffer m Control Register\" 0x0430",
                              u"TXENm=C1TR01CON.7,\"TX/RX Buffer Selection bit\"",
                              u"",
                              u"C2CTRL1=\"ECAN Control Register 1\" 0x0500",
                              u"CSIDL=C2CTRL1.13,\"Stop in Idle Mode bit\"",
                              u"",
                              u"SR=\"CPU Status Register\" 0x0042",
                              u"IPL0=SR.5,\"CPU Interrupt Priority Level Status bit\"",
                              u"IPL1=SR.6,\"CPU Interrupt Priority Level Status bit\"",
                              u"IPL2=SR.7,\"CPU Interrupt Priority Level Status bit\"",
                              u"",
                              u"T2CON=\"T2CON CONTROL REGISTER\" 0x0110 (page 32-17)",
                              u"URSTIE=T2CON.0,\"Reset Interrupt bit\"",
                              u"",
                              u"T3CON=\"TxCON CONTROL REGISTER\" 0x0112",
                              u"T32=T3CON.3,\"32-bit Timer Mode Select bit\"",
                              u"TON=T3CON.15,\"Timer On bit\"",
                              u"",
                              u"U1EP0=\"USB Endpoint n Control Register\" 0x04AA",
                              u"EPSTALL=U1EP0.0,\"Endpoint Stall Status bit\"",
                              u"",
                              u"U1EP12=\"USB Endpoint n Control Register\" 0x04C2",
                              u"EPSTALL=U1EP12.0,\"Endpoint Stall Status bit\"",
                              u""}));
  // Headings are counted, not registers: these six describe eight registers, since CiCTRL1 and
  // U1EPn serve two each.
  EXPECT_EQ(result->coverage.datasheet.headingsMatched, 6);
}

TEST_F(ReferenceManualTest, AHeadingBeforeAnyPageWithoutDescriptionLeavesTheRegisterUndescribed) {
  const auto result = Run({"REGISTER 1-1: ANSELB:", "bit 3 ANSB3: Analog select bit"});
  ASSERT_TRUE(result.ok()) << result.error().message;
  // The offset 2 steps over the title line and the blank after it. The blank between ANSELB and
  // its bit is expected here, whereas a register described by the document has its bits directly
  // below.
  EXPECT_EQ(std::vector<u16>(result->lines.begin() + 2, result->lines.begin() + 6),
            (std::vector<u16>{u"ANSELB=\"Analog select register B\" 0x0E0E", u"", u"ANSB3=ANSELB.3,\"Analog select bit\"",
                              u""}));
  // The dictionary's text counts as a default, even though the document has a heading and a bit
  // for the register.
  EXPECT_EQ(result->coverage.registers[0].source, DescriptionSource::Default);
}

// Each heading is the whole document of its run, so that it alone must be enough for the text to
// count as a datasheet.
TEST_F(ReferenceManualTest, HeadingsMatchedOnlyThroughTheNewRulesAreNoRefusal) {
  for (const char* heading : {"Register 21-1: CiCTRL1: ECAN Control Register 1", "REGISTER 12-1: T2CON CONTROL REGISTER",
                              "Register 9-1: U1EPn: USB Endpoint n Control Register", "Register 1-1: ANSELy: Analog"}) {
    const auto result = Run({heading});
    EXPECT_TRUE(result.ok()) << heading << ": " << (result.ok() ? "" : result.error().message);
  }
  // Z is no placeholder and the include file has no T4CON, so neither heading matches a register
  // and the run is refused.
  const auto refused = Run({"Register 1-1: ANSELZ: Analog", "REGISTER 12-1: T4CON CONTROL REGISTER"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, GenerationErrorKind::NotADatasheet);
}

// The real section that a user brings, when it is at hand: the interrupts section of the dsPIC33F reference
// manual with the include file of a device it describes.
TEST(RealReferenceManualTest, EveryBitLineIsANameAndEveryPageASectionPage) {
  const fs::path real = VXT_SHARED_REAL;
  const fs::path section = real / "FRM-Interrupts-DS70214B.txt";
  if (!fs::exists(real / "P33FJ128MC802.PPI") || !fs::exists(section)) GTEST_SKIP() << "no real section at hand";
  GenerationRequest request;
  request.device = u"33FJ128MC802";
  request.includeFolder = real;
  request.datasheet = section;
  // The include file is read separately from the run, to have its bit names at hand for judging
  // the generated lines.
  const IncludeFile include = ReadIncludeFile(real / "P33FJ128MC802.PPI", request.codepage);
  // The expectations hold for both settings; what differs is how strictly the names are compared
  // further down.
  for (const bool includeNames : {false, true}) {
    request.takeIncludeNames = includeNames;
    const auto result = Generate(request);
    ASSERT_TRUE(result.ok()) << result.error().message;
    const std::vector<u16>& file = result->lines;
    EXPECT_NE(std::find(file.begin(), file.end(), u"SR=\"CPU STATUS Register\" 0x0042 (page 32-16)"), file.end());
    EXPECT_NE(std::find(file.begin(), file.end(), u"IPC0=\"Interrupt Priority Control Register 0\" 0x00A4 (page 32-35)"),
              file.end());
    int bitLines = 0, includeNamed = 0;
    for (const u16& line : file) {
      EXPECT_EQ(line.find(u"(page -1)"), u16::npos) << ToUtf8(line);
      const size_t equals = line.find(u'='), dot = line.find(u'.'), comma = line.find(u",\"");
      // Keeps the bit lines only. In IPL0=SR.5," the equals sign is at 4, the dot at 7 and the
      // comma at 9, which gives the name IPL0, the register SR and the number 5. A register line
      // has a quote right after the equals sign and is passed over.
      if (equals == u16::npos || line[equals + 1] == u'"' || dot == u16::npos || comma == u16::npos) continue;
      ++bitLines;
      const u16 name = line.substr(0, equals), reg = line.substr(equals + 1, dot - equals - 1);
      // A name taken from a sentence would show itself by a blank or a bracket, which this set of
      // characters leaves out.
      EXPECT_TRUE(!name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
        return IsDigit(c) || (UpperAZChar(c) >= u'A' && UpperAZChar(c) <= u'Z') || c == u'_' || c == u'/';
      })) << ToUtf8(line);
      // A number that cannot be read becomes -1, so the line finds no partner in the include file
      // instead of ending the test.
      const int number = ToInt(line.substr(dot + 1, comma - dot - 1)).value_or(-1);
      bool named = false, numbered = false;
      for (const IncludeBit& b : include.bits) {
        if (b.registerName != reg || b.number != number) continue;
        numbered = true;
        // The include file may list several names for one bit, and one that agrees is enough, so
        // an earlier hit is kept.
        named = named || UpperAZ(b.bitName) == UpperAZ(name);
      }
      if (numbered && named) ++includeNamed;
      // With the include file's names requested, a bit that it knows must carry one of them.
      // Without them the datasheet's name may differ, and agreement is merely counted.
      if (includeNames && numbered) {
        EXPECT_TRUE(named) << ToUtf8(line);
      }
    }
    // The checks in the loop would pass on a file without bit lines; these lower bounds make sure
    // that there was something to check.
    EXPECT_GT(bitLines, 250);
    EXPECT_GT(includeNamed, 250);
  }
}

}  // namespace
}  // namespace vxt
