// One generation run through its one entry point: from a device name, its include folder, a converted datasheet
// and the description files to the lines of the BitName file, what the run found, and every error that ends it.
// Then the file's place and its saving.
#include "core/bitname_writer.h"
#include "core/generation.h"
#include "platform/files.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ByName;
using test::CrLf;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// The bytes the worked example must save. Bits stand in rising bit order although the datasheet
// lists them falling: EN (bit 0) comes before MD (bit 4). Only CTL carries a page. PIN1 has none,
// though a page line stands before its heading, because its text comes from the generic heading
// PINx. WAIT is absent because nothing describes it, and the last empty string is the blank line
// that closes the TMR2 block.
const std::string kWorkedExample = CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)",
                                         "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "",
                                         "PIN1=\"Pin register\" 0x0210", "LAT=PIN1.0,\"Latch bit\"",
                                         "DIR=PIN1.1,\"Direction bit\"", "", "TMR2=\"Timer register 2\" 0x0220", ""});

// Holds a scratch folder and a request that is already valid: a device, an existing include folder
// and an empty datasheet. A test adds only the inputs it is about and then calls Generate() or
// Lines(). gtest builds a new fixture for each test, so description files added in one test do not
// reach the next.
class GenerationTest : public ::testing::Test {
 protected:
  // The include folder is made here but holds no file yet. A test must write an include file for
  // its device before the run, or Generate() ends with MissingInput.
  void SetUp() override {
    fs::create_directories(includeFolder());
    request.device = u"24TEST";
    request.includeFolder = includeFolder();
    request.datasheet = dir / "datasheet.txt";
    request.acceptUnmatched = true;  // most datasheets here describe no register; their refusal is tested apart
    // An empty datasheet is valid input, so tests that describe registers through the description
    // files alone need not write one.
    WriteFile(request.datasheet, "");
  }

  fs::path includeFolder() const { return dir / "include"; }

  /// Writes the include file P<device>.PPI with the register lines.
  void Include(const std::vector<std::string>& lines, const std::string& device = "24TEST") {
    // Registers count only between the two section marks, so the helper adds them around the given
    // lines. A second device gets a file of its own next to the first.
    WriteFile(includeFolder() / ("P" + device + ".PPI"), "[REGSTART]\r\n" + CrLf(lines) + "[REGEND]\r\n");
  }
  // Replaces the whole datasheet, so a later call in the same test leaves nothing of the earlier
  // text. The position in the list, counted from 1, is the line number that errors and unmatched
  // headings report.
  void Datasheet(const std::vector<std::string>& lines) { WriteFile(request.datasheet, CrLf(lines)); }
  // Writes the standard description file and also adds it to the request, behind the files already
  // there. The order matters, since the earlier file wins for the same key. The two flags say
  // whether the file is private and whether it is required; here it is neither.
  void Standard(const std::vector<std::string>& lines) {
    WriteFile(dir / "StandardSFR16.txt", CrLf(lines));
    request.descriptionFiles.push_back({dir / "StandardSFR16.txt", false, false});
  }

  /// The lines of a run that must succeed.
  std::vector<u16> Lines() {
    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. A failed run therefore gives an empty list, and the caller's
    // comparison fails as well.
    const auto result = Generate(request);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? result->lines : std::vector<u16>{};
  }

  // Gives each of the four registers another source: CTL has its own heading, PIN1 is covered by
  // the generic PINx, TMR2 gets its text from the standard key TMR, and WAIT has nothing. The
  // unimplemented bit 7 and the heading NOPE must leave no line in the result.
  void WorkedExample() {
    Include({"CTL EQU 0X0200", "PIN1 EQU 0X0210", "TMR2 EQU 0X0220", "WAIT EQU 0X0230"});
    Standard({"TMR=Timer register "});
    Datasheet({"2011 Microchip Technology Inc. DS1", "DS1-page 42", "REGISTER 1-1: CTL: Control register",
               "bit 7 RSV: Unimplemented bit", "bit 4 MD: Mode bit", "bit 0 EN: Enable bit", "DS1-page 44",
               "REGISTER 1-2: PINx: Pin register", "bit 1 DIR: Direction bit", "bit 0 LAT: Latch bit",
               "REGISTER 1-3: NOPE: Not in this part"});
  }

  // Holds every input and output of a test, so absolute paths differ from run to run and expected
  // messages have to be built from it.
  ScratchDir dir;
  GenerationRequest request;
};

// ------------------------------------------------------------------ a whole run

