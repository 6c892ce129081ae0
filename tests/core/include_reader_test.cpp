// The device include file: its name, finding it in the include folder, and the register names and
// addresses of its register section.
#include "common/errors.h"
#include "common/line_reader.h"
#include "core/include_reader.h"
#include "platform/files.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ByName;
using test::ScratchDir;
using test::WriteFile;

// Writes small include files into a scratch folder, reads them back and compares the registers and
// bits found with the expected ones. Tests of the file name and the search come first, then the
// register section, its encodings and line ends, and last the bit section. The register tests
// mostly go through the fixture's Read, which reduces the reader's result to this pair, and the
// bit tests do the same through BitsOf. Addresses are compared as text, because leading zeros,
// letter case and stray characters are part of what the reader hands back.
struct Reg {
  u16 name;
  u16 address;
  bool operator==(const Reg& o) const { return name == o.name && address == o.address; }
};

// Lets GoogleTest print a register readably when a comparison fails; the UTF-16 text has to become
// UTF-8 for the stream.
std::ostream& operator<<(std::ostream& os, const Reg& r) {
  return os << "{" << ToUtf8(r.name) << ", " << ToUtf8(r.address) << "}";
}

class IncludeReaderTest : public ::testing::Test {
 protected:
  /// Writes an include file whose register section holds the given lines (CR LF line ends).
  void Include(const std::string& file, const std::vector<std::string>& regLines) {
    // WREGX before the start marker and AFTER behind the end marker are bait: if either turns up
    // in a result, the reader has gone outside the register section.
    std::string s = ";device include file\r\nWREGX EQU 0X9999\r\n[REGSTART]\r\n";
    for (const auto& l : regLines) s += l + "\r\n";
    s += "[REGEND]\r\nAFTER EQU 0X1234\r\n[BITSTART]\r\nC EQU 0\r\n[BITEND]\r\n";
    WriteFile(dir.path() / ToPath(FromUtf8(file)), s);  // the name is UTF-8 on every system
  }

  /// The registers of a file in the scratch folder.
  std::vector<Reg> Read(const std::string& file, const Codepage& codepage = Codepage::SystemDefault()) const {
    // Keeps only name and address, so a test on registers does not depend on anything else the
    // reader returns.
    std::vector<Reg> out;
    for (const IncludeRegister& r : ReadIncludeFile(dir / file, codepage).registers) out.push_back({r.name, r.address});
    return out;
  }

  ScratchDir dir;
};

// ------------------------------------------------------------- file names

struct NameCase {
  const char* name;
  const char16_t* device;
  const char16_t* file;
};

class IncludeFileNameTest : public ::testing::TestWithParam<NameCase> {};

