// The documents of a run told apart by their first bytes: a PDF, a text in any of the
// encodings a converted datasheet comes in, an empty file, and a file that is neither
// (an archive, a word-processor file); what each gives the run; where a PDF's reading
// runs, and its cancel.
#include "core/document_kind.h"
#include "core/document_reader.h"
#include "core/generation.h"
#include "platform/files.h"
#include "support/build_documents.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using test::CrLf;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Checks how a document's first bytes decide what it is, and what a run then does with it. A table
// of byte strings goes straight to KindOfDocument, while the fixture's tests write files and pass
// them through Generate or DatasheetText. Those tests share a request for one small device with a
// single register, CTL, and change its documents and progress calls. The tests that need a PDF
// skip themselves where the build reads none.
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";

/// The text in UTF-16 behind its byte-order mark, little or big end first, each character a code unit.
std::string Utf16(const std::u16string& text, bool bigEndian = false) {
  // The letter R, 0x0052, becomes 52 00 little end first and 00 52 big end first. A character
  // beyond 16 bits is already two units in the string, so it comes out as its surrogate pair, and
  // a lone surrogate passes through unchanged for the cases that need a broken text.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

/// A datasheet's first lines as a converter writes them, CR LF after each.
const std::string kDatasheetLines = CrLf({"PIC24FJ64GA002 FAMILY", "REGISTER 4-1: CTL: Control register",
                                          "bit 7 EN: Enable bit", "bit 6-0 Unimplemented: Read as '0'"});

// The name comes first as it labels the case, and PrintTo keeps a failure from dumping the raw
// bytes.
struct KindCase {
  std::string name;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  DocumentKind kind;
};

class DocumentKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DocumentKinds, AreToldByTheFirstBytes) { EXPECT_EQ(KindOfDocument(GetParam().bytes), GetParam().kind); }

// Literals with NUL bytes inside carry the sv suffix, as a plain literal would end at the first
// NUL. In the cut pair, the mark takes 2 bytes and the x characters kDocumentKindBytes - 4, so the
// high surrogate fills the last 2 bytes looked at and the low one falls outside; this must not
// count as a lone surrogate. The case after it puts its NULs wholly behind that limit, where they
// have no effect.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DocumentKinds,
    ::testing::Values(
        KindCase{"a PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", DocumentKind::Pdf},
        KindCase{"a text naming a PDF later", "see %PDF- below\n", DocumentKind::Text},
        KindCase{"no bytes", "", DocumentKind::Empty},
        KindCase{"a UTF-8 byte-order mark alone", "\xEF\xBB\xBF", DocumentKind::Empty},
        KindCase{"a UTF-16 byte-order mark alone", "\xFF\xFE", DocumentKind::Empty},
        KindCase{"ASCII with CR LF", kDatasheetLines, DocumentKind::Text},
        KindCase{"lines ended by CR alone", "REGISTER 1-1: CTL: Control\rbit 0 EN: Enable\r", DocumentKind::Text},
        KindCase{"UTF-8 behind its byte-order mark", "\xEF\xBB\xBF" "bit 3 \xC3\xA9t\xC3\xA9: Summer bit\r\n",
                 DocumentKind::Text},
        KindCase{"windows-1252", "bit 3 \xE9t\xE9: Summer \x96 bit \x80 \xFF\xFE\r\n", DocumentKind::Text},
        KindCase{"a text beginning with the bytes of a UTF-16 mark", "\xFF\xFE" + kDatasheetLines, DocumentKind::Text},
        KindCase{"stray controls a converter leaves", "page\f" + kDatasheetLines + "bit 1\x01 X\x1B: \x7F" +
                                                          std::string(3, '\0') + "tail\r\n\v",
                 DocumentKind::Text},
        KindCase{"UTF-16 little end first", Utf16(u"REGISTER 1-1: CTL: Control\r\nbit 0 EN: \u00C9t\u00E9\r\n"),
                 DocumentKind::Text},
        KindCase{"UTF-16 big end first", Utf16(u"REGISTER 1-1: CTL: Control\r\n", true), DocumentKind::Text},
        KindCase{"UTF-16 with a surrogate pair and a stray NUL",
                 Utf16(std::u16string(u"bit 2 \U0001F600: Smile") + u'\0' + u"bit\r\n"), DocumentKind::Text},
        KindCase{"UTF-16 whose pair is cut by the bytes looked at",
                 Utf16(std::u16string(kDocumentKindBytes / 2 - 2, u'x') + u"\U0001F600"), DocumentKind::Text},
        KindCase{"binary behind the first bytes", std::string(kDocumentKindBytes, 'x') + std::string(64, '\0'),
                 DocumentKind::Text},
        KindCase{"a ZIP archive (an office document)",
                 std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00"sv) + "[Content_Types].xml",
                 DocumentKind::NotText},
        KindCase{"an old word-processor file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv) + std::string(40, '\0'),
                 DocumentKind::NotText},
        KindCase{"a PNG picture", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR"sv), DocumentKind::NotText},
        KindCase{"UTF-16 without a byte-order mark", Utf16(u"REGISTER 1-1: CTL: Control\r\n").substr(2),
                 DocumentKind::NotText},
        KindCase{"UTF-16 with a lone surrogate", Utf16(std::u16string(u"bit 0 ") + char16_t(0xDC00) + u"X\r\n"),
                 DocumentKind::NotText},
        KindCase{"UTF-16 of NUL characters", Utf16(std::u16string(8, u'\0')), DocumentKind::NotText},
        KindCase{"compressed bytes without two NULs in a row",
                 [] {
                   std::string b;
                   // The remainder is 0 to 254, so with 1 added no byte is ever NUL: the first are
                   // 12, 49 and 86. As 37 and 255 share no factor, all 255 values come up before
                   // any repeats, control characters among them, and those have to give the file
                   // away without the help of NULs.
                   for (int i = 0; i < 4096; ++i) b += static_cast<char>((i * 37 + 11) % 255 + 1);
                   return b;
                 }(),
                 DocumentKind::NotText}),
    test::ByName());

