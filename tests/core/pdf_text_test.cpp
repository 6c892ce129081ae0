// A PDF datasheet read directly: its text page by page, the faults of PDFs that cannot be read, the progress
// and the cancel, and the BitName file it gives against the text that pdftotext -raw writes for it.
#include "core/document_reader.h"
#include "core/generation.h"
#include "core/pdf_text.h"
#include "platform/files.h"
#include "support/build_documents.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;

// The build passes these folders in as macros. Tests compare what the reader makes of the PDFs in
// kPdfs with the text and include files under kSource, which come with the sources.
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";
const fs::path kSource = VXT_SOURCE_DIR;
// The documents in this folder may be absent, so a test that uses them asks fs::exists first and
// leaves them out or skips itself.
const fs::path kReal = VXT_SHARED_REAL;

/// The example datasheet's text with line feeds only: the text its PDF was made of.
u16 ExampleText() {
  std::string bytes = test::ReadFile(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  // The reader's text has bare line feeds, so the carriage returns must go before the two can be
  // compared as whole strings.
  std::erase(bytes, '\r');
  return FromUtf8(bytes);
}

/// The text of the PDF in file, as this build's reader reads it.
Expected<PdfText, PdfError> ReadPdfText(const fs::path& file, const ReadProgress& progress = {}, unsigned threads = 0) {
  PdfReadOptions options;
  options.threads = threads;
  return test::BuildPdfReader()->ReadText(file, progress, options);
}

/// The text that pdftotext -raw writes for a PDF, in a file of its own; empty when pdftotext is not installed.
fs::path PdftotextRaw(const fs::path& pdf, const fs::path& folder) {
  // The shell answers with a non-zero status when it finds no such program, and the empty path
  // then tells the caller to skip.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return {};
  // Naming the output after the PDF's stem lets several PDFs share one folder: datasheet.pdf gives
  // datasheet-raw.txt and mutated.pdf gives mutated-raw.txt.
  const fs::path text = folder / (pdf.stem().string() + "-raw.txt");
  // -nopgbrk leaves out the form feeds, which the reader does not give either, and UTF-8 is what
  // FromUtf8 expects of the file. The quotes keep a path with blanks in one argument.
  const std::string command = "pdftotext -raw -nopgbrk -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "' 2>/dev/null";
  // A run that ends with an error gives the empty path too, so the callers skip in that case as
  // well.
  return std::system(command.c_str()) == 0 ? text : fs::path();
}

/// The BitName file of a device from a datasheet, as bytes.
std::string BitNameFile(const u16& device, const fs::path& includeFolder, const fs::path& datasheet) {
  GenerationRequest request;
  request.device = device;
  request.includeFolder = includeFolder;
  request.datasheet = datasheet;
  request.descriptionFiles = {{kSource / "dictionaries" / "StandardSFR16.txt", false, true}};
  request.documentReader = test::BuildDocumentReader();
  const auto result = Generate(request);
  if (!result) {
    // An ASSERT macro returns without a value and cannot be used in a function that gives a
    // string. The failure recorded here fails the test even if both sides of a comparison come
    // back empty and so equal.
    ADD_FAILURE() << result.error().message;
    return {};
  }
  test::ScratchDir dir;
  const fs::path out = BitNameFilePath(FromPath(dir.path()), result->device);
  // The call gives an error or nothing, so a false result means that the file was saved. Reading
  // the saved file back makes the comparison cover the conversion to the codepage, not just the
  // lines.
  EXPECT_FALSE(SaveBitNameFile(result->lines, out, request.codepage));
  return test::ReadFile(out);
}

class PdfTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running. BadPdf and HostilePdf inherit this, so
    // their cases are skipped too in a build without the reader.
    if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  }
};

// ------------------------------------------------------------------ the text

TEST_F(PdfTextTest, GivesEveryPageInOrderWithoutFormFeedsWhateverTheThreads) {
  // The document has 14 pages: 5 threads cannot share them evenly, and 64 leave threads without a
  // page. The order of the text must not depend on either.
  for (const unsigned threads : {1u, 2u, 5u, 64u}) {
    const auto text = ReadPdfText(kPdfs / "datasheet.pdf", {}, threads);
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_EQ(text.value().text, ExampleText()) << threads << " threads";
    EXPECT_EQ(text.value().errors, 0u);
  }
}