TEST_F(GenerationTest, WorkedExampleFromIncludeFileDatasheetAndStandardFile) {
  WorkedExample();
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->device, u"24TEST");
  EXPECT_EQ(result->includeFile, includeFolder() / "P24TEST.PPI");
  EXPECT_TRUE(result->warnings.empty());

  const fs::path file = BitNameFilePath(FromPath(dir.path()), result->device);
  // The save returns an error or nothing, so false means that the file was written.
  EXPECT_FALSE(SaveBitNameFile(result->lines, file, request.codepage));
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf"), kWorkedExample);

  const Coverage& c = result->coverage;
  // The coverage lists all registers in the order of the include file, also those that get no
  // line, such as WAIT. The ASSERT keeps the indexing below from reading past a shorter list.
  ASSERT_EQ(c.registers.size(), 4u);
  EXPECT_EQ(c.registers[0].source, DescriptionSource::Datasheet);
  EXPECT_EQ(c.registers[1].source, DescriptionSource::Generic);
  EXPECT_EQ(c.registers[2].source, DescriptionSource::Default);
  EXPECT_EQ(c.registers[3].source, DescriptionSource::None);
  // EN, MD, LAT and DIR. The unimplemented bit 7 of CTL is not counted.
  EXPECT_EQ(c.bitLines, 4);
  ASSERT_EQ(c.unmatchedHeadings.size(), 1u);
  // Lines of the datasheet count from 1: NOPE stands in the eleventh string that WorkedExample()
  // writes.
  EXPECT_EQ(c.unmatchedHeadings[0].line, 11);
  EXPECT_EQ(c.unmatchedHeadings[0].name, u"NOPE");
  EXPECT_EQ(c.registerRowsDropped, 0);
  EXPECT_EQ(c.bitRowsDropped, 0);
  EXPECT_EQ(c.defaultRowsDropped, 0);
}

// The request still names the standard file with "TMR=Timer register ", so the text found shows
// which source was used. With the loaded table set, TMR2 becomes "Other timer " plus the 2 left
// over after the key TMR.
TEST_F(GenerationTest, LoadedDefaultsAreUsedInsteadOfTheFiles) {
  WorkedExample();
  DefaultDescriptions defaults;
  WriteFile(dir / "Other.txt", "TMR=Other timer \r\n");
  defaults.Load(dir / "Other.txt", Codepage::SystemDefault());
  // The request holds only a pointer, so the table must stay alive until Lines() has run.
  request.defaults = &defaults;
  const std::vector<u16> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"TMR2=\"Other timer 2\" 0x0220"), lines.end());
}

// Both files have the key TMR and the first one listed wins, so the private text for it is not
// used. UCON is only in the private file and is still found; the key is the whole name there, so
// nothing is added to the text.
TEST_F(GenerationTest, StandardThenPrivateDescriptionFile) {
  Include({"TMR2 EQU 0X0220", "UCON EQU 0X0400"});
  Standard({"TMR=Timer register "});
  WriteFile(dir / "PrivateSFR16.txt", CrLf({"TMR=Private timer ", "UCON=USB Control register"}));
  request.descriptionFiles.push_back({dir / "PrivateSFR16.txt", true, false});
  request.descriptionFiles.push_back({dir / "absent.txt", true, false});  // a missing file that is not required
  EXPECT_EQ(Lines(), (std::vector<u16>{u"** BITNAMES **", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                                       u"UCON=\"USB Control register\" 0x0400", u""}));
}

// One spelling of the device as a user may type it. The name labels the case and feeds the test
// name through ByName().
struct DeviceCase {
  const char* name;
  const char16_t* given;
};

// Joins the fixture with the parameter, so the cases can use Include() and Standard() on their own
// scratch folder.
class DeviceNameFormsTest : public GenerationTest, public ::testing::WithParamInterface<DeviceCase> {};

