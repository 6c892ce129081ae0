// The include file's own bit names in a run: the bit lines held against them (names that differ, bits that no
// line gives), on request the bits that no datasheet line gives written into each register's block, and on
// request the include file's names taken by the bit lines that name their bits otherwise.
#include "core/generation.h"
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

// The section order sets the order of the blocks in the written file. GONE, which the bit section
// names, is left out here on purpose, so its bit belongs to a register that can have no block.
const std::vector<std::string> kRegisters{"[REGSTART]",      "CTL EQU 0X0200",  "PIN1 EQU 0X0210",
                                          "STAT EQU 0X0220", "WAIT EQU 0X0230", "[REGEND]"};

/// Every shape of block: CTL described with its bits, PIN1 through the family PINx, STAT without any
/// description, WAIT with a default description.
const std::vector<std::string> kBitSection{"[BITSTART]",       "CTL.EN EQU 0",    "CTL.GO EQU 2",
                                           "CTL.MD EQU 4",     "PIN1.LAT EQU 0",  "PIN1.DIR EQU 1",
                                           "PIN1.PULL EQU 3",  "STAT.BUSY EQU 15", "STAT.ERR EQU 3",
                                           "WAIT.WS0 EQU 0",   "GONE.X EQU 1",    "[BITEND]"};

// Bits run from high to low here, while the written block lists them upwards: bit 4 MODE is read
// first but stands after EN. Bit 4 is MODE here and MD in the include file, which makes the one
// misnamed bit; GO at 2 and PULL at 3 have no line at all.
const std::vector<std::string> kDatasheet{
    "2011 Microchip Technology Inc. DS1", "DS1-page 42",        "REGISTER 1-1: CTL: Control register",
    "bit 4 MODE: Mode bit",               "bit 0 EN: Enable bit", "DS1-page 44",
    "REGISTER 1-2: PINx: Pin register",   "bit 1 DIR: Direction bit", "bit 0 LAT: Latch bit"};

// Each test starts from the same small set of input files on disk and a request that points at
// them. A test then rewrites a file or sets an option in the request, and Run reads everything
// anew, so changes must come before the call to Run.
class IncludeBitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "include");
    // The name must stay in step with P24TEST.PPI, the file that Include writes: it is the device
    // name with a P in front.
    request.device = u"24TEST";
    request.includeFolder = dir / "include";
    request.datasheet = dir / "datasheet.txt";
    WriteFile(request.datasheet, CrLf(kDatasheet));
    // The only source of a description for WAIT, which the datasheet does not mention. Without it
    // WAIT would be a second register like STAT, and no test would cover the block with a default
    // description.
    WriteFile(dir / "StandardSFR16.txt", "WAIT=Wait state register\r\n");
    request.descriptionFiles.push_back({dir / "StandardSFR16.txt", false, false});
    Include(true);
  }

  // Writes the whole include file again, so a later call replaces the one from SetUp. Without bits
  // the file ends after [REGEND] and has no bit section, not an empty one.
  void Include(bool withBits) {
    std::vector<std::string> lines = kRegisters;
    if (withBits) lines.insert(lines.end(), kBitSection.begin(), kBitSection.end());
    WriteFile(dir / "include" / "P24TEST.PPI", CrLf(lines));
  }

  // A failed generation is recorded as a test failure with its message and gives an empty result,
  // so that the caller never asks for the value of a failed one.
  GenerationResult Run() {
    const auto result = Generate(request);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? result.value() : GenerationResult{};
  }

  ScratchDir dir;
  GenerationRequest request;
};

// The file expected when no option is set. STAT is absent because it has neither a description nor
// a datasheet bit line; PIN1 shows the texts of the family PINx under its own name. A block ends
// with an empty line.
const std::vector<u16> kPlainFile{u"** BITNAMES **",
                                  u"",
                                  u"CTL=\"Control register\" 0x0200 (page 42)",
                                  u"EN=CTL.0,\"Enable bit\"",
                                  u"MODE=CTL.4,\"Mode bit\"",
                                  u"",
                                  u"PIN1=\"Pin register\" 0x0210",
                                  u"LAT=PIN1.0,\"Latch bit\"",
                                  u"DIR=PIN1.1,\"Direction bit\"",
                                  u"",
                                  u"WAIT=\"Wait state register\" 0x0230",
                                  u""};

