// Reading a text line by line: where lines end, carriage returns, the decoding chosen by one look at the
// bytes (UTF-8 or the code page), and the line numbers.
#include "common/line_reader.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::AllLines;
using test::ByName;
using test::BytesSource;

// Feeds byte strings to LineReader and compares the UTF-16 lines it gives back, along with the
// TextFormat that DetectTextFormat chooses for such bytes. LinesOf drains a reader over a fresh
// source; with the default format it reads in the code page and ends lines at line feeds. The
// table tests for detection hand the result of Detected on to LinesOf, so a row checks both the
// choice and its effect on the lines. Where one source serves both steps, detection runs first and
// the source then moves into the reader.
std::vector<u16> LinesOf(const std::string& bytes, TextFormat format = {}) {
  LineReader reader(std::make_unique<BytesSource>(bytes), format, Codepage::SystemDefault());
  return AllLines(reader);
}

// Blocks of seven bytes make detection carry a character over a block end: in
// "caf\xC3\xA9\n\xE2\x80\x93\n" the first block stops after \xE2, and the other two bytes of the
// dash come with the next one.
TextFormat Detected(const std::string& bytes) {
  BytesSource source(bytes, 7);
  return DetectTextFormat(source);
}

// ----------------------------------------------------------------- line ends

struct LinesCase {
  const char* name;
  std::string bytes;
  // An empty vector means that no line is returned at all, which differs from one empty line,
  // {u""}.
  std::vector<u16> lines;
};

class LineEndsTest : public ::testing::TestWithParam<LinesCase> {};

// No detection runs here, so the default format applies even to bytes that are valid UTF-8:
// \xC3\xA9 comes out as two characters.
TEST_P(LineEndsTest, SplitsAtLineFeedWithoutCarriageReturns) { EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines); }

// A line feed ends a line and does not start another, so "a\nb\n" gives two lines, not three.
// Bytes after the last line feed still form a line, even a lone "\r", which is empty once the
// carriage return is dropped. The high-byte rows expect the system default to decode as
// windows-1252, for example \x80 to U+20AC. The row with a NUL passes the length 4, since the
// literal alone would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndsTest,
    ::testing::Values(LinesCase{"lf", "a\nb\n", {u"a", u"b"}},
                      LinesCase{"crlf", "a\r\nb\r\n", {u"a", u"b"}},
                      LinesCase{"last line without lf", "a\r\nb", {u"a", u"b"}},
                      LinesCase{"last line ending in cr", "a\r\nb\r", {u"a", u"b"}},
                      LinesCase{"empty lines kept", "a\r\n\r\n\nb\n", {u"a", u"", u"", u"b"}},
                      LinesCase{"lf alone is one empty line", "\n", {u""}},
                      LinesCase{"cr inside a line is dropped", "a\rb\n", {u"ab"}},
                      LinesCase{"lone crs are no line end", "a\r\r\rb", {u"ab"}},
                      LinesCase{"cr before lf twice", "a\r\r\n", {u"a"}},
                      LinesCase{"cr alone is an empty line", "\r", {u""}},
                      LinesCase{"empty text", "", {}},
                      LinesCase{"blanks kept", "  x \t\n", {u"  x \t"}},
                      LinesCase{"cr far into a long line", std::string(40, 'a') + "\r" + std::string(40, 'b'),
                                {u16(40, u'a') + u16(40, u'b')}},
                      LinesCase{"nul is part of a line", std::string("a\0b\n", 4), {u16(u"a\0b", 3)}},
                      LinesCase{"windows-1252 high bytes", "\xFF\x80\xE9\x9F\xA9\xFE",
                                {u"\u00FF\u20AC\u00E9\u0178\u00A9\u00FE"}},
                      LinesCase{"utf-8 bytes read in the code page", "\xC3\xA9", {u"\u00C3\u00A9"}}),
    ByName());

// The number is 0 before the first line and goes up by one with each line returned, the empty one
// included. A call to Next that returns false leaves it at the last line, 3.
TEST(LineReaderTest, LineNumbersCountTheLinesReturned) {
  LineReader reader(std::make_unique<BytesSource>("one\r\n\r\nthree"), TextFormat{}, Codepage::SystemDefault());
  u16v line;
  EXPECT_EQ(reader.LineNumber(), 0);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, u"one");
  EXPECT_EQ(reader.LineNumber(), 1);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, u"");
  EXPECT_EQ(reader.LineNumber(), 2);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, u"three");
  EXPECT_EQ(reader.LineNumber(), 3);
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line)) << "the end stays the end";
  EXPECT_EQ(reader.LineNumber(), 3);
}