// All spellings must lead to P24FJ64GA002.PPI and to the same device in the result. The name is
// normalised first, and the file name is then built as P, device, .PPI.
TEST_P(DeviceNameFormsTest, FindTheSameIncludeFile) {
  Include({"WREG0 EQU 0X0000"}, "24FJ64GA002");
  // A decoy whose name matches the long spelling. Were the name taken as typed, "PIC24FJ64GA002"
  // would find this file, and the register OTHER would replace WREG0.
  WriteFile(includeFolder() / "PIC24FJ64GA002.PPI", "[REGSTART]\r\nOTHER EQU 0X0000\r\n[REGEND]\r\n");
  request.device = GetParam().given;
  request.descriptionFiles.clear();
  Standard({"WREG=Working register "});
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->device, u"24FJ64GA002");
  EXPECT_EQ(result->lines, (std::vector<u16>{u"** BITNAMES **", u"", u"WREG0=\"Working register 0\" 0x0000", u""}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceNameFormsTest,
                         ::testing::Values(DeviceCase{"plain", u"24FJ64GA002"},
                                           DeviceCase{"lower case with pic", u"pic24fj64ga002"},
                                           DeviceCase{"with P", u"P24FJ64GA002"},
                                           DeviceCase{"with PIC", u"PIC24FJ64GA002"},
                                           DeviceCase{"blanks around", u" p24fj64ga002\t"}),
                         ByName());

// The device 24TEST asks for P24TEST.PPI while the file is all lower case. On a file system that
// tells case apart, opening the built name directly would not find it, so this needs a comparison
// that ignores case.
TEST_F(GenerationTest, IncludeFileNameInAnyLetterCase) {
  WriteFile(includeFolder() / "p24test.ppi", "[REGSTART]\r\nSR EQU 0X0042\r\n[REGEND]\r\n");
  Datasheet({"REGISTER 4-1: SR: CPU STATUS REGISTER"});
  EXPECT_EQ(Lines(), (std::vector<u16>{u"** BITNAMES **", u"", u"SR=\"CPU STATUS REGISTER\" 0x0042", u""}));
}

// Without the opening mark no line counts as a register, even though SR has a correct EQU line and
// a matching heading. The run still succeeds and gives the two header lines.
TEST_F(GenerationTest, IncludeFileWithoutRegisterSectionGivesTheHeaderOnly) {
  WriteFile(includeFolder() / "P24TEST.PPI", "SR EQU 0X0042\r\n[REGEND]\r\n");
  Datasheet({"REGISTER 4-1: SR: CPU STATUS REGISTER"});
  EXPECT_EQ(Lines(), (std::vector<u16>{u"** BITNAMES **", u""}));
}

// The first run fills every kind of table: registers, descriptions, a bit and a generic heading.
// The second device shares the register SHARED but has an empty datasheet, so a row kept from the
// first run would show up as a line for it.
TEST_F(GenerationTest, EachRunStartsFromEmptyTables) {
  Include({"AONLY EQU 0X0010", "SHARED EQU 0X0020"}, "24A");
  Include({"SHARED EQU 0X0020"}, "24B");
  request.device = u"24A";
  Datasheet({"REGISTER 1-1: AONLY: Only in A", "REGISTER 1-2: SHARED: Shared register", "bit 0 EN: Enable bit",
             "REGISTER 1-3: SHAREx: Generic"});
  // Two header lines, then AONLY and its blank line, then SHARED, its bit EN and a blank line: 2 +
  // 2 + 3 = 7.
  ASSERT_EQ(Lines().size(), 7u);
  request.device = u"24B";
  Datasheet({});
  EXPECT_EQ(Lines(), (std::vector<u16>{u"** BITNAMES **", u""}))
      << "no register, description, page or bit of the previous device";
}

// A repeated row is recognised by name and address together. The second row at 0x0100 is a repeat
// and gives nothing new, while the same name at 0x0102 gets a block of its own with the same
// description.
TEST_F(GenerationTest, SameNameAndAddressTwiceGivesOneBlock) {
  Include({"TMR1 EQU 0X0100", "TMR1 EQU 0X0100", "TMR1 EQU 0X0102"});
  Datasheet({"REGISTER 1-1: TMR1: Timer 1"});
  EXPECT_EQ(Lines(), (std::vector<u16>{u"** BITNAMES **", u"", u"TMR1=\"Timer 1\" 0x0100", u"",
                                       u"TMR1=\"Timer 1\" 0x0102", u""}));
}

// Include file, datasheet and description file all hold bytes above 0x7F that have to be read in
// windows-1251. Byte 0xE3 is U+0433 there, so the wrong code page would change the description of
// B.
TEST_F(GenerationTest, FilesInTheCodePageOfTheRequest) {
  request.codepage = Codepage::Named("windows-1251");
  WriteFile(includeFolder() / "P24TEST.PPI", "[REGSTART]\r\n\xC0 EQU 0X0001\r\nB EQU 0X0002\r\n[REGEND]\r\n");
  WriteFile(request.datasheet, "REGISTER 1-1: \xC0: \xE1\xE2\r\n");  // not UTF-8: read in the code page
  Standard({"B=\xE3"});
  const std::vector<u16> lines = Lines();
  EXPECT_EQ(lines, (std::vector<u16>{u"** BITNAMES **", u"", u"B=\"\u0433\" 0x0002", u""}))
      << "a name beginning with a letter above z is no heading name";
  // Writing with the same code page turns U+0433 back into the byte 0xE3, so text passes through
  // the run unchanged.
  EXPECT_EQ(BitNameFileBytes(lines, request.codepage), "** BITNAMES **\r\n\r\nB=\"\xE3\" 0x0002\r\n\r\n");
}

// The datasheet is recognised as UTF-8 although the request has another code page. The dash is
// three bytes in the datasheet and becomes the single character U+2013, then the single byte 0x96
// in the output; the accented e goes from two bytes to 0xE9.
TEST_F(GenerationTest, Utf8DatasheetWithWindows1252IncludeFile) {
  WriteFile(includeFolder() / "P24TEST.PPI", "[REGSTART]\r\nSR EQU 0X0042\r\n[REGEND]\r\n");
  WriteFile(request.datasheet, "REGISTER 4-1: SR: STATUS \xE2\x80\x93 CORE \xC3\xA9\r\n");
  const std::vector<u16> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], u"SR=\"STATUS \u2013 CORE \u00E9\" 0x0042");
  EXPECT_EQ(BitNameFileBytes(lines, request.codepage),
            "** BITNAMES **\r\n\r\nSR=\"STATUS \x96 CORE \xE9\" 0x0042\r\n\r\n");
}