// The text is the one that pdftotext -raw -nopgbrk writes, byte for byte: for the fixtures, and for the real
// datasheet and the real reference-manual section (encrypted, with copying allowed) when they are there.
TEST_F(PdfTextTest, IsTheTextThatPdftotextRawWritesWhateverTheThreads) {
  test::ScratchDir dir;
  // mutated.pdf reads with errors, so the agreement with pdftotext is also checked where the
  // content is faulty.
  std::vector<fs::path> pdfs{kPdfs / "datasheet.pdf", kPdfs / "mutated.pdf"};
  for (const char* real : {"PIC24FJ64GA002.pdf", "FRM-Interrupts-DS70214B.pdf"})
    if (fs::exists(kReal / real)) pdfs.push_back(kReal / real);
  for (const fs::path& pdf : pdfs) {
    const fs::path raw = PdftotextRaw(pdf, dir.path());
    if (raw.empty()) GTEST_SKIP() << "pdftotext is not installed";
    const u16 expected = FromUtf8(test::ReadFile(raw));
    for (const unsigned threads : {1u, 4u}) {
      const auto text = ReadPdfText(pdf, {}, threads);
      ASSERT_TRUE(text.ok()) << pdf << ": " << text.error().message;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole documents; the PDF's
      // name and the thread count are enough to find it.
      EXPECT_TRUE(text.value().text == expected) << pdf << ", " << threads << " threads";
    }
  }
}

TEST_F(PdfTextTest, IsToldByItsContentNotByItsName) {
  test::ScratchDir dir;
  // The names are swapped against the contents: a PDF called .txt, and a text called .pdf whose
  // %PDF- mark does not stand at its start. The first must be taken for a PDF and the second for
  // text.
  fs::copy_file(kPdfs / "datasheet.pdf", dir / "datasheet.txt");
  test::WriteFile(dir / "text.pdf", "text that mentions %PDF- later\n");
  const DocumentReader& reader = *test::BuildDocumentReader();
  EXPECT_EQ(reader.Open(dir / "datasheet.txt").value().kind(), DocumentKind::Pdf);
  EXPECT_EQ(reader.Open(dir / "text.pdf").value().kind(), DocumentKind::Text);

  GenerationRequest request;
  request.datasheet = dir / "datasheet.txt";
  request.documentReader = test::BuildDocumentReader();
  const auto text = DatasheetText(request);
  ASSERT_TRUE(text.ok()) << text.error().message;
  // DatasheetText gives UTF-8 bytes, unlike the reader's own result, and so is converted before
  // the comparison.
  EXPECT_EQ(FromUtf8(text.value()), ExampleText());
}

TEST_F(PdfTextTest, ReportsEachPageReadAndStopsWhenCancelled) {
  std::vector<std::pair<int, int>> reports;
  ReadProgress progress;
  progress.pageRead = [&](int done, int pages) { reports.emplace_back(done, pages); };
  ASSERT_TRUE(ReadPdfText(kPdfs / "datasheet.pdf", progress, 3).ok());
  ASSERT_EQ(reports.size(), 14u);
  // The first number counts the pages done and is no page number: even with three threads the
  // reports must run (1, 14), (2, 14) up to (14, 14) without a gap or a swap.
  for (size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i], std::make_pair(static_cast<int>(i) + 1, 14));

  // The 14 reports of the first reading would meet the condition below at once and cancel before a
  // page is read.
  reports.clear();
  progress.cancelled = [&] { return reports.size() >= 4; };
  const auto cancelled = ReadPdfText(kPdfs / "datasheet.pdf", progress, 2);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error().fault, PdfFault::Cancelled);
  EXPECT_EQ(cancelled.error().message,
            "the reading of PDF '" + PathText(kPdfs / "datasheet.pdf") + "' was cancelled");
  // How many pages were reported beyond the fourth is left open, as the other thread may still be
  // at work; it must just be fewer than the whole document.
  EXPECT_LT(reports.size(), 14u);
}