// The name is trimmed, upper-cased, given a leading P unless it already begins with one, and then
// ".PPI". For example "  24fj64ga002 \t" becomes "24FJ64GA002" and then "P24FJ64GA002.PPI", while
// "pic24fj64ga002" gets no second P.
TEST_P(IncludeFileNameTest, UpperCasedWithOneP) {
  EXPECT_EQ(IncludeFileName(GetParam().device), u16(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeFileNameTest,
                         ::testing::Values(NameCase{"plain", u"24FJ64GA002", u"P24FJ64GA002.PPI"},
                                           NameCase{"lower case with p", u"p24fj64ga002", u"P24FJ64GA002.PPI"},
                                           NameCase{"PIC kept", u"PIC24FJ64GA002", u"PIC24FJ64GA002.PPI"},
                                           NameCase{"pic upper-cased", u"pic24fj64ga002", u"PIC24FJ64GA002.PPI"},
                                           NameCase{"trimmed", u"  24fj64ga002 \t", u"P24FJ64GA002.PPI"},
                                           NameCase{"accented letter kept", u"33EP\u00E9x", u"P33EP\u00E9X.PPI"},
                                           NameCase{"dotless i kept", u"24\u0131x", u"P24\u0131X.PPI"}),
                         ByName());

TEST_F(IncludeReaderTest, DeviceNameFormsFindTheSameFile) {
  Include("P24FJ64GA002.PPI", {"WREG0 EQU 0X0000"});
  for (const char16_t* device : {u"24FJ64GA002", u"p24fj64ga002", u" 24fj64ga002 "})
    EXPECT_EQ(FindIncludeFile(dir.path(), device), dir / "P24FJ64GA002.PPI") << ToUtf8(device);
}

// Both files exist, so taking the PIC off the device name would find the wrong one instead of
// none.
TEST_F(IncludeReaderTest, NameBeginningWithPicIsUsedUnchanged) {
  Include("PIC24FJ64GA002.PPI", {"PICREG EQU 0X0010"});
  Include("P24FJ64GA002.PPI", {"PREG EQU 0X0020"});
  EXPECT_EQ(FindIncludeFile(dir.path(), u"PIC24FJ64GA002"), dir / "PIC24FJ64GA002.PPI");
}

TEST_F(IncludeReaderTest, FileNameMatchedWithoutRegardToLetterCase) {
  Include("p24fj64ga002.ppi", {"WREG0 EQU 0X0000"});
  const fs::path found = FindIncludeFile(dir.path(), u"24FJ64GA002");
  ASSERT_FALSE(found.empty());
  // Windows's file system finds the file under the name asked for; on Linux the name is the file's own.
  EXPECT_TRUE(fs::equivalent(found, dir / "p24fj64ga002.ppi")) << found;
}

TEST_F(IncludeReaderTest, OnlyTheLettersAToZAreMatchedWithoutRegardToCase) {
  Include("P24\u00E9.PPI", {"WREG0 EQU 0X0000"});
#ifdef _WIN32
  // Windows's file system itself ignores the case of every letter.
  EXPECT_FALSE(FindIncludeFile(dir.path(), u"24\u00C9").empty());
#else
  // The search ignores case for A to Z only, so a capital accented letter does not match the small
  // one in the file's name.
  EXPECT_TRUE(FindIncludeFile(dir.path(), u"24\u00C9").empty());
#endif
  EXPECT_EQ(FindIncludeFile(dir.path(), u"24\u00E9"), dir.path() / ToPath(u"P24\u00E9.PPI"));
}

TEST_F(IncludeReaderTest, FindIncludeFileGivesEmptyWhenThereIsNone) {
  // A blank device would be turned into "P" and then "P.PPI". With that file present, an empty
  // result shows that the blank name itself is refused.
  Include("P.PPI", {"BLANKDEV EQU 0X0000"});  // what a blank device would read if it were not refused
  fs::create_directories(dir / "P24FOLDER.PPI");
  EXPECT_TRUE(FindIncludeFile(dir.path(), u"24FJ64GA002").empty());
  EXPECT_TRUE(FindIncludeFile(dir.path(), u"   ").empty());
  EXPECT_TRUE(FindIncludeFile(dir.path(), u"").empty());
  EXPECT_TRUE(FindIncludeFile(dir.path(), u"24FOLDER").empty()) << "a folder is no include file";
  // A missing include folder gives an empty path like a missing file; an exception would fail the
  // test.
  EXPECT_TRUE(FindIncludeFile(dir / "nosuch", u"24FJ64GA002").empty());
}

// ------------------------------------------------------------ register lines

struct LineCase {
  const char* name;
  const char* line;
  // Expected result: the name with the blanks around it removed, and the address without its 0X.
  const char16_t* reg;
  const char16_t* address;
};

// Takes the parameter through WithParamInterface, because IncludeReaderTest already derives from
// ::testing::Test and TestWithParam would bring in that base a second time.
class RegisterLineTest : public IncludeReaderTest, public ::testing::WithParamInterface<LineCase> {};

// The line is split at its first EQU, in any letter case. What follows is trimmed, its first two
// characters are passed over, at most four are kept and an apostrophe among them is removed.
// Nothing checks that the address is hexadecimal.
TEST_P(RegisterLineTest, NameAndAddress) {
  Include("P24T.PPI", {GetParam().line});
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{GetParam().reg, GetParam().address}}));
}