// ------------------------------------------------------------------ full tables

std::vector<std::string> NumberedRegisters(int count) {
  // Builds rows with distinct names and addresses, so none is dropped as a repeat. Row i has the
  // address 2 * i: R0001 is at 0X0002 and R4096 at 0X2000. Even 4100 rows stay within four hex
  // digits, since the last address is 0X2008.
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "R%04d EQU 0X%04X", i, i * 2);
    lines.push_back(line);
  }
  return lines;
}

// The table holds 4096 registers, so of 4100 the last four are dropped. The run still succeeds and
// reports the loss both as a count and as a warning.
TEST_F(GenerationTest, RegistersPastTheFullTableAreLeftOutWithAWarning) {
  Include(NumberedRegisters(4100));
  Standard({"R=Register "});
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Two header lines, then one description line and one blank line for each register kept.
  EXPECT_EQ(result->lines.size(), 2u + 2u * 4096u);
  // The last line is the blank one, so the last register is one before it. Its description takes
  // only the first two characters, 40, of the 4096 that follows the key R.
  EXPECT_EQ(result->lines[result->lines.size() - 2], u"R4096=\"Register 40\" 0x2000");
  EXPECT_EQ(result->coverage.registerRowsDropped, 4);
  EXPECT_EQ(result->coverage.registers.size(), 4096u);
  EXPECT_EQ(result->warnings, (std::vector<std::string>{"the tables were full: 4 register(s) of the include file "
                                                        "were left out"}));
}

// The edge next to the test above: row 4096 still fits, so nothing is counted as dropped and no
// warning appears. No register has a description here, yet the coverage lists them all.
TEST_F(GenerationTest, ExactlyFullTableDropsNothing) {
  Include(NumberedRegisters(4096));
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->coverage.registers.size(), 4096u);
  EXPECT_EQ(result->coverage.registerRowsDropped, 0);
  EXPECT_TRUE(result->warnings.empty());
}

// A generic heading needs a row of its own in the register table. With 4094 numbered registers and
// the two UART ones all 4096 rows are taken, so that row is dropped and U1MODE and U2MODE get
// neither description nor bits.
TEST_F(GenerationTest, GenericHeadingOnAFullTableAppendsNothing) {
  std::vector<std::string> lines = NumberedRegisters(4094);
  lines.push_back("U1MODE EQU 0X0220");
  lines.push_back("U2MODE EQU 0X0230");
  Include(lines);
  Datasheet({"REGISTER 17-1: UxMODE: UARTx MODE REGISTER", "bit 15 UARTEN: UARTx Enable bit"});
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->lines, (std::vector<u16>{u"** BITNAMES **", u""})) << "no generic row, no bits";
  // One heading costs one row, although it matches two registers.
  EXPECT_EQ(result->coverage.registerRowsDropped, 1);
  EXPECT_TRUE(result->coverage.unmatchedHeadings.empty()) << "the heading matched; the table had no room";
}

// The description table also ends at 4096 rows: the keys K0 to K4099 make 4100 lines, and four are
// left out. The warning names the description files, so a user can tell this from a full register
// table.
TEST_F(GenerationTest, FullDescriptionTableIsNamedInTheWarning) {
  Include({"SR EQU 0X0042"});
  std::vector<std::string> standard;
  for (int i = 0; i < 4100; ++i) standard.push_back("K" + std::to_string(i) + "=d");
  Standard(standard);
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->coverage.defaultRowsDropped, 4);
  EXPECT_EQ(result->warnings,
            (std::vector<std::string>{"the tables were full: 4 line(s) of the description files were left "
                                      "out"}));
}

// ------------------------------------------------------------------ errors