TEST_F(PdfTextTest, ACancelAfterTheLastPageStillStopsTheReading) {
  for (const unsigned threads : {1u, 8u}) {
    int reported = 0;
    ReadProgress progress;
    progress.pageRead = [&](int, int) { ++reported; };
    // The answer turns true with the report of the last page, so the reader has to ask once more
    // after it. The count of 14 checked below shows that the pages had been read and the text is
    // withheld nonetheless.
    progress.cancelled = [&] { return reported == 14; };
    const auto text = ReadPdfText(kPdfs / "datasheet.pdf", progress, threads);
    ASSERT_FALSE(text.ok()) << threads << " threads";
    EXPECT_EQ(text.error().fault, PdfFault::Cancelled);
    EXPECT_EQ(reported, 14);
  }
}

TEST_F(PdfTextTest, TheReaderIsTakenFromTheFirstFolderThatHoldsItAndEachFolderWithoutItIsNamed) {
  test::ScratchDir dir;
  const fs::path pdf = kPdfs / "datasheet.pdf";
  // The scratch folder holds no reader, so the search has to go on to the second folder instead of
  // giving up at the first.
  const PdfTextReader second({dir.path(), VXT_PDF_TEXT_MODULE_FOLDER});
  ASSERT_TRUE(second.Supported());
  const auto text = second.ReadText(pdf);
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value().text, ExampleText());

  // Neither folder is ever created. The refusal must list both, in the order of the search, each
  // with its own reason.
  const PdfTextReader none({dir / "a", dir / "b"});
  EXPECT_FALSE(none.Supported());
  const auto refused = none.ReadText(pdf);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fault, PdfFault::NotSupported);
  EXPECT_EQ(refused.error().message, "datasheet '" + pdf.string() + "' is a PDF, and the PDF reader " VXT_PDF_READER_FILE
                                     " could not be used (" + (dir / "a").string() + ": not there; " +
                                     (dir / "b").string() + ": not there): convert the PDF with pdftotext -raw first");
}

// ----------------------------------------------------------------- bad PDFs

struct BadPdfCase {
  std::string name;
  // googletest finds this function through the type of its argument and prints the case's name
  // where it would otherwise dump the bytes of the struct.
  friend void PrintTo(const BadPdfCase& c, std::ostream* os) { *os << c.name; }
  std::string file;
  PdfFault fault;
  std::string message;  // %s: the file's path
};

// Deriving from PdfTextTest brings its skip along; WithParamInterface adds the parameter without a
// second test base class.
class BadPdf : public PdfTextTest, public ::testing::WithParamInterface<BadPdfCase> {};

TEST_P(BadPdf, GivesItsFaultInOneLine) {
  const fs::path file = kPdfs / GetParam().file;
  const auto text = ReadPdfText(file);
  ASSERT_FALSE(text.ok());
  std::string message = GetParam().message;
  // Each message must contain %s: without it find gives npos, and replace throws out_of_range
  // instead of failing an expectation.
  message.replace(message.find("%s"), 2, PathText(file));
  EXPECT_EQ(text.error().fault, GetParam().fault);
  EXPECT_EQ(text.error().message, message);
}

// Two rows share the fault NoText and differ in the message alone: a page without text is reported
// as a possible scan, while text lost to errors brings their count and the first of them. Code
// that looks at the fault only cannot tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadPdf,
    ::testing::Values(
        BadPdfCase{"damaged", "damaged.pdf", PdfFault::Damaged, "cannot read PDF '%s': damaged or incomplete"},
        BadPdfCase{"cut short", "cut-short.pdf", PdfFault::Damaged, "cannot read PDF '%s': damaged or incomplete"},
        BadPdfCase{"password-protected", "protected.pdf", PdfFault::PasswordProtected,
                   "PDF '%s' is password-protected"},
        BadPdfCase{"no text on any page", "scanned.pdf", PdfFault::NoText,
                   "PDF '%s' holds no text (a scanned document?); a datasheet with selectable text is needed"},
        // Text that the PDF library drops at one of its own limits is no scan: its errors are passed on.
        BadPdfCase{"text nested past the PDF library's limit", "nested-arrays.pdf", PdfFault::NoText,
                   "PDF '%s' holds no text that the PDF library could read (it reported 102 errors, the first: "
                   "Unknown operator ']')"}),
    test::ByName());

// ----------------------------------------------------------- hostile PDFs

