// A run over several documents of one device (a datasheet and reference-manual chapters): each is scanned in
// turn into the same tables, the first heading of a register describes it with the page of its own document,
// and the run is refused only when no document matched any heading.
#include "core/generation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ScratchDir;
using test::WriteFile;

/// A chapter that describes CTL (two bits) on its page 5.
const std::vector<std::string> kControlChapter{
    "2011 Microchip Technology Inc. DS1A", "DS1A-page 5", "REGISTER 1-1: CTL: Control register",
    "bit 0 EN: Enable bit", "bit 4 MD: Mode bit"};

/// A chapter that describes PIN1 on its page 9, then CTL again under another description with a third bit and
/// one of the first chapter's bits once more.
const std::vector<std::string> kPinChapter{
    "2012 Microchip Technology Inc. DS2B", "DS2B-page 9", "REGISTER 2-1: PIN1: Pin register",
    "bit 0 LAT: Latch bit", "bit 1 DIR: Direction bit", "DS2B-page 10",
    "REGISTER 2-2: CTL: Control register of the second chapter", "bit 7 RUN: Run bit", "bit 0 EN: Enable bit"};

class SeveralDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "include");
    WriteFile(dir / "include" / "P24TEST.PPI",
              CrLf({"[REGSTART]", "CTL EQU 0X0200", "PIN1 EQU 0X0210", "WAIT EQU 0X0230", "[REGEND]"}));
    request.device = u"24TEST";
    request.includeFolder = dir / "include";
  }

  /// Writes a document and returns its path.
  fs::path Document(const std::string& name, const std::vector<std::string>& lines) {
    WriteFile(dir / name, CrLf(lines));
    return dir / name;
  }

  /// The run over the documents, in order.
  Expected<GenerationResult, GenerationError> Run(const std::vector<fs::path>& documents) {
    request.datasheet = documents.front();
    request.moreDocuments.assign(documents.begin() + 1, documents.end());
    return Generate(request);
  }

  ScratchDir dir;
  GenerationRequest request;
};

TEST_F(SeveralDocumentsTest, ChaptersDescribeTheirRegistersAndTheFirstHeadingWins) {
  const auto result = Run({Document("ctl.txt", kControlChapter), Document("pin.txt", kPinChapter)});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->lines, (std::vector<u16>{u"** BITNAMES **", u"", u"CTL=\"Control register\" 0x0200 (page 5)",
                                             u"EN=CTL.0,\"Enable bit\"", u"MD=CTL.4,\"Mode bit\"",
                                             u"RUN=CTL.7,\"Run bit\"", u"", u"PIN1=\"Pin register\" 0x0210 (page 9)",
                                             u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"", u""}));

  const Coverage& c = result->coverage;
  ASSERT_EQ(c.registers.size(), 3u);
  EXPECT_EQ(c.registers[0].name, u"CTL");
  EXPECT_EQ(c.registers[0].document, 0u);
  EXPECT_EQ(c.registers[0].page, u"5");
  EXPECT_EQ(c.registers[1].name, u"PIN1");
  EXPECT_EQ(c.registers[1].document, 1u);
  EXPECT_EQ(c.registers[1].page, u"9");

  ASSERT_EQ(c.documents.size(), 2u);
  EXPECT_EQ(c.documents[1].path, (dir / "pin.txt").string());
  ASSERT_EQ(c.documents[1].matchedHeadings.size(), 2u);
  EXPECT_EQ(c.documents[1].matchedHeadings[0].name, u"PIN1");
  EXPECT_EQ(c.documents[1].matchedHeadings[1].name, u"CTL");
  EXPECT_EQ(c.documents[1].matchedHeadings[1].line, 7);
  EXPECT_EQ(c.datasheet.headingsMatched, 3);
}

TEST_F(SeveralDocumentsTest, TheOrderOfTheDocumentsDecidesWhichHeadingDescribes) {
  const auto result = Run({Document("pin.txt", kPinChapter), Document("ctl.txt", kControlChapter)});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->lines[2], u"CTL=\"Control register of the second chapter\" 0x0200 (page 10)");
  EXPECT_EQ(result->coverage.registers[0].document, 0u);
}

TEST_F(SeveralDocumentsTest, TheSameDocumentTwiceGivesTheFileOfOnce) {
  std::vector<std::string> both = kControlChapter;
  both.insert(both.end(), kPinChapter.begin(), kPinChapter.end());
  const fs::path document = Document("both.txt", both);
  const auto once = Run({document});
  const auto twice = Run({document, document});
  ASSERT_TRUE(once.ok() && twice.ok());
  EXPECT_EQ(twice->lines, once->lines);
  EXPECT_EQ(twice->coverage.registers[1].page, once->coverage.registers[1].page);
}