class GenerationErrorTest;

// One way to make a valid request fail and the error it must give. The expected message and file
// are functions because they contain scratch paths that are known only while the test runs. The
// class is declared ahead because this struct names it, and the class in turn takes this struct as
// its parameter.
struct ErrorCase {
  const char* name;
  std::function<void(GenerationErrorTest&, GenerationRequest&)> setup;
  GenerationErrorKind kind;
  std::function<std::string(const GenerationRequest&)> message;
  // May be null, which means that the error must name no file.
  std::function<std::string(const GenerationRequest&)> file;
};

// The setup functions are not members of the class, so the protected helpers they call are made
// public here.
class GenerationErrorTest : public GenerationTest, public ::testing::WithParamInterface<ErrorCase> {
 public:
  using GenerationTest::Datasheet;
  using GenerationTest::dir;
  using GenerationTest::Include;
};

// Starts from a request that would succeed, lets the case spoil it and then compares the error.
// The setup must come before Generate(), and the message is built afterwards from the changed
// request, so it quotes the paths that were really used.
TEST_P(GenerationErrorTest, KindMessageAndFile) {
  Include({"SR EQU 0X0042"});
  Datasheet({"REGISTER 4-1: SR: CPU STATUS REGISTER"});
  GetParam().setup(*this, request);
  const auto result = Generate(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, GetParam().kind);
  EXPECT_EQ(result.error().message, GetParam().message(request));
  EXPECT_EQ(result.error().file, GetParam().file ? GetParam().file(request) : std::string());
}

using E = GenerationErrorTest;
using R = GenerationRequest;