/// A run of the small device on documents written to a scratch folder.
class DocumentRun : public ::testing::Test {
 protected:
  // The datasheet is only named here, not written; each test writes it or points to another file.
  // The .pdf ending stays even for empty or foreign content, since the bytes decide and not the
  // name.
  void SetUp() override {
    fs::create_directories(dir / "include");
    WriteFile(dir / "include" / "P24TEST.PPI", CrLf({"[REGSTART]", "CTL EQU 0X0200", "[REGEND]"}));
    request.device = u"24TEST";
    request.includeFolder = dir / "include";
    request.datasheet = dir / "datasheet.pdf";
    request.documentReader = test::BuildDocumentReader();
  }

  ScratchDir dir;
  GenerationRequest request;
};

TEST_F(DocumentRun, AFileThatIsNeitherAPdfNorTextIsRefusedAsSuch) {
  // An office document renamed .pdf: a ZIP archive.
  WriteFile(request.datasheet, std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00"sv) + "word/document.xml");
  const std::string expected = "datasheet '" + request.datasheet.string() + "' is neither a PDF nor a text file";
  // acceptUnmatched lets a datasheet without matches through, but not a file that cannot be read
  // as text at all, so both settings must give the same error.
  for (const bool force : {false, true}) {
    request.acceptUnmatched = force;
    const auto result = Generate(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, GenerationErrorKind::MissingInput);
    EXPECT_EQ(result.error().message, expected);
    EXPECT_EQ(result.error().file, request.datasheet.string());
  }
  // The text alone is refused with the same words, so a caller sees one message whichever entry
  // point it uses.
  const auto text = DatasheetText(request);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().message, expected);
}

TEST_F(DocumentRun, AnEmptyDatasheetIsRefusedAsEmptyAndWrittenWhenAsked) {
  WriteFile(request.datasheet, "");
  const auto refused = Generate(request);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, GenerationErrorKind::NotADatasheet);
  EXPECT_EQ(refused.error().message, "datasheet '" + request.datasheet.string() + "' is empty");
  // The refusal carries the result it held back. With no text to read, that is just the header
  // line and the empty line after it.
  ASSERT_TRUE(refused.error().refused);
  EXPECT_EQ(refused.error().refused->lines, (std::vector<u16>{u"** BITNAMES **", u""}));

  // Accepting turns the same refusal into a success: the lines are equal to those held back, and
  // the reason moves from the error into the notes.
  request.acceptUnmatched = true;
  const auto written = Generate(request);
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(written->lines, refused.error().refused->lines);
  ASSERT_FALSE(written->coverage.datasheetNotes.empty());
  EXPECT_EQ(written->coverage.datasheetNotes[0],
            "datasheet '" + request.datasheet.string() + "' is empty. Written as asked.");

  // For the text alone an empty file is no error; its text is the empty string.
  const auto text = DatasheetText(request);
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value(), "");
}