// \xFF tells the code pages apart: windows-1251 gives U+044F, where windows-1252 would give
// U+00FF.
TEST(LineReaderTest, DecodesInTheCodePageGiven) {
  LineReader reader(std::make_unique<BytesSource>("\xC0\xE1\r\n\xFF"), TextFormat{}, Codepage::Named("windows-1251"));
  EXPECT_EQ(AllLines(reader), (std::vector<u16>{u"\u0410\u0431", u"\u044F"}));
}

TEST(LineReaderTest, OutlivesTheCodePageItWasMadeWith) {
  std::unique_ptr<LineReader> reader;
  {
    // This object is destroyed at the closing brace, before the first line is read, so the reader
    // may not depend on a reference to it. \xB9 shows that the right table is still in use: U+0105
    // in windows-1250, but U+00B9 in windows-1252.
    const Codepage codepage = Codepage::Named("windows-1250");
    reader = std::make_unique<LineReader>(std::make_unique<BytesSource>("\x8A\r\n\xB9"), TextFormat{}, codepage);
  }
  EXPECT_EQ(AllLines(*reader), (std::vector<u16>{u"\u0160", u"\u0105"}));
}

// ------------------------------------------------------------- detection

struct DetectCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  // Number of bytes the mark takes at the start: 3 for UTF-8, 2 for UTF-16, 0 without a mark.
  size_t skip;
  std::vector<u16> lines;
};

class DetectTextFormatTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTextFormatTest, ChoosesTheDecoding) {
  const DetectCase& c = GetParam();
  const TextFormat format = Detected(c.bytes);
  EXPECT_EQ(format.encoding, c.encoding);
  EXPECT_EQ(format.skip, c.skip);
  // The reader gets all the bytes, mark included, so it has to apply format.skip itself; otherwise
  // the first line would begin with the decoded mark.
  EXPECT_EQ(LinesOf(c.bytes, format), c.lines);
}

// UTF-8 is chosen for a mark or for valid multi-byte characters; plain ASCII stays with the code
// page. One bad or cut sequence turns the whole text to the code page, so the earlier \xC3\xA9
// becomes two characters. In the little-endian row \x3D\xD8\x00\xDE are the units D83D DE00, one
// surrogate pair for U+1F600. A single byte left over in UTF-16 becomes U+FFFD. Literals are split
// as in "\xBF" "abc" because a hex escape would take the following a, b and c as digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectTextFormatTest,
    ::testing::Values(
        DetectCase{"utf-8 with high bytes", "\xC2\xA9 2011 caf\xC3\xA9\r\n\xE2\x80\x93\n", TextEncoding::Utf8, 0,
                   {u"\u00A9 2011 caf\u00E9", u"\u2013"}},
        DetectCase{"byte order mark is passed over", "\xEF\xBB\xBFREGISTER 1-1: A: B\r\nx\r\n", TextEncoding::Utf8, 3,
                   {u"REGISTER 1-1: A: B", u"x"}},
        DetectCase{"byte order mark with ascii", "\xEF\xBB\xBF" "abc", TextEncoding::Utf8, 3, {u"abc"}},
        DetectCase{"byte order mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8, 3, {}},
        DetectCase{"pure ascii is the code page", "abc\r\ndef\n", TextEncoding::Codepage, 0, {u"abc", u"def"}},
        DetectCase{"empty text", "", TextEncoding::Codepage, 0, {}},
        DetectCase{"invalid utf-8", "\xA9 2011 caf\xE9\r\n\x96\n", TextEncoding::Codepage, 0,
                   {u"\u00A9 2011 caf\u00E9", u"\u2013"}},
        DetectCase{"valid start invalid later", "caf\xC3\xA9 \xFF\n", TextEncoding::Codepage, 0,
                   {u"caf\u00C3\u00A9 \u00FF"}},
        DetectCase{"utf-8 sequence cut by the end", "caf\xC3\xA9\r\nend \xE2\x80", TextEncoding::Codepage, 0,
                   {u"caf\u00C3\u00A9", u"end \u00E2\u20AC"}},
        DetectCase{"utf-16 little-endian", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE", 14),
                   TextEncoding::Utf16Le, 2, {u"a", u"\u00E9\U0001F600"}},
        DetectCase{"utf-16 big-endian", std::string("\xFE\xFF\0a\0\r\0\n\0b", 10), TextEncoding::Utf16Be, 2,
                   {u"a", u"b"}},
        DetectCase{"utf-16 mark alone", "\xFF\xFE", TextEncoding::Utf16Le, 2, {}},
        DetectCase{"utf-16 with an odd byte at the end", std::string("\xFF\xFE" "a\0b", 5), TextEncoding::Utf16Le, 2,
                   {u"a\uFFFD"}},
        DetectCase{"utf-16 mark after the start is text", "a\xFF\xFE", TextEncoding::Codepage, 0,
                   {u"a\u00FF\u00FE"}}),
    ByName());