/// The limits under which the hostile PDFs are read: low, so that each hits its limit at once.
PdfReadOptions TightLimits() {
  PdfReadOptions options;
  options.threads = 2;
  // 256 shifted by 20 bits is 268435456 bytes, which the messages below show as 256 MiB. A change
  // here must be made in those texts too, and likewise for the one second of processor time.
  options.memoryLimit = std::uint64_t{256} << 20;
  options.cpuSeconds = 1;
  return options;
}

struct HostilePdfCase {
  std::string name;
  friend void PrintTo(const HostilePdfCase& c, std::ostream* os) { *os << c.name; }
  std::string file;
  std::string message;  // %s: the file's path
  // Tells which limit the case relies on, and so which check decides about skipping it; left
  // false, it is the time limit.
  bool needsMemoryLimit = false;
};

class HostilePdf : public PdfTextTest, public ::testing::WithParamInterface<HostilePdfCase> {};

TEST_P(HostilePdf, StopsTheReaderAtItsLimitWithOneLine) {
  // Each case asks just for the limit it runs into. Where that limit is not enforced, the reading
  // would not stop as expected.
  if (GetParam().needsMemoryLimit ? !test::ReaderMemoryLimited() : !test::ReaderTimeLimited())
    GTEST_SKIP() << "the reader's limit does not hold here (address sanitizer, or Wine)";
  const fs::path file = kPdfs / GetParam().file;
  // ReadPdfText sets nothing but the thread count, so the reader is called directly to hand over
  // the limits.
  const auto text = test::BuildPdfReader()->ReadText(file, {}, TightLimits());
  ASSERT_FALSE(text.ok());
  std::string message = GetParam().message;
  message.replace(message.find("%s"), 2, PathText(file));
  EXPECT_EQ(text.error().fault, PdfFault::ReaderStopped);
  EXPECT_EQ(text.error().message, message);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, HostilePdf,
    ::testing::Values(
        HostilePdfCase{"a million nested graphics states", "nested-q.pdf",
                       "cannot read PDF '%s': the PDF reader stopped: out of memory at page 1 (limit 256 MiB)", true},
        HostilePdfCase{"forms drawing forms ten deep", "nested-forms.pdf",
                       "cannot read PDF '%s': the PDF reader stopped: out of processor time at page 1 (limit 1 s)"}),
    test::ByName());

// This stands apart from the table above because its message is not fixed: the page number varies,
// and either limit may be hit first. The pattern has to match the whole message, so the wording
// around these parts is still checked.
TEST_F(PdfTextTest, AMillionEmptyPagesStopTheReaderWhereItsMemoryEnds) {
  if (!test::ReaderMemoryLimited()) GTEST_SKIP() << "the reader's memory limit does not hold here (address sanitizer, or Wine)";
  const fs::path file = kPdfs / "many-pages.pdf";
  const auto text = test::BuildPdfReader()->ReadText(file, {}, TightLimits());
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().fault, PdfFault::ReaderStopped);
  // Where it stops depends on how the threads shared the pages.
  EXPECT_THAT(text.error().message,
              ::testing::MatchesRegex("cannot read PDF '.*many-pages.pdf': the PDF reader stopped: out of (memory|"
                                      "processor time) (at|after) page [0-9]+ \\(limit (256 MiB|1 s)\\)"));
}

TEST_F(PdfTextTest, AFileLargerThanTheMemoryLimitIsRefusedUnread) {
  test::ScratchDir dir;
  const fs::path big = dir / "big.pdf";
  {
    // The stream lives in a block of its own so that the file is closed, and thus complete on
    // disk, before the reader opens it.
    std::ofstream out(big, std::ios::binary);
    out << "%PDF-1.4\n";
    // 3 << 20 is 3145728; starting 6 bytes earlier lets the six bytes of the end mark finish the
    // file at exactly 3 MiB, the size in the message.
    out.seekp((std::streamoff{3} << 20) - 6);
    out << "%%EOF\n";
  }
  PdfReadOptions options;
  options.memoryLimit = std::uint64_t{2} << 20;
  const auto text = test::BuildPdfReader()->ReadText(big, {}, options);
  ASSERT_FALSE(text.ok());
  // The fault is TooLarge and not ReaderStopped: the size alone decides, so the test needs no skip
  // where the limits on a running reader do not hold.
  EXPECT_EQ(text.error().fault, PdfFault::TooLarge);
  EXPECT_EQ(text.error().message, "cannot read PDF '" + PathText(big) +
                                      "': it is 3 MiB, larger than the PDF reader's limit of 2 MiB");
}