// Order of steps matters in the odd cases. "0X1 '" gives "1 " with its blank, because trimming
// comes before the apostrophe is removed. "0X1EQU 0X2" gives "1EQU", the four characters after the
// first 0X. Without EQU, the address is characters 7 to 10 of the untrimmed line: " ; indented
// comment" gives "ente", where the trimmed line would give "nted". A semicolon marks a comment
// only in the first column.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterLineTest,
    ::testing::Values(LineCase{"plain", "WREG0 EQU 0X0000", u"WREG0", u"0000"},
                      LineCase{"tab and spaces", "WREG0\tEQU    0X0000", u"WREG0", u"0000"},
                      LineCase{"lower-case equ", "WREG0 equ 0x0000", u"WREG0", u"0000"},
                      LineCase{"tabs and spaces mixed", "WREG0 \t EQU \t\t 0X0000 \t", u"WREG0", u"0000"},
                      LineCase{"blanks around", "  WREG1   EQU   0X0002  ", u"WREG1", u"0002"},
                      LineCase{"name case kept", "wReg2 EQU 0X0004", u"wReg2", u"0004"},
                      LineCase{"address case kept", "PORTA EQU 0x00ab", u"PORTA", u"00ab"},
                      LineCase{"five digits cut to four", "BIG EQU 0X12345", u"BIG", u"1234"},
                      LineCase{"apostrophe removed", "ABC EQU 0X123'", u"ABC", u"123"},
                      LineCase{"apostrophe before a blank", "ABD EQU 0X12' ", u"ABD", u"12"},
                      LineCase{"nothing trimmed after the apostrophe", "ABE EQU 0X1 '", u"ABE", u"1 "},
                      LineCase{"comment after the address", "SPLIM EQU 0X0020 ; stack limit", u"SPLIM", u"0020"},
                      LineCase{"no address", "SHORT EQU 0X", u"SHORT", u""},
                      LineCase{"blank address", "BLANKADDR EQU 0X    ", u"BLANKADDR", u""},
                      LineCase{"no EQU: address from positions 7 to 10", "ABCDEFGHIJKL", u"ABCDEFGHIJKL", u"GHIJ"},
                      LineCase{"no EQU and short", "ABCDEF", u"ABCDEF", u""},
                      LineCase{"indented comment is a register", " ; indented comment", u"; indented comment",
                               u"ente"},
                      LineCase{"end marker in lower case", "[regend]", u"[regend]", u"d]"},
                      LineCase{"windows-1252 name", "R\xC9G EQU 0X0010", u"R\u00C9G", u"0010"},
                      LineCase{"second EQU", "A EQU 0X1EQU 0X2", u"A", u"1EQU"},
                      LineCase{"start marker again", "[REGSTART]", u"[REGSTART]", u"ART]"},
                      LineCase{"no name", " EQU 0X0042", u"", u"0042"}),
    ByName());

// The two markers follow different rules. The start marker counts in any letter case, but the end
// marker only in capitals, so "[regend]" is read as a register and the section goes on to "tail
// [REGEND] tail". A second start marker does not open the section again, which keeps AGAIN out.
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
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"WREG0", u"0000"}, {u"[regend]", u"d]"}, {u"WREG1", u"0002"}}));
}

TEST_F(IncludeReaderTest, LineFeedOnlyFileAndWindows1252Names) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\nA\xFF EQU 0X0001\nB EQU 0X0002\n[REGEND]\n");
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"A\u00FF", u"0001"}, {u"B", u"0002"}}));
}

// Byte C0 is the Cyrillic capital A in windows-1251 but an accented Latin A in windows-1252, so
// the result shows that the code page passed in was used.
TEST_F(IncludeReaderTest, ReadInTheCodePageGiven) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\n\xC0 EQU 0X0001\n[REGEND]\n");
  EXPECT_EQ(Read("P24T.PPI", Codepage::Named("windows-1251")), (std::vector<Reg>{{u"\u0410", u"0001"}}));
}

// Read as the datasheet is: UTF-8 when the bytes are UTF-8 with a character above U+007F, else the code page.
TEST_F(IncludeReaderTest, Utf8BytesAreReadAsUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    u16 register0;
  };
  // The encoding is chosen for the file as a whole. In the last case the lone E9 in a comment is
  // not valid UTF-8, so the code page applies everywhere, and the bytes C3 A9 in the register's
  // name become two characters instead of one.
  const Case cases[] = {
      {"utf-8", "[REGSTART]\nR\xC3\xA9G EQU 0X0001\n[REGEND]\n", u"R\u00E9G"},
      {"utf-8 with byte-order mark", "\xEF\xBB\xBF[REGSTART]\nR\xC3\xA9G EQU 0X0001\n[REGEND]\n", u"R\u00E9G"},
      {"utf-8 then a byte of the code page", "[REGSTART]\nR\xC3\xA9G EQU 0X0001\n; \xE9\n[REGEND]\n",
       u"R\u00C3\u00A9G"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "P24T.PPI", c.bytes);
    EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{c.register0, u"0001"}})) << c.name;
  }
}

// Old text files end lines with a carriage return alone. If that were not taken as a line end, the
// whole file would be one line and no register would be found.
TEST_F(IncludeReaderTest, LinesEndedByCarriageReturnsAlone) {
  WriteFile(dir / "P24T.PPI", "; old\r[REGSTART]\rA EQU 0X0001\rB EQU 0X0002\r[REGEND]\r");
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"A", u"0001"}, {u"B", u"0002"}}));
}