// Both options keep their defaults here, so the include file's bits may feed the cross-check but
// must not change a written line. The second run, without the bit section, has to give the same
// text as the first.
TEST_F(IncludeBitsTest, TheBitSectionChangesNothingWritten) {
  EXPECT_EQ(Run().lines, kPlainFile);
  Include(false);
  EXPECT_EQ(Run().lines, kPlainFile);
}

TEST_F(IncludeBitsTest, BitLinesAreHeldAgainstTheIncludeFile) {
  const BitCrossCheck check = Run().coverage.bitCheck;
  // Counts every line of the bit section, GONE.X among them although no such register is declared.
  // The counts must add up: 3 given by the datasheet, 0 added and 7 missing make 10.
  EXPECT_EQ(check.includeBits, 10);
  EXPECT_EQ(check.givenByDatasheet, 3);  // CTL.EN, PIN1.LAT, PIN1.DIR
  EXPECT_EQ(check.addedFromInclude, 0);

  ASSERT_EQ(check.misnamed.size(), 1u);
  EXPECT_EQ(check.misnamed[0].registerName, u"CTL");
  EXPECT_EQ(check.misnamed[0].bitName, u"MODE");
  EXPECT_EQ(check.misnamed[0].number, 4);
  // A list, since an include file may give one bit number several names, as CTL.DA and CTL.D_A do
  // further down.
  EXPECT_EQ(check.misnamed[0].includeNames, std::vector<u16>{u"MD"});

  // By register in the order of the file, then the registers that have no block.
  ASSERT_EQ(check.missing.size(), 5u);
  EXPECT_EQ(check.missing[0].registerName, u"CTL");
  // MD is missing although the datasheet describes bit 4: a line under another name does not give
  // the include file's bit, so it counts both here and under misnamed.
  EXPECT_EQ(check.missing[0].bitNames, (std::vector<u16>{u"GO", u"MD"}));
  EXPECT_EQ(check.missing[1].bitNames, std::vector<u16>{u"PULL"});
  // Within a register the missing names keep the order of the include file, BUSY at 15 before ERR
  // at 3. The written lines are sorted by number instead, as the next test shows.
  EXPECT_EQ(check.missing[2].bitNames, (std::vector<u16>{u"BUSY", u"ERR"}));
  EXPECT_EQ(check.missing[3].bitNames, std::vector<u16>{u"WS0"});
  EXPECT_EQ(check.missing[4].registerName, u"GONE");
  EXPECT_EQ(check.MissingCount(), 7);
}

TEST_F(IncludeBitsTest, AddedBitsGoAmongTheOwnBitLinesOfEveryShapeOfBlock) {
  request.addIncludeBits = true;
  const GenerationResult result = Run();
  // An added bit has an empty description and is sorted in by number. At bit 4 MD joins MODE and
  // does not replace it. STAT now gets a block of bit lines alone, with no head line for want of a
  // description, and in the block of WAIT an empty line stands between the default description and
  // the bit.
  EXPECT_EQ(result.lines, (std::vector<u16>{u"** BITNAMES **",
                                            u"",
                                            u"CTL=\"Control register\" 0x0200 (page 42)",
                                            u"EN=CTL.0,\"Enable bit\"",
                                            u"GO=CTL.2,\"\"",
                                            u"MD=CTL.4,\"\"",
                                            u"MODE=CTL.4,\"Mode bit\"",
                                            u"",
                                            u"PIN1=\"Pin register\" 0x0210",
                                            u"LAT=PIN1.0,\"Latch bit\"",
                                            u"DIR=PIN1.1,\"Direction bit\"",
                                            u"PULL=PIN1.3,\"\"",
                                            u"",
                                            u"ERR=STAT.3,\"\"",
                                            u"BUSY=STAT.15,\"\"",
                                            u"",
                                            u"WAIT=\"Wait state register\" 0x0230",
                                            u"",
                                            u"WS0=WAIT.0,\"\"",
                                            u""}));
  const BitCrossCheck& check = result.coverage.bitCheck;
  EXPECT_EQ(check.givenByDatasheet, 3);
  // GO, MD, PULL, ERR, BUSY and WS0. With the 3 given and the 1 still missing this again makes the
  // 10 bits of the include file.
  EXPECT_EQ(check.addedFromInclude, 6);
  ASSERT_EQ(check.missing.size(), 1u);  // only the register that has no block
  EXPECT_EQ(check.missing[0].registerName, u"GONE");
}

