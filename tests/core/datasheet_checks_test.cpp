// What a run says about a datasheet as a whole: one none of whose register headings
// matches a register of the device is refused unless the caller takes it all the same;
// one that never names the device, or whose text was converted in a way the scan
// cannot read, gets a note; a UTF-16 text reads as its UTF-8 twin.
#include "core/generation.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::CrLf;
using test::WriteFile;

/// A bit line as a conversion that keeps the page's columns writes it.
std::string ColumnBitLine(int bit) { return "bit " + std::to_string(bit) + "            B" + std::to_string(bit) + ": Bit"; }

class DatasheetChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "include");
    // The two registers cover both ways a heading can match: CTL by its exact name, U1MODE through
    // the family heading UxMODE. The file defines no bits, which is why a refused run's result
    // holds just the BITNAMES heading and a blank line.
    WriteFile(dir / "include" / "P24TEST1.PPI", "[REGSTART]\r\nCTL EQU 0X0200\r\nU1MODE EQU 0X0210\r\n[REGEND]\r\n");
    request.device = u"24TEST1";
    request.includeFolder = dir / "include";
    request.datasheet = dir / "datasheet.txt";
  }

  // Writes to the same path on every call, so a test can loop over several texts with one request;
  // each text has to replace the one before.
  void Datasheet(const std::vector<std::string>& lines) { WriteFile(request.datasheet, CrLf(lines)); }
  std::string Shown() const { return request.datasheet.string(); }

  /// The notes of a run that must succeed.
  std::vector<std::string> Notes() {
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A failed run therefore returns an empty list, which would satisfy IsEmpty(), but the test
    // has already been marked as failed here.
    const auto result = Generate(request);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? result->coverage.datasheetNotes : std::vector<std::string>{};
  }

  test::ScratchDir dir;
  GenerationRequest request;
};

// ------------------------------------------------------------------- refusal

struct UnmatchedCase {
  std::string name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const UnmatchedCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> lines;
  std::string message;  // after the datasheet's path
};

class UnmatchedDatasheet : public DatasheetChecks, public ::testing::WithParamInterface<UnmatchedCase> {};

TEST_P(UnmatchedDatasheet, IsRefusedWithWhatWasReadButKeepsTheRunsResult) {
  Datasheet(GetParam().lines);
  const auto result = Generate(request);
  // ASSERT, since error() is read straight after and holds nothing useful for a run that
  // succeeded.
  ASSERT_FALSE(result.ok());
  const GenerationError& e = result.error();
  EXPECT_EQ(e.kind, GenerationErrorKind::NotADatasheet);
  EXPECT_EQ(e.message, Shown() + GetParam().message);
  EXPECT_EQ(e.file, Shown());
  // Has to stop the test when empty: the next line dereferences it. The refusal still carries the
  // lines the run produced, so a caller can use them.
  ASSERT_TRUE(e.refused);
  EXPECT_EQ(e.refused->lines, (std::vector<u16>{u"** BITNAMES **", u""}));
}

// Shared by the refusal and by the note of a run that accepts the datasheet anyway. Any hint about
// the text's layout follows it.
const std::string kQuestion = ": is it the datasheet of this device, converted as plain text in reading order?";

// Headings are counted whether or not they match, so the message separates a text with none from
// one with the wrong ones. In the third case CTL and UxMODE would match, but they stand two lines
// below their headings and don't count.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnmatchedDatasheet,
    ::testing::Values(
        // An empty file is refused as empty (document_reader_test.cpp); one of blank lines is read.
        UnmatchedCase{"blank lines only", {"", "   ", "\t"},
                      ": no register heading matched a register of 24TEST1 (0 headings read)" + kQuestion},
        UnmatchedCase{"another device's registers",
                      {"PIC24TEST1", "REGISTER 1-1: OTHER: Other register", "bit 0 EN: Enable bit",
                       "REGISTER 1-2: SPIxCON: SPI control register"},
                      ": no register heading matched a register of 24TEST1 (2 headings read)" + kQuestion},
        UnmatchedCase{"headings without their names",
                      {"REGISTER 1-1:", "", "CTL: Control register", "REGISTER 1-2:", "", "UxMODE: Mode",
                       "REGISTER 1-3:", "", "CTL: Control register (continued)"},
                      ": no register heading matched a register of 24TEST1 (3 headings read)" + kQuestion +
                          " Most of its headings have no register name on their line: give the PDF itself instead."},
        UnmatchedCase{"column-laid-out", [] {
                        // The name stands on the heading's line, so this case draws the column
                        // hint and not the one about missing names.
                        std::vector<std::string> lines{"REGISTER 1-1:           OTHER: Other register"};
                        for (int bit = 15; bit >= 0; --bit) lines.push_back(ColumnBitLine(bit));
                        return lines;
                      }(),
                      ": no register heading matched a register of 24TEST1 (1 headings read)" + kQuestion +
                          " Its text looks column-laid-out: give the PDF itself instead."}),
    test::ByName());

TEST_F(DatasheetChecks, AnUnmatchedDatasheetTakenAllTheSameSaysSo) {
  Datasheet({"PIC24TEST1"});
  // Turns the refusal into a success whose note repeats the refusal's wording. The text names the
  // device, so no second note joins it.
  request.acceptUnmatched = true;
  EXPECT_THAT(Notes(), ElementsAre(Shown() + ": no register heading matched a register of 24TEST1 (0 headings read)" +
                                   kQuestion + " Written as asked."));
}

