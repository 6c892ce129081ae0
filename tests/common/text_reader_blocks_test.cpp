// TextReader decodes a file block by block: lines, line ends and characters cut by a block's end must
// come out as they would from the whole file.
#include "common/textfile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ScratchDir;
using test::WriteFile;

std::vector<u16> AllLines(TextReader& r) {
  std::vector<u16> lines;
  u16 line;
  while (r.ReadLine(line)) lines.push_back(line);
  EXPECT_TRUE(r.AtEnd());
  return lines;
}

/// Bytes of several megabytes in which, around every multiple of 64 KiB (so around every block end,
/// whatever the block size), a three-byte character, a CR LF and a lone CR are cut at each offset.
struct BigText {
  std::string bytes;
  std::vector<u16> lines;

  explicit BigText(bool withUtf8) {
    const std::string dash = withUtf8 ? "\xE2\x80\x94" : "\x97";  // — in UTF-8 or in windows-1252
    size_t boundary = 1 << 16;
    int n = 0;
    while (bytes.size() < (size_t{3} << 20)) {
      // Plain lines up to just before the next boundary, then the features across it.
      while (bytes.size() + 80 < boundary)
        Add("line " + std::to_string(n++) + " bit 15 UARTEN: UARTx Enable bit", u16());
      // The boundary falls between CR and LF, before the CR, before the "y", or after the first or the
      // second byte of the dash (for every block size that is a multiple of 64 KiB).
      const size_t shift = (boundary / 65536) % 5;
      std::string pad(boundary - bytes.size() - 5 + shift, 'x');
      Add(pad + dash + "y", FromUtf8(pad) + u"\u2014y");
      Add("cr\rinside", u"crinside");
      boundary += 1 << 16;
    }
    bytes += "last line without line feed\r";
    lines.push_back(u"last line without line feed");
  }
  void Add(const std::string& text, u16 expected) {
    bytes += text + "\r\n";
    lines.push_back(expected.empty() ? FromUtf8(text) : expected);
  }
};

TEST(TextReaderBlocksTest, Utf8LinesAcrossBlockEndsAreWhole) {
  ScratchDir dir;
  BigText big(true);
  WriteFile(dir / "big.txt", big.bytes);
  TextReader r = TextReader::Detecting(dir / "big.txt");
  EXPECT_EQ(r.encoding(), Encoding::Utf8);
  const std::vector<u16> lines = AllLines(r);
  ASSERT_EQ(lines.size(), big.lines.size());
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], big.lines[i]) << "line " << i + 1;
  EXPECT_EQ(r.LineNumber(), static_cast<int>(big.lines.size()));
}

TEST(TextReaderBlocksTest, CodePageLinesAcrossBlockEndsAreWhole) {
  ScratchDir dir;
  BigText big(false);
  WriteFile(dir / "big.txt", big.bytes);
  TextReader plain(dir / "big.txt");
  EXPECT_EQ(AllLines(plain), big.lines);
  TextReader detecting = TextReader::Detecting(dir / "big.txt");
  EXPECT_EQ(detecting.encoding(), Encoding::Ansi);
  EXPECT_EQ(AllLines(detecting), big.lines);
}

TEST(TextReaderBlocksTest, InvalidUtf8FarIntoTheFileMakesTheWholeFileCodePage) {
  ScratchDir dir;
  std::string bytes = "caf\xC3\xA9\r\n";
  while (bytes.size() < (size_t{2} << 20)) bytes += "REGISTER 17-1: UxMODE: UARTx MODE REGISTER\r\n";
  bytes += "\xE9t\xE9\r\n";  // windows-1252, not UTF-8
  WriteFile(dir / "f.txt", bytes);
  TextReader r = TextReader::Detecting(dir / "f.txt");
  EXPECT_EQ(r.encoding(), Encoding::Ansi);
  const std::vector<u16> lines = AllLines(r);
  EXPECT_EQ(lines.front(), u"caf\u00C3\u00A9");
  EXPECT_EQ(lines.back(), u"\u00E9t\u00E9");
}

TEST(TextReaderBlocksTest, Utf8SequenceCutByTheFileEndIsNoUtf8) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", "caf\xC3\xA9\r\nend \xE2\x80");
  TextReader r = TextReader::Detecting(dir / "f.txt");
  EXPECT_EQ(r.encoding(), Encoding::Ansi);
  EXPECT_EQ(AllLines(r), (std::vector<u16>{u"caf\u00C3\u00A9", u"end \u00E2\u20AC"}));
}

TEST(TextReaderBlocksTest, LineLongerThanManyBlocks) {
  ScratchDir dir;
  const std::string longLine(3'000'000, 'a');
  WriteFile(dir / "f.txt", "first\r\n" + longLine + "\r\nlast");
  TextReader r = TextReader::Detecting(dir / "f.txt");
  const std::vector<u16> lines = AllLines(r);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), longLine.size());
  EXPECT_EQ(lines[2], u"last");
}

TEST(TextReaderBlocksTest, FileOfExactlyWholeBlocksEndsCleanly) {
  ScratchDir dir;
  for (size_t size : {size_t{1} << 16, size_t{1} << 18, size_t{1} << 19}) {
    std::string bytes;
    while (bytes.size() + 10 <= size) bytes += "123456789\n";
    bytes.resize(size - 1, 'z');
    bytes += '\n';
    WriteFile(dir / "f.txt", bytes);
    TextReader r = TextReader::Detecting(dir / "f.txt");
    u16 line;
    size_t n = 0;
    while (!r.AtEnd()) {
      ASSERT_TRUE(r.ReadLine(line)) << size;
      ++n;
    }
    EXPECT_FALSE(r.ReadLine(line)) << size;
    EXPECT_EQ(n, size / 10 + (size % 10 ? 1 : 0)) << size;
  }
}

}  // namespace
}  // namespace vxt