// Messages show paths in single quotes, while the error's file field holds the bare path, as in
// the two helpers below.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
std::string DatasheetPath(const R& r) { return r.datasheet.string(); }
// The common setup adds no description file, so the one a case pushes is the first. at() throws if
// a case forgets to add one.
std::string FirstDescriptionFile(const R& r) { return r.descriptionFiles.at(0).path.string(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerationErrorTest,
    ::testing::Values(
        ErrorCase{"empty device", [](E&, R& r) { r.device = u""; }, GenerationErrorKind::InvalidDevice,
                  [](const R&) { return std::string("the device name is empty"); }, nullptr},
        ErrorCase{"blank device", [](E&, R& r) { r.device = u" \t "; }, GenerationErrorKind::InvalidDevice,
                  [](const R&) { return std::string("the device name is empty"); }, nullptr},
        ErrorCase{"device of only PIC", [](E&, R& r) { r.device = u"pic"; }, GenerationErrorKind::InvalidDevice,
                  [](const R&) { return std::string("the device name is empty"); }, nullptr},
        ErrorCase{"device with a separator", [](E&, R& r) { r.device = u"24/../X"; },
                  GenerationErrorKind::InvalidDevice,
                  [](const R&) {
                    // This name has both a separator and two dots, and the separator is the one
                    // reported. The plain ".." message needs a name without a separator, such as
                    // 24..X below.
                    return std::string("invalid device name '24/../X': it must not contain a path separator");
                  },
                  nullptr},
        ErrorCase{"device with a backslash", [](E&, R& r) { r.device = u"24\\X"; }, GenerationErrorKind::InvalidDevice,
                  [](const R&) {
                    // The backslash is refused on every platform, not only where it separates
                    // folders.
                    return std::string("invalid device name '24\\X': it must not contain a path separator");
                  },
                  nullptr},
        ErrorCase{"device with two dots", [](E&, R& r) { r.device = u"24..X"; }, GenerationErrorKind::InvalidDevice,
                  [](const R&) { return std::string("invalid device name '24..X': it must not contain \"..\""); },
                  nullptr},
        ErrorCase{"device with a control character", [](E&, R& r) { r.device = u"24\x01X"; },
                  GenerationErrorKind::InvalidDevice,
                  [](const R&) { return std::string("invalid device name: it must not contain control characters"); },
                  nullptr},
        ErrorCase{"include folder missing", [](E& t, R& r) { r.includeFolder = t.dir / "nosuch"; },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) { return "include folder " + Quoted(r.includeFolder) + " does not exist"; }, nullptr},
        ErrorCase{"include folder is a file", [](E&, R& r) { r.includeFolder = r.datasheet; },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) { return "include folder " + Quoted(r.includeFolder) + " is a file, not a folder"; },
                  nullptr},
        // The desktop program's include folder ends with a separator: it still names the file.
        ErrorCase{"include folder is a file, with a separator after it",
                  [](E&, R& r) { r.includeFolder = r.datasheet / ""; }, GenerationErrorKind::MissingInput,
                  [](const R& r) { return "include folder " + Quoted(r.includeFolder) + " is a file, not a folder"; },
                  nullptr},
        ErrorCase{"no include file", [](E&, R& r) { r.device = u"24none"; }, GenerationErrorKind::MissingInput,
                  [](const R& r) {
                    // The message shows the normalised device and the exact file name looked for,
                    // so "24none" appears in capitals.
                    return "no include file for device 24NONE: looked for P24NONE.PPI in " + Quoted(r.includeFolder);
                  },
                  nullptr},
        ErrorCase{"datasheet missing", [](E& t, R& r) { r.datasheet = t.dir / "absent.txt"; },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) { return "datasheet " + Quoted(r.datasheet) + " does not exist"; }, DatasheetPath},
        ErrorCase{"datasheet is a folder", [](E& t, R& r) { r.datasheet = t.dir.path(); },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) { return "datasheet " + Quoted(r.datasheet) + " is a folder, not a file"; },
                  DatasheetPath},
        ErrorCase{"required standard file missing",
                  [](E& t, R& r) { r.descriptionFiles.push_back({t.dir / "absent.txt", false, true}); },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) {
                    return "standard description file " + Quoted(r.descriptionFiles[0].path) + " does not exist";
                  },
                  FirstDescriptionFile},
        ErrorCase{"required private file is a folder",
                  [](E& t, R& r) { r.descriptionFiles.push_back({t.dir.path(), true, true}); },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) {
                    return "private description file " + Quoted(r.descriptionFiles[0].path) +
                           " is a folder, not a file";
                  },
                  FirstDescriptionFile},
        ErrorCase{"description file that cannot be read",
                  [](E& t, R& r) {
                    // The file is not required, but that excuses only a missing file. Something
                    // that exists under the name and cannot be read still ends the run.
                    fs::create_directories(t.dir / "StandardSFR16.txt");
                    r.descriptionFiles.push_back({t.dir / "StandardSFR16.txt", false, false});
                  },
                  GenerationErrorKind::MissingInput,
                  [](const R& r) { return "cannot read " + Quoted(r.descriptionFiles[0].path) + ": it is a folder"; },
                  FirstDescriptionFile},
        ErrorCase{"output folder missing", [](E& t, R& r) { r.outputFolder = t.dir / "out"; },
                  GenerationErrorKind::OutputFailed,
                  [](const R& r) { return "output folder " + Quoted(*r.outputFolder) + " does not exist"; },
                  nullptr},
        ErrorCase{"output folder is a file", [](E&, R& r) { r.outputFolder = r.datasheet; },
                  GenerationErrorKind::OutputFailed,
                  [](const R& r) { return "output folder " + Quoted(*r.outputFolder) + " is a file, not a folder"; },
                  nullptr},
        ErrorCase{"scan stopped by a bit field",
                  [](E& t, R&) { t.Datasheet({"REGISTER 4-1: SR: CPU STATUS REGISTER", "", "bit 7, 6: Reserved"}); },
                  GenerationErrorKind::ScanStopped,
                  [](const R& r) { return r.datasheet.string() + ":3: '''' is not a valid integer value"; },
                  DatasheetPath},
        ErrorCase{"device checked before the datasheet",
                  [](E& t, R& r) {
                    // Two inputs are wrong at once, so the error shows the order of the checks:
                    // the device name comes before any look at the datasheet.
                    r.device = u"";
                    r.datasheet = t.dir / "absent.txt";
                  },
                  GenerationErrorKind::InvalidDevice, [](const R&) { return std::string("the device name is empty"); },
                  nullptr},
        ErrorCase{"output folder checked before the datasheet",
                  [](E& t, R& r) {
                    // Again two faults: a bad output folder must be reported before the datasheet
                    // is looked at, so no scan is spent on a result that has no place to go.
                    r.outputFolder = t.dir / "out";
                    r.datasheet = t.dir / "absent.txt";
                  },
                  GenerationErrorKind::OutputFailed,
                  [](const R& r) { return "output folder " + Quoted(*r.outputFolder) + " does not exist"; },
                  nullptr}),
    ByName());

#ifndef _WIN32  // named pipes are Linux's; on Windows the file layer refuses devices and pipes (platform tests)
// Further cases for the same test. gtest needs a prefix for them that differs from the first
// instantiation's.
INSTANTIATE_TEST_SUITE_P(
    Pipes, GenerationErrorTest,
    ::testing::Values(ErrorCase{"datasheet is a pipe",
                                [](E& t, R& r) {
                                  r.datasheet = t.dir / "pipe.txt";
                                  // Nobody writes to this pipe, so a plain open for reading would
                                  // block forever. The run has to refuse it by its file type. A
                                  // failing ASSERT here leaves only the setup function, not the
                                  // test.
                                  ASSERT_EQ(::mkfifo(r.datasheet.c_str(), 0600), 0);
                                },
                                GenerationErrorKind::MissingInput,
                                [](const R& r) { return "datasheet " + Quoted(r.datasheet) + " is not a regular file"; },
                                DatasheetPath}),
    ByName());