// OTHER matches nothing in either round, so one match out of two headings is enough to avoid both
// the refusal and a note.
TEST_F(DatasheetChecks, OneHeadingMatchedExactlyOrByFamilyIsEnough) {
  for (const char* heading : {"REGISTER 1-1: CTL: Control register", "REGISTER 1-1: UxMODE: Mode register"}) {
    Datasheet({"PIC24TEST1", "REGISTER 1-0: OTHER: Other register", heading});
    EXPECT_THAT(Notes(), IsEmpty()) << heading;
  }
}

// --------------------------------------------------------------------- notes

TEST_F(DatasheetChecks, ADatasheetThatNeverNamesTheDeviceGetsANote) {
  // CTL matches, so the run isn't refused and the note stands alone. 24TEST10 is the near miss: it
  // contains 24TEST1, so a plain substring search would wrongly take it as naming the device.
  Datasheet({"REGISTER 1-1: CTL: Control register", "the PIC24TEST2 and the 24TEST10 only"});
  EXPECT_THAT(Notes(), ElementsAre("datasheet '" + Shown() +
                                   "' never names 24TEST1: is it this device's datasheet? (A family reference manual "
                                   "names no device.)"));
  // The name counts with the PIC prefix as well as bare.
  for (const char* naming : {"PIC24TEST1 FAMILY", "devices 24TEST1 and 24TEST2"}) {
    Datasheet({"REGISTER 1-1: CTL: Control register", naming});
    EXPECT_THAT(Notes(), IsEmpty()) << naming;
  }
}

TEST_F(DatasheetChecks, AColumnLaidOutTextGetsANoteEvenWhenItsHeadingsMatch) {
  std::vector<std::string> lines{"PIC24TEST1", "REGISTER 1-1:           CTL: Control register"};
  // Sixteen bit lines, 15 down to 0, each with a run of blanks: the "16 of 16" in the note.
  for (int bit = 15; bit >= 0; --bit) lines.push_back(ColumnBitLine(bit));
  Datasheet(lines);
  EXPECT_THAT(Notes(), ElementsAre("datasheet '" + Shown() +
                                   "' looks column-laid-out (16 of 16 bit lines hold runs of blanks): bit names and "
                                   "descriptions may be wrong; give the PDF itself, or convert it with pdftotext -raw"));

  // The raw conversion's "bit 15 bit 8" lines and a few wide lines are no sign of it.
  lines = {"PIC24TEST1", "REGISTER 1-1: CTL: Control register", "bit 15 bit 8", "bit 7 bit 0"};
  for (int bit = 15; bit >= 0; --bit) lines.push_back("bit " + std::to_string(bit) + " B: Bit");
  // Five wide lines beside sixteen plain ones stay below the share that brings the note.
  for (int bit = 0; bit < 5; ++bit) lines.push_back(ColumnBitLine(bit));
  Datasheet(lines);
  EXPECT_THAT(Notes(), IsEmpty());
}

TEST_F(DatasheetChecks, HeadingsWhoseNamesStandElsewhereGetANote) {
  // The first heading matches CTL, which keeps the run from being refused; the other three have
  // nothing after the colon. U1MODE is a register of the device, yet its name two lines down isn't
  // picked up.
  Datasheet({"PIC24TEST1", "REGISTER 1-1: CTL: Control register", "REGISTER 1-2:", "", "U1MODE: Mode",
             "REGISTER 1-3:", "", "X: Y", "REGISTER 1-4:", "", "Z: W"});
  EXPECT_THAT(Notes(), ElementsAre("datasheet '" + Shown() +
                                   "': 3 of 4 register headings have no register name on their line, and their "
                                   "registers got no description: give the PDF itself, or convert it with "
                                   "pdftotext -raw"));
}

// ------------------------------------------------------------ text encodings

TEST_F(DatasheetChecks, Utf16TextsInEitherByteOrderReadAsTheirUtf8Twin) {
  // The en dash has a nonzero high byte (0x20 0x13), so it checks that both bytes are combined in
  // the right order; the ASCII characters have a zero there.
  const std::u16string text = u"PIC24TEST1 \u00A9\r\nREGISTER 1-1: CTL: Control \u2013 register\r\nbit 0 EN: Enable\r\n";
  WriteFile(request.datasheet, ToUtf8(text));
  const auto utf8 = Generate(request);
  ASSERT_TRUE(utf8.ok()) << utf8.error().message;
  for (const bool bigEndian : {false, true}) {
    // The byte order mark comes first: FF FE for little-endian, FE FF for big-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    WriteFile(request.datasheet, bytes);
    const auto utf16 = Generate(request);
    ASSERT_TRUE(utf16.ok()) << utf16.error().message;
    // Compares the generated lines, so the encoding must not change the output at all.
    EXPECT_EQ(utf16->lines, utf8->lines) << (bigEndian ? "big-endian" : "little-endian");
    EXPECT_THAT(utf16->coverage.datasheetNotes, IsEmpty());
  }
}

TEST_F(DatasheetChecks, TheTextAsTheScanReadsItIsUtf8WithLineFeeds) {
  // The literal is split because A is a hex digit and would otherwise extend the \xFE escape. The
  // length of 10 is explicit because the text contains zero bytes, at which a plain C string would
  // end.
  WriteFile(request.datasheet, std::string("\xFF\xFE" "A\0\r\0\n\0\xA9\0", 10));
  const auto text = DatasheetText(request);
  ASSERT_TRUE(text.ok()) << text.error().message;
  // The byte order mark is gone, CR LF has become one line feed, 00A9 has become the two bytes C2
  // A9, and the last line, which had no line end, has gained one.
  EXPECT_EQ(text.value(), "A\n\xC2\xA9\n");
}

}  // namespace
}  // namespace vxt
