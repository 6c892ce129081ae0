// The reader decodes a text block by block: lines, line ends and characters cut by a block's end must come
// out as they would from the whole text, for blocks of any size and for the blocks of a file (256 KiB).
#include "common/line_reader.h"
#include "platform/files.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::AllLines;
using test::ByName;
using test::BytesSource;
using test::ScratchDir;
using test::WriteFile;

constexpr size_t kFileBlock = size_t{1} << 18;

std::vector<u16> LinesInBlocks(const std::string& bytes, size_t blockSize, const Codepage& codepage) {
  auto source = std::make_unique<BytesSource>(bytes, blockSize);
  const TextFormat format = DetectTextFormat(*source);
  LineReader reader(std::move(source), format, codepage);
  return AllLines(reader);
}

std::vector<u16> FileLines(const std::filesystem::path& file) {
  std::unique_ptr<ByteSource> source = OpenFileBytes(file);
  const TextFormat format = DetectTextFormat(*source);
  LineReader reader(std::move(source), format, Codepage::SystemDefault());
  return AllLines(reader);
}

// ------------------------------------------------------------ every cut of a small text

struct SmallTextCase {
  const char* name;
  std::string bytes;
  std::vector<u16> lines;
};

class EveryBlockSizeTest : public ::testing::TestWithParam<SmallTextCase> {};

TEST_P(EveryBlockSizeTest, SameLinesAsTheWholeText) {
  const SmallTextCase& c = GetParam();
  for (size_t blockSize = 1; blockSize <= c.bytes.size() + 1; ++blockSize)
    ASSERT_EQ(LinesInBlocks(c.bytes, blockSize, Codepage::SystemDefault()), c.lines) << "blocks of " << blockSize;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryBlockSizeTest,
    ::testing::Values(
        SmallTextCase{"utf-8 sequences and line ends",
                      "\xE2\x80\x94y\r\ncr\rinside\r\n\r\n\xF0\x9F\x98\x80\xC3\xA9\n\xC2\xA9 end\r",
                      {u"\u2014y", u"crinside", u"", u"\U0001F600\u00E9", u"\u00A9 end"}},
        SmallTextCase{"code page bytes and line ends", "\x97y\r\ncr\rinside\r\n\r\n\x80\xFF\n\xA9 end\r",
                      {u"\u2014y", u"crinside", u"", u"\u20AC\u00FF", u"\u00A9 end"}},
        SmallTextCase{"only line ends", "\r\n\r\n\n\r", {u"", u"", u"", u""}}),
    ByName());

// The byte-order mark is known by its three bytes, however the first blocks cut them.
TEST(EveryBlockSizeTest, ByteOrderMarkCutByBlockEnds) {
  const std::string bytes = "\xEF\xBB\xBF" "a\r\n\xE2\x80\x93\r\nb";
  for (size_t blockSize = 1; blockSize <= bytes.size(); ++blockSize)
    EXPECT_EQ(LinesInBlocks(bytes, blockSize, Codepage::SystemDefault()), (std::vector<u16>{u"a", u"\u2013", u"b"}))
        << "blocks of " << blockSize;
}

TEST(EveryBlockSizeTest, MultiByteCodePageSequencesCutByBlocks) {
  const Codepage codepage = Codepage::Named("shift_jis");
  const u16 first = u"\u30EC\u30B8\u30B9\u30BF: bit", second = u"\u5236\u5FA1";
  const std::string bytes = codepage.Encode(first + u"\r\n" + second);
  for (size_t blockSize = 1; blockSize <= bytes.size(); ++blockSize)
    ASSERT_EQ(LinesInBlocks(bytes, blockSize, codepage), (std::vector<u16>{first, second})) << blockSize;
}

TEST(EveryBlockSizeTest, MultiByteSequenceCutByTheEndIsNotLost) {
  const std::vector<u16> lines = LinesInBlocks("ab\x83", 1, Codepage::Named("shift_jis"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 2), u"ab");
  EXPECT_EQ(lines[0].size(), 3u) << "the cut sequence becomes one character at the end";
}

// ------------------------------------------------------------ the blocks of a file

/// A text of some megabytes in which, at every multiple of 64 KiB (so at the end of every block of a file),
/// a three-byte character, a CR LF and a lone CR are cut: at each multiple the cut falls at another byte of
/// them, and over the multiples of 256 KiB at every one.
struct BigText {
  std::string bytes;
  std::vector<u16> lines;