TEST(LineReaderTest, Utf16UnitsCutByBlockEndsAreJoined) {
  // The length 20 is needed because the text is full of NUL bytes; it covers the mark and nine
  // UTF-16 units.
  const std::string bytes("\xFE\xFF\0R\0E\0G\0\n\xD8\x3D\xDE\x00\0x\0\r\0\n", 20);
  // Odd sizes cut units in half. Size 2 keeps the units whole but separates the surrogates D8 3D
  // and DE 00, which must still join into one character.
  for (const size_t block : {1, 2, 3, 5}) {
    BytesSource detect(bytes, block);
    const TextFormat format = DetectTextFormat(detect);
    LineReader reader(std::make_unique<BytesSource>(bytes, block), format, Codepage::SystemDefault());
    EXPECT_EQ(AllLines(reader), (std::vector<u16>{u"REG", u"\U0001F600x"})) << "blocks of " << block;
  }
}

TEST(LineReaderTest, ReadsTextHeldInMemory) {
  auto source = std::make_unique<MemoryBytes>("caf\xC3\xA9\r\nsecond");
  const TextFormat format = DetectTextFormat(*source);
  EXPECT_EQ(format.encoding, TextEncoding::Utf8);
  // The reader takes ownership here, so detection has to be finished with the source before the
  // move.
  LineReader reader(std::move(source), format, Codepage::SystemDefault());
  EXPECT_EQ(AllLines(reader), (std::vector<u16>{u"caf\u00E9", u"second"}));
}

// A text with carriage returns but not one line feed (as old Macintosh programs write it) has its lines ended
// by the carriage returns; one line feed anywhere keeps the rule of the line feed for the whole text.
struct CarriageReturnCase {
  const char* name;
  std::string bytes;
  // The expected flag of the detected format; false also when the text has no carriage return at
  // all.
  bool carriageReturnLines;
  std::vector<u16> lines;
};

class CarriageReturnLinesTest : public ::testing::TestWithParam<CarriageReturnCase> {};

TEST_P(CarriageReturnLinesTest, SplitAtCarriageReturnsOnlyWithoutAnyLineFeed) {
  const CarriageReturnCase& c = GetParam();
  const TextFormat format = Detected(c.bytes);
  EXPECT_EQ(format.carriageReturnLines, c.carriageReturnLines);
  EXPECT_EQ(LinesOf(c.bytes, format), c.lines);
}

// With the flag set, "a\r\rb" gives a, an empty line and b, where the line feed rule would give
// "ab". A carriage return at the end adds no empty line. In the row "far on" the line feed is the
// 53rd byte, many blocks after the first carriage return, so the choice cannot be made before the
// whole text has been seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarriageReturnLinesTest,
    ::testing::Values(
        CarriageReturnCase{"cr only", "REGISTER 4-1: CTL: Control\rbit 0 EN: Enable\r", true,
                           {u"REGISTER 4-1: CTL: Control", u"bit 0 EN: Enable"}},
        CarriageReturnCase{"cr only without the last one", "a\r\rb", true, {u"a", u"", u"b"}},
        CarriageReturnCase{"cr only in utf-8", "caf\xC3\xA9\r\xE2\x80\x93", true, {u"caf\u00E9", u"\u2013"}},
        CarriageReturnCase{"cr only after a byte-order mark", "\xEF\xBB\xBF" "a\rb", true, {u"a", u"b"}},
        CarriageReturnCase{"cr only in the code page", "\xE9\r\x80", true, {u"\u00E9", u"\u20AC"}},
        CarriageReturnCase{"one line feed at the end", "a\rb\rc\n", false, {u"abc"}},
        CarriageReturnCase{"one line feed far on", "a\r" + std::string(50, 'x') + "\n" + "b\r", false,
                           {u"a" + u16(50, u'x'), u"b"}},
        CarriageReturnCase{"no line end at all", "abc", false, {u"abc"}}),
    ByName());