TEST_F(IncludeReaderTest, ALineLongerThan16MiBIsAnErrorNamingTheFileAndLine) {
  // One character over the limit, on the third line, which is the number the message has to give.
  WriteFile(dir / "P24T.PPI", "[REGSTART]\nA EQU 0X0001\n" + std::string(kMaxLineLength + 1, 'x') + "\n[REGEND]\n");
  try {
    Read("P24T.PPI");
    FAIL() << "no error";
  } catch (const LocatedError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "P24T.PPI").string() + ":3: line longer than 16 MiB: not an include file");
  }
}

// The list is neither sorted nor freed of repeats: CORCON at 0044 stays ahead of SR at 0042, and
// TMR1 is kept three times, even where the address is the same.
TEST_F(IncludeReaderTest, RegistersInFileOrderWithRepeatsKept) {
  Include("P24T.PPI", {"CORCON EQU 0X0044", "SR EQU 0X0042", "TMR1 EQU 0X0100", "TMR1 EQU 0X0100", "TMR1 EQU 0X0102"});
  const IncludeFile file = ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault());
  EXPECT_EQ(file.path, dir / "P24T.PPI");
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"CORCON", u"0044"},
                                                {u"SR", u"0042"},
                                                {u"TMR1", u"0100"},
                                                {u"TMR1", u"0100"},
                                                {u"TMR1", u"0102"}}));
}

TEST_F(IncludeReaderTest, MissingEndMarkerKeepsTheRowsReadToTheEndOfTheFile) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\nA EQU 0X0001\r\nB EQU 0X0002\r\n");
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"A", u"0001"}, {u"B", u"0002"}}));
}

// An end marker that comes before any start marker has no effect; the reader reaches the end of
// the file and returns an empty list.
TEST_F(IncludeReaderTest, MissingStartMarkerReadsNoRegisterAndEnds) {
  WriteFile(dir / "P24T.PPI", "A EQU 0X0001\r\nB EQU 0X0002\r\n[REGEND]\r\n");
  EXPECT_TRUE(Read("P24T.PPI").empty());
}

TEST_F(IncludeReaderTest, EmptyFile) {
  WriteFile(dir / "P24T.PPI", "");
  EXPECT_TRUE(Read("P24T.PPI").empty());
}

// The end marker is looked for before comment lines are passed over, so B is lost here. Changing
// the order of those two checks would change which registers are read.
TEST_F(IncludeReaderTest, EndMarkerInACommentClosesTheSection) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\nA EQU 0X0001\r\n; end of list [REGEND]\r\nB EQU 0X0002\r\n");
  EXPECT_EQ(Read("P24T.PPI"), (std::vector<Reg>{{u"A", u"0001"}}));
}

// ------------------------------------------------------------------ the bit section

struct Bit {
  u16 registerName;
  u16 bitName;
  int number;
  // Compares the members in turn, so register, bit name and number must all agree.
  bool operator==(const Bit&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bit& b) {
  return os << ToUtf8(b.registerName) << "." << ToUtf8(b.bitName) << "=" << b.number;
}

// Keeps the order and the repeats of the file, which the comparisons below rely on.
std::vector<Bit> BitsOf(const IncludeFile& file) {
  std::vector<Bit> out;
  for (const IncludeBit& b : file.bits) out.push_back({b.registerName, b.bitName, b.number});
  return out;
}

// SR.Z stands before the section and SR.N after it, so neither may appear. The start marker is
// accepted in small letters. A line may be indented, use tabs and carry a comment after the
// number, as " SR.IPL2\tequ   7 ; priority" gives bit 7. The repeated SR.C is kept twice.
TEST_F(IncludeReaderTest, BitSectionGivesRegisterBitNameAndNumberInFileOrder) {
  WriteFile(dir / "P24T.PPI",
            "[REGSTART]\r\nSR EQU 0X0042\r\n[REGEND]\r\nSR.Z EQU 1\r\n[bitstart]\r\nSR.DC EQU 8\r\n"
            "; comment\r\n\r\n SR.IPL2\tequ   7 ; priority\r\nSR.C EQU 0\r\nSR.C EQU 0\r\n[BITEND]\r\nSR.N EQU 3\r\n");
  const IncludeFile file = ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault());
  EXPECT_EQ(file.registers.size(), 1u);
  EXPECT_EQ(BitsOf(file), (std::vector<Bit>{{u"SR", u"DC", 8}, {u"SR", u"IPL2", 7}, {u"SR", u"C", 0}, {u"SR", u"C", 0}}));
  EXPECT_EQ(file.bitsDropped, 0);
}