  explicit BigText(bool utf8) {
    const std::string dash = utf8 ? "\xE2\x80\x94" : "\x97";  // the dash in UTF-8 or in windows-1252
    size_t boundary = 1 << 16;
    int n = 0;
    while (bytes.size() < (size_t{3} << 20)) {
      while (bytes.size() + 80 < boundary) Add("line " + std::to_string(n++) + " bit 15 UARTEN: UARTx Enable bit");
      // The boundary falls between CR and LF, before the CR, before the "y", or after the first or the second
      // byte of the dash.
      const size_t shift = (boundary / 65536) % 5;
      const std::string pad(boundary - bytes.size() - 5 + shift, 'x');
      Add(pad + dash + "y", FromUtf8(pad) + u"\u2014y");
      Add("cr\rinside", u"crinside");
      boundary += 1 << 16;
    }
    bytes += "last line without line feed\r";
    lines.push_back(u"last line without line feed");
  }
  void Add(const std::string& text, u16 expected = {}) {
    bytes += text + "\r\n";
    lines.push_back(expected.empty() ? FromUtf8(text) : expected);
  }
};

TEST(FileBlocksTest, Utf8LinesAcrossBlockEndsAreWhole) {
  ScratchDir dir;
  const BigText big(true);
  WriteFile(dir / "big.txt", big.bytes);
  const std::vector<u16> lines = FileLines(dir / "big.txt");
  ASSERT_EQ(lines.size(), big.lines.size());
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], big.lines[i]) << "line " << i + 1;
}

TEST(FileBlocksTest, CodePageLinesAcrossBlockEndsAreWhole) {
  ScratchDir dir;
  const BigText big(false);
  WriteFile(dir / "big.txt", big.bytes);
  EXPECT_EQ(FileLines(dir / "big.txt"), big.lines);
}

TEST(FileBlocksTest, LineNumbersAcrossBlocks) {
  ScratchDir dir;
  const BigText big(true);
  WriteFile(dir / "big.txt", big.bytes);
  std::unique_ptr<ByteSource> source = OpenFileBytes(dir / "big.txt");
  const TextFormat format = DetectTextFormat(*source);
  LineReader reader(std::move(source), format, Codepage::SystemDefault());
  u16v line;
  int n = 0;
  while (reader.Next(line)) ASSERT_EQ(reader.LineNumber(), ++n);
  EXPECT_EQ(n, static_cast<int>(big.lines.size()));
}

TEST(FileBlocksTest, InvalidUtf8FarIntoTheFileMakesTheWholeFileCodePage) {
  ScratchDir dir;
  std::string bytes = "caf\xC3\xA9\r\n";
  while (bytes.size() < (size_t{2} << 20)) bytes += "REGISTER 17-1: UxMODE: UARTx MODE REGISTER\r\n";
  bytes += "\xE9t\xE9\r\n";  // windows-1252, not UTF-8
  WriteFile(dir / "f.txt", bytes);
  std::unique_ptr<ByteSource> source = OpenFileBytes(dir / "f.txt");
  EXPECT_EQ(DetectTextFormat(*source).encoding, TextEncoding::Codepage);
  const std::vector<u16> lines = FileLines(dir / "f.txt");
  EXPECT_EQ(lines.front(), u"caf\u00C3\u00A9");
  EXPECT_EQ(lines.back(), u"\u00E9t\u00E9");
}

TEST(FileBlocksTest, LineLongerThanManyBlocks) {
  ScratchDir dir;
  const std::string longLine(3'000'000, 'a');
  WriteFile(dir / "f.txt", "first\r\n" + longLine + "\r\nlast");
  const std::vector<u16> lines = FileLines(dir / "f.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), longLine.size());
  EXPECT_EQ(lines[2], u"last");
}

TEST(FileBlocksTest, FileOfExactlyWholeBlocksEndsCleanly) {
  ScratchDir dir;
  for (size_t size : {kFileBlock, 2 * kFileBlock}) {
    std::string bytes;
    while (bytes.size() + 10 <= size) bytes += "123456789\n";
    bytes.resize(size - 1, 'z');
    bytes += '\n';
    WriteFile(dir / "f.txt", bytes);
    EXPECT_EQ(FileLines(dir / "f.txt").size(), size / 10 + (size % 10 ? 1 : 0)) << size;
  }
}

TEST(FileBlocksTest, ByteOrderMarkWithNothingAfterIt) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", "\xEF\xBB\xBF");
  EXPECT_TRUE(FileLines(dir / "f.txt").empty());
}

}  // namespace
}  // namespace vxt