TEST(LineReaderTest, ALineLongerThan16MiBIsAnErrorNamingIt) {
  // One character over the limit, the shortest line that must fail.
  const std::string longLine(kMaxLineLength + 1, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    // Number of the line that is too long, counted from 1; empty lines before it count too.
    int line;
  };
  const Case cases[] = {
      {"line feeds", "first\n\n" + longLine + "\nlast\n", 3},
      {"carriage returns", "first\r" + longLine + "\rlast", 2},
      {"no line end", longLine, 1},
      {"utf-8", "caf\xC3\xA9\n" + longLine, 2},
  };
  for (const Case& c : cases) {
    auto source = std::make_unique<BytesSource>(c.bytes, size_t{1} << 18);
    const TextFormat format = DetectTextFormat(*source);
    LineReader reader(std::move(source), format, Codepage::SystemDefault());
    u16v line;
    // The lines before the long one must still be read, c.line - 1 of them; for "no line end" the
    // loop does not run.
    for (int n = 1; n < c.line; ++n) ASSERT_TRUE(reader.Next(line)) << c.name;
    try {
      reader.Next(line);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const LineTooLongError& e) {
      // The error names the line being read, one more than the number of lines returned so far.
      EXPECT_EQ(e.line(), c.line) << c.name;
      EXPECT_EQ(std::string(e.what()), "line longer than 16 MiB") << c.name;
    }
  }
  // A line of exactly the longest length is read.
  const std::string longest = "a\n" + std::string(kMaxLineLength, 'y') + "\r\nz";
  // The carriage return before the line feed must not count towards the length, or this line would
  // be one over the limit.
  LineReader reader(std::make_unique<BytesSource>(longest, size_t{1} << 18), TextFormat{}, Codepage::SystemDefault());
  const std::vector<u16> lines = AllLines(reader);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), kMaxLineLength);
}

// A text read in the code page because a byte was not UTF-8, after characters that were, says where.
TEST(DetectTextFormatTest, TellsWhereATextThatLookedLikeUtf8StopsBeingIt) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    // Offset from 0 of the first byte of the sequence that failed. It is empty for valid UTF-8,
    // and also when no multi-byte character came before the bad byte.
    std::optional<unsigned long long> notUtf8At;
  };
  // In "caf\xC3\xA9\nna\xEFve\n" the bytes before \xEF are 3 + 2 + 1 + 2, so the offset is 8. For
  // a sequence cut by the end its start counts, 6, and not the end of the text, 8. The far case
  // adds 300000 + 3 + 300000.
  const Case cases[] = {
      {"valid utf-8", "caf\xC3\xA9\n\xE2\x80\x93\n", TextEncoding::Utf8, std::nullopt},
      {"utf-8 then a windows-1252 byte", "caf\xC3\xA9\nna\xEFve\n", TextEncoding::Codepage, 8},
      {"utf-8 then a sequence cut by the end", "caf\xC3\xA9\n\xE2\x80", TextEncoding::Codepage, 6},
      {"windows-1252 from its first high byte", "caf\xE9\n\xC3\xA9\n", TextEncoding::Codepage, std::nullopt},
      {"ascii", "cafe\n", TextEncoding::Codepage, std::nullopt},
      {"far into the text", std::string(300000, 'a') + "\xC3\xA9\n" + std::string(300000, 'b') + "\x96",
       TextEncoding::Codepage, 600003},
  };
  for (const Case& c : cases) {
    const TextFormat format = Detected(c.bytes);
    EXPECT_EQ(format.encoding, c.encoding) << c.name;
    EXPECT_EQ(format.notUtf8At, c.notUtf8At) << c.name;
  }
}

TEST(DetectTextFormatTest, RewindsTheSourceForTheReader) {
  auto source = std::make_unique<BytesSource>("caf\xC3\xA9\nsecond\n", 3);
  const TextFormat format = DetectTextFormat(*source);
  // The reader goes on with the very source that detection has read, so without the rewind the
  // first line would be missing or cut.
  LineReader reader(std::move(source), format, Codepage::SystemDefault());
  EXPECT_EQ(AllLines(reader), (std::vector<u16>{u"caf\u00E9", u"second"}));
}

}  // namespace
}  // namespace vxt
