// Reading and writing text files through the code-page layer.
#include "common/errors.h"
#include "common/textfile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Puts the bytes into a real file first, so the cases exercise opening and splitting as well as
// decoding.
std::vector<u16> LinesOf(const std::string& bytes) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", bytes);
  return ReadLines(dir / "f.txt");
}

// ----------------------------------------------------------------- reading

struct LinesCase {
  const char* name;
  std::string bytes;
  // The expected lines are already decoded and carry no line ends.
  std::vector<u16> lines;
};

class ReadLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLinesTest, SplitsAtLineFeedWithoutCarriageReturns) {
  EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines) << GetParam().name;
}

// A final line feed ends the last line and opens no further one, so "a\nb\n" gives two lines and
// an empty file gives none. Carriage returns vanish wherever they stand. The last case shows that
// ReadLines does not look for UTF-8: C3 A9 stays two characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLinesTest,
    ::testing::Values(LinesCase{"lf", "a\nb\n", {u"a", u"b"}},
                      LinesCase{"crlf", "a\r\nb\r\n", {u"a", u"b"}},
                      LinesCase{"last line without lf", "a\r\nb", {u"a", u"b"}},
                      LinesCase{"empty lines kept", "a\r\n\r\n\nb\n", {u"a", u"", u"", u"b"}},
                      LinesCase{"cr inside a line is dropped", "a\rb\n", {u"ab"}},
                      LinesCase{"lone cr is no line end", "a\r\r\rb", {u"ab"}},
                      LinesCase{"empty file", "", {}},
                      LinesCase{"blanks kept", "  x \t\n", {u"  x \t"}},
                      LinesCase{"windows-1252 high bytes", "\xFF\x80\xE9\x9F\xA9\xFE",
                                {u"\u00FF\u20AC\u00E9\u0178\u00A9\u00FE"}},
                      LinesCase{"utf-8 bytes read as windows-1252", "\xC3\xA9", {u"\u00C3\u00A9"}}));

TEST(TextReaderTest, LineByLineWithNumbers) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", "one\r\ntwo\r\n");
  TextReader r(dir / "f.txt");
  u16 line;
  // The number is that of the line read last, so it is 0 until the first ReadLine succeeds.
  EXPECT_EQ(r.LineNumber(), 0);
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, u"one");
  EXPECT_EQ(r.LineNumber(), 1);
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, u"two");
  EXPECT_EQ(r.LineNumber(), 2);
  // The line feed after "two" is the end of the file's content, so AtEnd holds already and the
  // next ReadLine fails rather than giving an empty third line.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_EQ(r.encoding(), Encoding::Ansi);
}

TEST(TextReaderTest, MissingFileNamesTheFileAndTheReason) {
  ScratchDir dir;
  fs::path p = dir / "absent.txt";
  try {
    ReadLines(p);
    // Reached only if nothing was thrown; without it the test would pass silently when the error
    // is missing.
    FAIL() << "no error";
  } catch (const FileError& e) {
    std::string what = e.what();
    EXPECT_EQ(e.path(), p.string());
    EXPECT_NE(what.find(p.string()), std::string::npos) << what;
    // the system's reason follows the file name
    size_t at = what.find(p.string());
    // More than three characters must follow the path, which leaves room for a separator and still
    // demands some text of a reason.
    EXPECT_GT(what.size(), at + p.string().size() + 3) << what;
  }
}

TEST(TextReaderTest, FolderInsteadOfFileIsAFileError) {
  ScratchDir dir;
  // On some systems a folder can be opened like a file and fails only when read, so an error at
  // either step has to end up as FileError.
  EXPECT_THROW(ReadLines(dir.path()), FileError);
}

TEST(TextReaderTest, UnknownCodePage) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", "a\n");
  // The file exists and is readable, so only the code page's name can be the cause, and it has its
  // own error type.
  EXPECT_THROW(ReadLines(dir / "f.txt", "no-such-codepage-xyz"), CodepageError);
}

// --------------------------------------------------------------- detecting

struct DetectCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
  std::vector<u16> lines;
};

class DetectingTest : public ::testing::TestWithParam<DetectCase> {};

// Encoding and lines are checked on the same reader, since a right guess with a byte order mark
// left in the first line would still be wrong.
TEST_P(DetectingTest, ChoosesTheDecoding) {
  ScratchDir dir;
  WriteFile(dir / "f.txt", GetParam().bytes);
  TextReader r = TextReader::Detecting(dir / "f.txt");
  EXPECT_EQ(r.encoding(), GetParam().encoding) << GetParam().name;
  std::vector<u16> lines;
  u16 line;
  while (r.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, GetParam().lines) << GetParam().name;
}

// One invalid byte anywhere turns the whole file to Ansi: in the last case C3 A9 would be valid,
// but the later FF makes it two characters, so the choice must be made before the first line is
// handed out. Pure ASCII counts as Ansi unless a byte order mark says otherwise. The literal
// before "abc" is split because a, b and c would be read as further hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectingTest,
    ::testing::Values(
        DetectCase{"utf-8 with high bytes", "\xC2\xA9 2011 caf\xC3\xA9\r\n\xE2\x80\x93\n", Encoding::Utf8,
                   {u"\u00A9 2011 caf\u00E9", u"\u2013"}},
        DetectCase{"bom is stripped", "\xEF\xBB\xBFREGISTER 1-1: A: B\r\nx\r\n", Encoding::Utf8,
                   {u"REGISTER 1-1: A: B", u"x"}},
        DetectCase{"bom alone with ascii", "\xEF\xBB\xBF" "abc", Encoding::Utf8, {u"abc"}},
        DetectCase{"pure ascii", "abc\r\ndef\n", Encoding::Ansi, {u"abc", u"def"}},
        DetectCase{"invalid utf-8", "\xA9 2011 caf\xE9\r\n\x96\n", Encoding::Ansi,
                   {u"\u00A9 2011 caf\u00E9", u"\u2013"}},
        DetectCase{"valid start, invalid later", "caf\xC3\xA9 \xFF\n", Encoding::Ansi,
                   {u"caf\u00C3\u00A9 \u00FF"}}));