TEST_F(DocumentRun, SeveralEmptyDocumentsAreRefusedTogether) {
  // A byte-order mark with nothing behind it counts as empty, just like the file of no bytes
  // below, so the two are reported together by their number and not by name.
  WriteFile(request.datasheet, "\xEF\xBB\xBF");
  request.moreDocuments = {dir / "manual.txt"};
  WriteFile(request.moreDocuments[0], "");
  const auto refused = Generate(request);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, GenerationErrorKind::NotADatasheet);
  EXPECT_EQ(refused.error().message, "the 2 documents are empty");

  // One document with text among them: the refusal of today's kind, which counts its headings.
  WriteFile(request.moreDocuments[0], CrLf({"REGISTER 1-1: NONE: Nothing"}));
  const auto unmatched = Generate(request);
  ASSERT_FALSE(unmatched.ok());
  // Searching backwards from position 0 can only match at the start, so this checks how the
  // message begins and leaves its end open. NONE is not in the include file, which gives one
  // heading read and no match, and the empty datasheet still counts among the 2 documents.
  EXPECT_EQ(unmatched.error().message.rfind("no register heading of the 2 documents matched a register of 24TEST (1 "
                                            "headings read)",
                                            0),
            0u)
      << unmatched.error().message;
}

TEST_F(DocumentRun, ATextIsReadAtOnceAndAPdfWhereTheCallerSays) {
  std::vector<std::string> calls;
  // The caller decides where the reading runs, but it has to call the function it is given. The
  // two entries around that call show that the pages are reported inside it.
  request.progress.runReading = [&](const std::function<void()>& reading) {
    calls.push_back("runReading");
    reading();
    calls.push_back("returned");
  };
  request.progress.pageRead = [&](int done, int pages) {
    calls.push_back("page " + std::to_string(done) + " of " + std::to_string(pages));
  };
  request.datasheet = dir / "datasheet.txt";
  WriteFile(request.datasheet, CrLf({"REGISTER 1-1: CTL: Control register"}));
  ASSERT_TRUE(DatasheetText(request).ok());
  // Neither call is made for a text, so the list is still empty when the PDF's turn comes.
  EXPECT_TRUE(calls.empty()) << "a text was read through runReading";

  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  request.datasheet = kPdfs / "datasheet.pdf";
  request.pdf.threads = 2;
  ASSERT_TRUE(DatasheetText(request).ok());
  // The 16 entries are one for the start, 14 for the pages and one for the return. Two threads
  // read the pages, so the first number is checked as a count that runs from 1 to 14.
  ASSERT_EQ(calls.size(), 16u);
  EXPECT_EQ(calls.front(), "runReading");
  EXPECT_EQ(calls[1], "page 1 of 14");
  EXPECT_EQ(calls[14], "page 14 of 14");
  EXPECT_EQ(calls.back(), "returned");
}

// Every document is opened before any is read: a text that another program writes to while an earlier PDF is read
// is read up to the size it had then, with a warning that names it.
TEST_F(DocumentRun, ATextThatGrowsWhileTheRunGoesOnIsReadUpToItsSizeAtTheStartWithAWarning) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  const fs::path chapter = dir / "chapter.txt";
  const std::string bytes = CrLf({"REGISTER 1-1: CTL: Control register", "bit 0 EN: Enable bit"});
  // The file needs its first content before the run starts, as the size it has on opening is the
  // limit for the reading.
  WriteFile(chapter, bytes);
  request.datasheet = kPdfs / "datasheet.pdf";
  request.moreDocuments = {chapter};
  request.pdf.threads = 1;
  request.progress.pageRead = [&](int done, int) {
    // Written from the first page's call, when the PDF is still being read and the text's turn has
    // not come. The old bytes are repeated at the front, so what is read up to the old size is
    // unchanged.
    if (done == 1) WriteFile(chapter, bytes + CrLf({"bit 1 LATE: Written while the PDF was read"}));
  };
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->inputWarnings, (std::vector<std::string>{"document 2 '" + chapter.string() +
                                                             "' grew while it was read: its first " +
                                                             std::to_string(bytes.size()) + " bytes were read"}));
  // The address comes from the include file and the names from the text: bit 0 EN under CTL gives
  // EN=CTL.0. A line for LATE would mean that the reading went past the old size. The PDF adds no
  // line for this device.
  EXPECT_EQ(result->lines, (std::vector<u16>{u"** BITNAMES **", u"", u"CTL=\"Control register\" 0x0200",
                                             u"EN=CTL.0,\"Enable bit\"", u""}));
}

TEST_F(DocumentRun, ACancelAfterTheReadingReturnedStillCancelsIt) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  bool returned = false;
  request.datasheet = kPdfs / "datasheet.pdf";
  request.progress.runReading = [&](const std::function<void()>& reading) {
    reading();
    returned = true;  // Cancel pressed as the dialog closes
  };
  // This answers false during the whole reading and true from its return on, so the run ends as
  // cancelled only if it asks once more after runReading has come back.
  request.progress.cancelled = [&] { return returned; };
  const auto result = Generate(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, GenerationErrorKind::Cancelled);
  EXPECT_EQ(result.error().message, "the reading of PDF '" + request.datasheet.string() + "' was cancelled");
}

}  // namespace
}  // namespace vxt