TEST_F(SeveralDocumentsTest, EachDocumentKeepsItsOwnIdentityPagesAndCurrentRegister) {
  // The second chapter has no identity line of its own: its headings come before any page of its own, and its
  // bit lines before a heading belong to no register, though the first chapter ended within CTL.
  const auto result = Run({Document("ctl.txt", kControlChapter),
                           Document("bare.txt", {"bit 2 XX: Stray bit", "DS1A-page 77",
                                                 "REGISTER 3-1: PIN1: Pin register", "bit 0 LAT: Latch bit"})});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->lines, (std::vector<u16>{u"** BITNAMES **", u"", u"CTL=\"Control register\" 0x0200 (page 5)",
                                             u"EN=CTL.0,\"Enable bit\"", u"MD=CTL.4,\"Mode bit\"", u"",
                                             u"PIN1=\"Pin register\" 0x0210",
                                             u"LAT=PIN1.0,\"Latch bit\"", u""}));
}

TEST_F(SeveralDocumentsTest, RefusedOnlyWhenNoDocumentMatchedAnyHeading) {
  const fs::path other = Document("other.txt", {"REGISTER 9-1: ZZZ: Another part's register"});
  EXPECT_TRUE(Run({other, Document("ctl.txt", kControlChapter)}).ok());

  const auto refused = Run({other, other});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, GenerationErrorKind::NotADatasheet);
  EXPECT_EQ(refused.error().message,
            "no register heading of the 2 documents matched a register of 24TEST (2 headings read): are they "
            "documents of this device, converted as plain text in reading order?");
}

TEST_F(SeveralDocumentsTest, AMissingLaterDocumentEndsTheRunBeforeAnyScan) {
  const auto result = Run({Document("ctl.txt", kControlChapter), dir / "absent.txt"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, GenerationErrorKind::MissingInput);
  EXPECT_EQ(result.error().message, "document 2 '" + (dir / "absent.txt").string() + "' does not exist");
}

TEST_F(SeveralDocumentsTest, MessagesNameEachDocumentByItsRoleAndPosition) {
  const fs::path ctl = Document("ctl.txt", kControlChapter);
  WriteFile(dir / "archive.bin", std::string("PK\x03\x04\0\0\x01\x02", 8));
  struct Case {
    std::vector<fs::path> documents;
    std::string message;
  };
  const Case cases[] = {
      {{"", ctl}, "datasheet '' does not exist"},
      {{ctl, ""}, "document 2 '' does not exist"},
      {{ctl, ctl, ""}, "document 3 '' does not exist"},
      {{ctl, dir.path()}, "document 2 '" + dir.path().string() + "' is a folder, not a file"},
      {{ctl, ctl, ctl, dir / "archive.bin"},
       "document 4 '" + (dir / "archive.bin").string() + "' is neither a PDF nor a text file"},
  };
  for (const Case& c : cases) {
    const auto result = Run(c.documents);
    ASSERT_FALSE(result.ok()) << c.message;
    EXPECT_EQ(result.error().kind, GenerationErrorKind::MissingInput);
    EXPECT_EQ(result.error().message, c.message);
  }
}

TEST_F(SeveralDocumentsTest, NotesOnALaterDocumentNameItByItsPosition) {
  // A later document that is UTF-8 up to a byte of Latin-1 is read in the code page, with a warning that names it.
  const fs::path latin = dir / "latin.txt";
  WriteFile(latin, CrLf({"2012 Microchip Technology Inc. DS2B", "REGISTER 2-1: PIN1: Pin register",
                         "bit 0 LAT: Latch \xC3\xA9 \xE9"}));
  const auto result = Run({Document("ctl.txt", kControlChapter), latin});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->inputWarnings, (std::vector<std::string>{"document 2 '" + latin.string() +
                                                             "' is not valid UTF-8 at byte offset 91: it is read in "
                                                             "the code page " + request.codepage.name()}));
}

TEST_F(SeveralDocumentsTest, TheTextOfEveryDocumentInOrder) {
  request.datasheet = Document("a.txt", {"first"});
  request.moreDocuments = {Document("b.txt", {"second", "third"})};
  const auto text = DatasheetText(request);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "first\nsecond\nthird\n");
}

}  // namespace
}  // namespace vxt