struct OddBitLineCase {
  const char* name;
  const char* line;
};

// Uses the same pairing of fixture and parameter as RegisterLineTest.
class OddBitLineTest : public IncludeReaderTest, public ::testing::WithParamInterface<OddBitLineCase> {};

// The odd line stands between two good ones. Finding exactly those two shows that it is skipped
// without an error and that reading goes on after it.
TEST_P(OddBitLineTest, IsPassedOver) {
  WriteFile(dir / "P24T.PPI", std::string("[REGSTART]\r\n[REGEND]\r\n[BITSTART]\r\nA.B EQU 1\r\n") +
                                  GetParam().line + "\r\nC.D EQU 2\r\n[BITEND]\r\n");
  EXPECT_EQ(BitsOf(ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault())),
            (std::vector<Bit>{{u"A", u"B", 1}, {u"C", u"D", 2}}));
}

// A bit line needs a register and a bit name joined by a dot, with no blank inside, then EQU and a
// plain decimal number. This is stricter than the register section, which accepts lines without
// EQU. 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, and has to be
// refused rather than wrapped into some other bit number.
INSTANTIATE_TEST_SUITE_P(Cases, OddBitLineTest,
                         ::testing::Values(OddBitLineCase{"NoDot", "C EQU 0"}, OddBitLineCase{"NoEqu", "A.C 3"},
                                           OddBitLineCase{"NoRegister", ".C EQU 3"},
                                           OddBitLineCase{"NoBitName", "A. EQU 3"},
                                           OddBitLineCase{"NoNumber", "A.C EQU"},
                                           OddBitLineCase{"HexNumber", "A.C EQU 0X03"},
                                           OddBitLineCase{"NegativeNumber", "A.C EQU -3"},
                                           OddBitLineCase{"NumberTooLarge", "A.C EQU 99999999999"},
                                           OddBitLineCase{"BlankInName", "A .C EQU 3"}),
                         ByName());

// The bit section is optional, and one without an end marker runs to the end of the file, as the
// register section does.
TEST_F(IncludeReaderTest, NoBitSectionOrOneWithoutEndGivesWhatItHolds) {
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\nA EQU 0X0001\r\n[REGEND]\r\n");
  EXPECT_TRUE(ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault()).bits.empty());
  WriteFile(dir / "P24T.PPI", "[REGSTART]\r\n[REGEND]\r\n[BITSTART]\r\nA.B EQU 4\r\n");
  EXPECT_EQ(BitsOf(ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault())),
            (std::vector<Bit>{{u"A", u"B", 4}}));
}

TEST_F(IncludeReaderTest, AFullBitSectionKeepsItsFirstBitsAndCountsTheRest) {
  std::string text = "[REGSTART]\r\n[REGEND]\r\n[BITSTART]\r\n";
  // Three lines more than the section can hold, numbered from B0, so that the last name kept tells
  // where the reader stopped storing.
  for (size_t i = 0; i < IncludeFile::kBitCapacity + 3; ++i) text += "R.B" + std::to_string(i) + " EQU 1\r\n";
  WriteFile(dir / "P24T.PPI", text + "[BITEND]\r\n");
  const IncludeFile file = ReadIncludeFile(dir / "P24T.PPI", Codepage::SystemDefault());
  // Asserted because back() must not be called on an empty vector.
  ASSERT_EQ(file.bits.size(), IncludeFile::kBitCapacity);
  EXPECT_EQ(file.bits.back().bitName, u"B" + IntToText(static_cast<long long>(IncludeFile::kBitCapacity) - 1));
  // Bits over the limit are counted, not reported as an error, so a caller can tell a full list
  // from a complete one.
  EXPECT_EQ(file.bitsDropped, 3);
}

// A file that cannot be opened is an exception, unlike an empty file, which gives an empty list.
// The reason in the message differs between systems and therefore comes from a helper.
TEST_F(IncludeReaderTest, UnreadableFileIsAFileErrorNamingIt) {
  try {
    ReadIncludeFile(dir / "P24ABSENT.PPI", Codepage::SystemDefault());
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot open '" + (dir / "P24ABSENT.PPI").string() + "': " + test::MissingFileReason());
    EXPECT_EQ(e.path(), (dir / "P24ABSENT.PPI").string());
  }
}

}  // namespace
}  // namespace vxt