// ----------------------------------------------------------------- writing

TEST(WriteLinesTest, CrLfAfterEveryLineInTheCodePageWithoutBom) {
  ScratchDir dir;
  WriteLines(dir / "out.bnf", {u"** BITNAMES **", u"", u"\u00FF\u20AC\u00E9=x"});
  // The empty line appears as a bare CR LF, and the euro sign is the single byte 80 of
  // windows-1252.
  EXPECT_EQ(ReadFile(dir / "out.bnf"), std::string("** BITNAMES **\r\n\r\n\xFF\x80\xE9=x\r\n"));
}

TEST(WriteLinesTest, NoLinesGiveAnEmptyFile) {
  ScratchDir dir;
  WriteLines(dir / "out.txt", {});
  EXPECT_TRUE(fs::exists(dir / "out.txt"));
  // With no lines there is no line end either, yet the file must be created.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "");
}

TEST(WriteLinesTest, ReplacesALongerFileWhole) {
  ScratchDir dir;
  WriteFile(dir / "out.txt", std::string(1000, 'x'));
  WriteLines(dir / "out.txt", {u"ab"});
  // Four of the former 1000 bytes remain, so the old content has to be cut off and not merely
  // overwritten from the start.
  EXPECT_EQ(ReadFile(dir / "out.txt"), "ab\r\n");
}

TEST(WriteLinesTest, CharacterOutsideTheCodePageBecomesQuestionMark) {
  ScratchDir dir;
  WriteLines(dir / "out.txt", {u"a\u4E2Db"});
  EXPECT_EQ(ReadFile(dir / "out.txt"), "a?b\r\n");
  // One character gives one byte even when it has no place in the code page, and its neighbours
  // are not affected.
  EXPECT_EQ(EncodeText(u"\u4E2D\u00FF"), std::string("?\xFF"));
}

TEST(WriteLinesTest, RoundTripThroughTheCodePage) {
  ScratchDir dir;
  // The first line is stored as FE FF 80. FE FF is also the big-endian UTF-16 byte order mark, so
  // ReadLines must not treat it as one. The empty last line survives because a CR LF follows it as
  // well.
  std::vector<u16> lines{u"\u00FE\u00FF\u20AC", u" x ", u""};
  WriteLines(dir / "r.txt", lines);
  EXPECT_EQ(ReadLines(dir / "r.txt"), lines);
  EXPECT_EQ(DecodeText(EncodeText(u"\u0178\u2122")), u"\u0178\u2122");
}

TEST(WriteLinesTest, MissingFolderIsAFileErrorNamingTheFile) {
  ScratchDir dir;
  fs::path p = dir / "nosuch" / "out.txt";
  try {
    WriteLines(p, {u"a"});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), p.string());
    EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
  }
  // The failed call must not create the missing folder on the way.
  EXPECT_FALSE(fs::exists(p));
}

TEST(WriteLinesAtomicallyTest, WritesTheLinesAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  WriteFile(dir / "out.bnf", "old content that is longer\r\n");
  WriteLinesAtomically(dir / "out.bnf", {u"new", u"\u00FF"});
  EXPECT_EQ(ReadFile(dir / "out.bnf"), std::string("new\r\n\xFF\r\n"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  // Only the target itself may remain, so any temporary file must have been renamed or removed by
  // the time the call returns.
  EXPECT_EQ(files, 1);
}

TEST(WriteLinesAtomicallyTest, MissingFolderIsAFileErrorAndCreatesNothing) {
  ScratchDir dir;
  fs::path p = dir / "nosuch" / "out.bnf";
  try {
    WriteLinesAtomically(p, {u"a"});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("out.bnf"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "nosuch"));
}

TEST(WriteLinesAtomicallyTest, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
  // The target is a folder with content: the rename over it fails.
  ScratchDir dir;
  fs::create_directories(dir / "out.bnf");
  WriteFile(dir / "out.bnf" / "keep.txt", "keep");
  // The failure comes from the last step, after the new content was written elsewhere, so this
  // also exercises the removal of the temporary file.
  EXPECT_THROW(WriteLinesAtomically(dir / "out.bnf", {u"a"}), FileError);
  EXPECT_EQ(ReadFile(dir / "out.bnf" / "keep.txt"), "keep");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // The iterator does not descend into folders: the one entry is the folder out.bnf, and keep.txt
  // inside it is not counted.
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(WriteLinesAtomicallyTest, UnwritableFolderLeavesTheOldFileIntact) {
  // A file of a read-only file system: its folder takes no temporary file, even for root.
  fs::path p = "/proc/version";
  // Not every platform has this file system, and without it there is nothing to test here.
  if (!fs::exists(p)) GTEST_SKIP() << "no /proc";
  std::string before = ReadFile(p);
  EXPECT_THROW(WriteLinesAtomically(p, {u"overwritten"}), FileError);
  EXPECT_EQ(ReadFile(p), before);
}

}  // namespace
}  // namespace vxt