TEST_F(IncludeBitsTest, ABitGivenInAnotherLetterCaseIsNotAddedAgain) {
  WriteFile(request.datasheet, CrLf({"REGISTER 1-1: STAT: Status register", "bit 15 Busy: Busy flag"}));
  request.addIncludeBits = true;
  const GenerationResult result = Run();
  // Searched for by its head line, because CTL and PIN1 come before it with their added bits and
  // the place of the block is not fixed.
  const auto stat = std::find(result.lines.begin(), result.lines.end(), u"STAT=\"Status register\" 0x0220");
  ASSERT_NE(stat, result.lines.end());
  // Four lines: the head, two bits and the closing empty line. The empty line right after Busy
  // proves that no BUSY follows it, and the datasheet's spelling is the one kept.
  EXPECT_EQ(std::vector<u16>(stat, stat + 4),
            (std::vector<u16>{u"STAT=\"Status register\" 0x0220", u"ERR=STAT.3,\"\"",
                              u"Busy=STAT.15,\"Busy flag\"", u""}));
  EXPECT_TRUE(result.coverage.bitCheck.misnamed.empty());
}

TEST_F(IncludeBitsTest, NamesThatDifferOnlyInLetterCaseAreOneBit) {
  // The include file lists bits 3 and 4 twice, in two letter cases; bit 5 has the name of bit 4 in a third.
  WriteFile(dir / "include" / "P24TEST.PPI",
            CrLf({"[REGSTART]", "STAT EQU 0X0220", "[REGEND]", "[BITSTART]", "STAT.ERR EQU 3", "STAT.err EQU 3",
                  "STAT.OVF EQU 4", "STAT.ovf EQU 4", "STAT.Ovf EQU 5", "[BITEND]"}));
  WriteFile(request.datasheet, CrLf({"REGISTER 1-1: STAT: Status register", "bit 3 eRr: Error flag"}));
  for (const bool add : {false, true}) {
    SCOPED_TRACE(add ? "the include bits added" : "checked only");
    request.addIncludeBits = add;
    const GenerationResult result = Run();
    const std::vector<u16> written{u"STAT=\"Status register\" 0x0220", u"eRr=STAT.3,\"Error flag\""};
    // OVF and ovf share number 4 and become one line, spelled as the first one listed. Ovf has
    // number 5, so it is a bit of its own: names are merged only within the same number.
    const std::vector<u16> added{u"OVF=STAT.4,\"\"", u"Ovf=STAT.5,\"\""};
    std::vector<u16> block = written;
    if (add) block.insert(block.end(), added.begin(), added.end());
    block.emplace_back();
    // STAT is the only register declared, so all that follows the title and its empty line is this
    // one block.
    EXPECT_EQ(std::vector<u16>(result.lines.begin() + 2, result.lines.end()), block);
    const BitCrossCheck& check = result.coverage.bitCheck;
    // Lines of the bit section, not merged bits: both spellings of bit 3 and of bit 4 count. Hence
    // 2 given plus 3 added or missing make 5 in either pass.
    EXPECT_EQ(check.includeBits, 5);
    EXPECT_EQ(check.givenByDatasheet, 2);  // ERR and err are the datasheet's eRr
    EXPECT_TRUE(check.misnamed.empty());
    EXPECT_EQ(check.addedFromInclude, add ? 3 : 0);  // OVF and ovf by the one line added for both
    if (add) {
      EXPECT_TRUE(check.missing.empty());
    } else {
      ASSERT_EQ(check.missing.size(), 1u);
      EXPECT_EQ(check.missing[0].bitNames, (std::vector<u16>{u"OVF", u"ovf", u"Ovf"}));
    }
  }
}

// The option is set but has nothing to work on, so the file must equal the plain one, with MODE
// still under the datasheet's name.
TEST_F(IncludeBitsTest, AnIncludeFileWithoutBitsChecksAndAddsNothing) {
  Include(false);
  request.addIncludeBits = true;
  const GenerationResult result = Run();
  EXPECT_EQ(result.lines, kPlainFile);
  EXPECT_EQ(result.coverage.bitCheck.includeBits, 0);
  EXPECT_TRUE(result.coverage.bitCheck.missing.empty());
}