#endif

// The line is also given as a number of its own, counted from 1, so a caller need not take it out
// of the message text.
TEST_F(GenerationTest, ScanErrorNamesTheLine) {
  Include({"SR EQU 0X0042"});
  Datasheet({"REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 7-x FOO<1:0>: d"});
  const auto result = Generate(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().line, 2);
  EXPECT_EQ(result.error().file, request.datasheet.string());
}

// Blanks at the end belong to the folder name and must not be trimmed by the check. This differs
// from BitNameFilePath(), which trims its folder text.
TEST_F(GenerationTest, TheOutputFolderIsTakenAsItIsGiven) {
#ifdef _WIN32
  // The skip macro returns from the test, so the rest is compiled on Windows but not run.
  GTEST_SKIP() << "Windows drops trailing blanks of a path's last name: both name the same folder there";
#endif
  Include({"SR EQU 0X0042"});
  request.outputFolder = dir.path();
  // The same request succeeds with the exact folder, so the failure below can only come from the
  // two added blanks.
  EXPECT_TRUE(Generate(request).ok());
  request.outputFolder = dir.path().string() + "  ";  // another folder, which does not exist
  const auto result = Generate(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "output folder '" + dir.path().string() + "  ' does not exist");
}

// ------------------------------------------------------------------ device names and the file's place

struct NormaliseCase {
  const char* name;
  const char16_t* given;
  const char16_t* device;
};

class NormaliseDeviceNameTest : public ::testing::TestWithParam<NormaliseCase> {};

// The cases fix the rules together: blanks around the name go, letters a to z become capitals,
// then a leading PIC and after it one leading P are removed. "PICP24X" loses both and gives 24X,
// while "PPX" loses one P and gives PX.
TEST_P(NormaliseDeviceNameTest, Device) { EXPECT_EQ(NormaliseDeviceName(GetParam().given), u16(GetParam().device)); }

// A prefix counts only at the very start, so dsPIC keeps its own. Letters outside a to z stay as
// they are: the accented e is not raised, and the dotless i does not complete "pic", so only the P
// goes in that case.
INSTANTIATE_TEST_SUITE_P(Cases, NormaliseDeviceNameTest,
                         ::testing::Values(NormaliseCase{"pic removed", u"pic24fj64ga002", u"24FJ64GA002"},
                                           NormaliseCase{"P removed", u"P24EP256GP202", u"24EP256GP202"},
                                           NormaliseCase{"unchanged", u"24EP256GP202", u"24EP256GP202"},
                                           NormaliseCase{"dsPIC keeps its prefix", u"dsPIC33EP512MU810",
                                                         u"DSPIC33EP512MU810"},
                                           NormaliseCase{"PIC then P", u"PICP24X", u"24X"},
                                           NormaliseCase{"one P only", u"PPX", u"PX"},
                                           NormaliseCase{"pic alone", u"pic", u""},
                                           NormaliseCase{"trimmed", u" \tp24x ", u"24X"},
                                           NormaliseCase{"accented letter kept", u"\u00E9x", u"\u00E9X"},
                                           NormaliseCase{"dotless i is no i", u"p\u0131c24", u"\u0131C24"}),
                         ByName());

// A folder as text, a device that is already normalised, and the full path expected from them.
struct PathCase {
  const char* name;
  const char16_t* folder;
  const char16_t* device;
  const char* path;
};

class BitNameFilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(BitNameFilePathTest, Path) {
  EXPECT_EQ(BitNameFilePath(GetParam().folder, GetParam().device), fs::path(GetParam().path));
}

// The folder is trimmed first and gets a separator only if it does not end with one, so "/out" and
// "/out/" give the same path. Blanks inside the name stay. An empty folder also gets the
// separator, which puts the file in the root: "/PX.bnf".
INSTANTIATE_TEST_SUITE_P(Cases, BitNameFilePathTest,
                         ::testing::Values(PathCase{"folder", u"/out", u"24FJ64GA002", "/out/P24FJ64GA002.bnf"},
                                           PathCase{"folder with separator", u"/out/", u"24FJ64GA002",
                                                    "/out/P24FJ64GA002.bnf"},
                                           PathCase{"folder trimmed", u"  /my out/ \t", u"24EP256GP202",
                                                    "/my out/P24EP256GP202.bnf"},
                                           PathCase{"empty folder", u"", u"X", "/PX.bnf"}),
                         ByName());