TEST_F(PdfTextTest, APdfThatReadsWithErrorsGivesItsTextAndTheirCount) {
  for (const char* name : {"truncated.pdf", "mutated.pdf"}) {
    const auto text = ReadPdfText(kPdfs / name);
    ASSERT_TRUE(text.ok()) << name << ": " << text.error().message;
    // Errors do not make a reading fail as long as text came out of it; the count is how a caller
    // learns that something may be missing.
    EXPECT_GT(text.value().errors, 0u) << name;
    EXPECT_NE(text.value().text.find(u"REGISTER"), u16::npos) << name;
    // A text shorter than the example's proves that part of it was really lost, so the error count
    // is not the sole sign.
    EXPECT_LT(text.value().text.size(), ExampleText().size()) << name;
  }
}

TEST_F(PdfTextTest, ACutInAnyPlaceIsDamagedNeverAShorterText) {
  test::ScratchDir dir;
  const std::string whole = test::ReadFile(kPdfs / "datasheet.pdf");
  // The cuts run from the five bytes of the %PDF- mark, by way of the header and the body, to a
  // file that lacks just its last 20 bytes, where a PDF has its end mark. Even that last one must
  // be refused rather than read as a shorter datasheet.
  for (const size_t keep : {size_t{5}, size_t{100}, whole.size() / 3, whole.size() - 20}) {
    test::WriteFile(dir / "cut.pdf", whole.substr(0, keep));
    const auto text = ReadPdfText(dir / "cut.pdf");
    ASSERT_FALSE(text.ok()) << keep << " bytes kept";
    EXPECT_EQ(text.error().fault, PdfFault::Damaged) << keep << " bytes kept";
  }
}

// ---------------------------------------------- the BitName file of a PDF

TEST_F(PdfTextTest, GivesTheBitNameFileOfTheRawTextOfTheSamePdf) {
  const fs::path include = kSource / "examples" / "include";
  const std::string fromPdf = BitNameFile(u"24FJ128GA010", include, kPdfs / "datasheet.pdf");
  // This comparison with the stored text comes before the skip below, so it is made even where
  // pdftotext is missing.
  EXPECT_EQ(fromPdf, BitNameFile(u"24FJ128GA010", include, kSource / "examples" / "PIC24FJ128GA010-datasheet.txt"));
  test::ScratchDir dir;
  const fs::path raw = PdftotextRaw(kPdfs / "datasheet.pdf", dir.path());
  if (raw.empty()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_EQ(fromPdf, BitNameFile(u"24FJ128GA010", include, raw));
}

TEST_F(PdfTextTest, GivesTheRealDevicesBitNameFileOfItsRawText) {
  const fs::path pdf = kReal / "PIC24FJ64GA002.pdf";
  if (!fs::exists(pdf)) GTEST_SKIP() << pdf << " is not present";
  // The same folder serves as include folder and as source of the datasheet, so the device's
  // include file has to lie beside its PDF.
  const std::string fromPdf = BitNameFile(u"24FJ64GA002", kReal, pdf);
  EXPECT_EQ(fromPdf, BitNameFile(u"24FJ64GA002", kReal, kReal / "PIC24FJ64GA002-datasheet.txt"));
  test::ScratchDir dir;
  const fs::path raw = PdftotextRaw(pdf, dir.path());
  if (raw.empty()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_EQ(fromPdf, BitNameFile(u"24FJ64GA002", kReal, raw));
}

// A plain TEST without the fixture: PdfTextTest would skip in exactly the build that this test is
// for.
TEST(PdfWithoutSupport, IsAnsweredWithWhatToDoInstead) {
  if (test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads PDFs";
  const auto text = ReadPdfText(kPdfs / "datasheet.pdf");
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().fault, PdfFault::NotSupported);
  EXPECT_EQ(text.error().message, "datasheet '" + PathText(kPdfs / "datasheet.pdf") +
                                      "' is a PDF, and this build reads converted text only: convert the PDF with "
                                      "pdftotext -raw first");
}

}  // namespace
}  // namespace vxt