/// A device whose datasheet names its bits otherwise than its include file: CTL with its own bits, PIN1 and PIN2
/// through the family PINx (only PIN1 has bits in the include file).
const std::vector<std::string> kNamedInclude{
    "[REGSTART]",      "CTL EQU 0X0200",  "PIN1 EQU 0X0210", "PIN2 EQU 0X0212", "[REGEND]",
    "[BITSTART]",      "CTL.EN EQU 0",    "CTL.DA EQU 1",    "CTL.D_A EQU 1",   "CTL.RSV EQU 3",
    "CTL.MD EQU 4",    "CTL.IPL0 EQU 5",  "CTL.IPL_0 EQU 5", "CTL.IPL1 EQU 6",  "CTL.IPL2 EQU 7",
    "CTL.BUSY EQU 8",  "PIN1.LAT1 EQU 0", "[BITEND]"};
// No page lines here, so the expected head lines carry no page. The field IPL2<2:0> covers bits 7
// to 5 and is split into one line for each bit, its description turned from "Priority bits" into
// "Priority bit".
const std::vector<std::string> kNamedDatasheet{
    "REGISTER 1-1: CTL: Control register",
    "bit 8 Busy: Busy flag",              // the include file's name in another letter case
    "bit 7-5 IPL2<2:0>: Priority bits",   // IPL20, IPL21, IPL22
    "bit 4 MODE: Mode bit",               // becomes MD, which the next line already is
    "bit 4 MD: Mode bit again",
    "bit 3 Unimplemented: Read as '0'",   // removed by the filter, RSV or not
    "bit 2 XX: Extra bit",                // a bit number the include file does not name
    "bit 1 D/A: Data or address bit",     // DA is listed first, D_A is D/A
    "bit 0 ENABLE: Enable bit",
    "REGISTER 1-2: PINx: Pin register",
    "bit 0 LAT: Latch bit"};

class IncludeNamesTest : public IncludeBitsTest {
 protected:
  void SetUp() override {
    // Must run first: it creates the folder and fills the request, and it writes its own include
    // file and datasheet, which the next lines replace. Called last, it would put the base files
    // back.
    IncludeBitsTest::SetUp();
    WriteFile(dir / "include" / "P24TEST.PPI", CrLf(kNamedInclude));
    WriteFile(request.datasheet, CrLf(kNamedDatasheet));
    request.takeIncludeNames = true;
  }
};

TEST_F(IncludeNamesTest, BitLinesTakeTheIncludeFilesNamesAndKeepTheirDescriptions) {
  const GenerationResult result = Run();
  // At bit 1 the line D/A takes D_A, the closer match, though DA is listed first. Busy differs
  // only in letter case and XX has no include name at bit 2, so both stay. Of the two lines for
  // bit 4 the one that was MD already survives, with its description. PIN2 keeps LAT because the
  // include file's bits name PIN1 only.
  EXPECT_EQ(result.lines, (std::vector<u16>{u"** BITNAMES **",
                                            u"",
                                            u"CTL=\"Control register\" 0x0200",
                                            u"EN=CTL.0,\"Enable bit\"",
                                            u"D_A=CTL.1,\"Data or address bit\"",
                                            u"XX=CTL.2,\"Extra bit\"",
                                            u"MD=CTL.4,\"Mode bit again\"",
                                            u"IPL0=CTL.5,\"Priority bit\"",
                                            u"IPL1=CTL.6,\"Priority bit\"",
                                            u"IPL2=CTL.7,\"Priority bit\"",
                                            u"Busy=CTL.8,\"Busy flag\"",
                                            u"",
                                            u"PIN1=\"Pin register\" 0x0210",
                                            u"LAT1=PIN1.0,\"Latch bit\"",
                                            u"",
                                            u"PIN2=\"Pin register\" 0x0212",
                                            u"LAT=PIN2.0,\"Latch bit\"",
                                            u""}));
  EXPECT_EQ(result.coverage.bitLines, 10);  // the Unimplemented line is none of them
}