// ------------------------------------------------------------------ saving

TEST(SaveBitNameFileTest, WritesTheBytesAndReplacesAnExistingFile) {
  ScratchDir dir;
  // Much longer than the new content, so old bytes left behind the new text would show in the
  // comparison.
  WriteFile(dir / "P24TEST.bnf", std::string(5000, 'x'));
  EXPECT_FALSE(SaveBitNameFile({u"** BITNAMES **", u"", u"A=\"\u00FF\" 0x0001"}, dir / "P24TEST.bnf",
                               Codepage::SystemDefault()));
  // Each line ends with CR LF, the last one too, and U+00FF becomes the single byte 0xFF.
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf"), "** BITNAMES **\r\n\r\nA=\"\xFF\" 0x0001\r\n");
  // The name check and the count together prove that the folder holds the target and nothing else.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "P24TEST.bnf") << "a temporary file was left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A save does not create folders: the missing parent is an error and is still missing afterwards.
// The reason in the message is the system's own text, so the expected wording comes from a helper.
TEST(SaveBitNameFileTest, MissingFolderIsAnOutputErrorNamingTheFile) {
  ScratchDir dir;
  const fs::path file = dir / "nosuch" / "P24TEST.bnf";
  const auto error = SaveBitNameFile({u"** BITNAMES **"}, file, Codepage::SystemDefault());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, GenerationErrorKind::OutputFailed);
  EXPECT_EQ(error->message, "cannot create '" + file.string() + "': " + test::MissingFolderReason());
  EXPECT_EQ(error->file, file.string());
  EXPECT_FALSE(fs::exists(dir / "nosuch"));
}

TEST(SaveBitNameFileTest, FailedSaveLeavesWhatWasThere) {
  ScratchDir dir;
  // The target is a folder with content: it cannot be replaced.
  fs::create_directories(dir / "P24TEST.bnf");
  WriteFile(dir / "P24TEST.bnf" / "keep.txt", "keep");
  const auto error = SaveBitNameFile({u"** BITNAMES **"}, dir / "P24TEST.bnf", Codepage::SystemDefault());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, GenerationErrorKind::OutputFailed);
  // The content must survive, so a failing save may not clear the target out of its way first.
  EXPECT_EQ(ReadFile(dir / "P24TEST.bnf" / "keep.txt"), "keep");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // The one entry is the folder that was there before. A leftover next to it would make two.
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

#ifndef _WIN32  // Windows has no file size limit of a process
// Makes a write fail partway, as on a full disk, and checks that the earlier file stays whole.
// That holds only if the new bytes do not go into the existing file before the write has
// succeeded.
TEST(SaveBitNameFileTest, WritePastTheFileSizeLimitKeepsTheEarlierFile) {
  ScratchDir dir;
  const fs::path bnf = dir / "P24TEST.bnf";
  WriteFile(bnf, "earlier file\r\n");
  std::vector<u16> lines{u"** BITNAMES **"};
  // Every line takes at least 33 bytes with its CR LF, so 2000 of them come to over 66,000 bytes,
  // far past the limit of 4096.
  for (int i = 0; i < 2000; ++i) lines.push_back(u"B" + IntToText(i) + u"=REG.0,\"A bit of a long file\"");

  // The limit stops the write at 4 KiB; the signal it sends is ignored, so the write fails with EFBIG.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // The copy keeps the hard limit and lowers only the soft one. A process without privileges can
  // raise its soft limit again up to the hard one, but could not undo a lowered hard limit.
  rlimit limited = before;
  limited.rlim_cur = 4096;
  // By default this signal ends the process, so it has to be ignored before the limit is lowered.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The limit holds for the whole process, including any file the test runner writes. Only the
  // save runs under it, and the limit and the signal handler are put back before the result is
  // checked.
  const auto error = SaveBitNameFile(lines, bnf, Codepage::SystemDefault());
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_TRUE(error) << "the write past the limit was taken for a success";
  // The reason is the system's text for EFBIG.
  EXPECT_EQ(error->message, "cannot write '" + bnf.string() + "': File too large");
  EXPECT_EQ(ReadFile(bnf), "earlier file\r\n");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "P24TEST.bnf") << "a temporary file was left behind";
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  // Under the old limit again, the same save goes through.
  EXPECT_FALSE(SaveBitNameFile(lines, bnf, Codepage::SystemDefault()));
  // More than the earlier limit allowed, so the failure above came from the limit and not from the
  // lines.
  EXPECT_GT(fs::file_size(bnf), 4096u);
}
#endif

}  // namespace
}  // namespace vxt