TEST_F(IncludeNamesTest, TheCrossCheckListsTheRenamedBitsInFileOrderAndNoLongerCallsThemMisnamed) {
  const BitCrossCheck check = Run().coverage.bitCheck;
  EXPECT_TRUE(check.namesTaken);
  // A local copy with a defaulted comparison, so that one check covers the content, the order and
  // the number of the renamed bits.
  struct Renamed {
    std::u16string registerName;
    int number;
    std::u16string datasheetName, includeName;
    bool operator==(const Renamed&) const = default;
  };
  std::vector<Renamed> renamed;
  for (const RenamedBit& b : check.renamed)
    renamed.push_back({b.registerName, b.number, b.datasheetName, b.includeName});
  // MODE, which became a repeat of MD, is no line of the file and so is not listed.
  EXPECT_EQ(renamed, (std::vector<Renamed>{{u"CTL", 0, u"ENABLE", u"EN"},
                                           {u"CTL", 1, u"D/A", u"D_A"},
                                           {u"CTL", 5, u"IPL20", u"IPL0"},
                                           {u"CTL", 6, u"IPL21", u"IPL1"},
                                           {u"CTL", 7, u"IPL22", u"IPL2"},
                                           {u"PIN1", 0, u"LAT", u"LAT1"}}));
  // XX is not counted as misnamed: a bit number without any name in the include file has nothing
  // to differ from.
  EXPECT_TRUE(check.misnamed.empty());
  EXPECT_EQ(check.givenByDatasheet, 8);
  ASSERT_EQ(check.missing.size(), 1u);
  // One line gives one name, so the second names of bits 1 and 5 stay missing. With the 8 given,
  // these 3 make up the 11 bits of the include file.
  EXPECT_EQ(check.missing[0].bitNames, (std::vector<u16>{u"DA", u"RSV", u"IPL_0"}));
}

TEST_F(IncludeNamesTest, WithTheIncludeBitsEveryIncludeBitIsWrittenOnceUnderItsName) {
  request.addIncludeBits = true;
  const GenerationResult result = Run();
  // The renamed lines keep their places and descriptions; the bits that no line gives (DA, RSV, IPL_0: the
  // Unimplemented line gives none) come with an empty one, sorted in.
  EXPECT_EQ(result.lines, (std::vector<u16>{u"** BITNAMES **",
                                            u"",
                                            u"CTL=\"Control register\" 0x0200",
                                            u"EN=CTL.0,\"Enable bit\"",
                                            u"D_A=CTL.1,\"Data or address bit\"",
                                            u"DA=CTL.1,\"\"",
                                            u"XX=CTL.2,\"Extra bit\"",
                                            u"RSV=CTL.3,\"\"",
                                            u"MD=CTL.4,\"Mode bit again\"",
                                            u"IPL_0=CTL.5,\"\"",
                                            u"IPL0=CTL.5,\"Priority bit\"",
                                            u"IPL1=CTL.6,\"Priority bit\"",
                                            u"IPL2=CTL.7,\"Priority bit\"",
                                            u"Busy=CTL.8,\"Busy flag\"",
                                            u"",
                                            u"PIN1=\"Pin register\" 0x0210",
                                            u"LAT1=PIN1.0,\"Latch bit\"",
                                            u"",
                                            u"PIN2=\"Pin register\" 0x0212",
                                            u"LAT=PIN2.0,\"Latch bit\"",
                                            u""}));
  EXPECT_EQ(result.coverage.bitCheck.givenByDatasheet, 8);
  // The same three bits that the run without this option lists as missing.
  EXPECT_EQ(result.coverage.bitCheck.addedFromInclude, 3);
  EXPECT_TRUE(result.coverage.bitCheck.missing.empty());
}

TEST_F(IncludeNamesTest, WithoutTheOptionTheLinesKeepTheDatasheetsNames) {
  // Undoes what SetUp switched on; the files stay the same, so any difference comes from the
  // option alone.
  request.takeIncludeNames = false;
  const GenerationResult result = Run();
  for (const char16_t* line : {u"ENABLE=CTL.0,\"Enable bit\"", u"D/A=CTL.1,\"Data or address bit\"",
                               u"MODE=CTL.4,\"Mode bit\"", u"IPL20=CTL.5,\"Priority bit\"",
                               u"LAT=PIN1.0,\"Latch bit\""})
    EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), line), result.lines.end()) << ToUtf8(line);
  EXPECT_FALSE(result.coverage.bitCheck.namesTaken);
  EXPECT_TRUE(result.coverage.bitCheck.renamed.empty());
  // ENABLE, D/A, MODE, the three IPL2x bits and LAT of PIN1. Busy, the MD line, XX and LAT of PIN2
  // do not count, as they match the include file's name or have none to match.
  EXPECT_EQ(result.coverage.bitCheck.misnamed.size(), 7u);
}

}  // namespace
}  // namespace vxt
