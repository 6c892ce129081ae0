// Several devices from the same documents: the patterns of device names, the devices a text names, and each
// device's generation from documents read once, as a run of its own would give it.
#include "core/device_set.h"
#include "core/documents_read.h"
#include "core/generation.h"
#include "support/build_documents.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ScratchDir;
using test::WriteFile;

// Checks how a set of devices is matched, found in a text and generated from shared documents. The
// fixture writes three small include files and one datasheet to a scratch folder, and each of its
// tests completes the request. The shared path runs through ReadDocumentsOnce, whose value goes
// into documentsRead before GenerateEach is called. The outcomes are compared by index with single
// runs or checked for one expected error or warning.
struct PatternCase {
  const char16_t* pattern;
  const char16_t* device;
  bool fits;
};

TEST(FitsDevicePattern, StarAndQuestionMarkLetterCaseIgnored) {
  const std::vector<PatternCase> cases{
      {u"33FJ*MC802", u"33FJ128MC802", true}, {u"33fj*mc802", u"33FJ12MC802", true},
      {u"33FJ*MC802", u"33FJ128MC804", false}, {u"24FJ??GA002", u"24FJ64GA002", true},
      {u"24FJ??GA002", u"24FJ128GA002", false}, {u"*", u"24F", true},
      {u"*GA00?", u"24FJ64GA0042", false}, {u"24*2*", u"24FJ64GA002", true},
      {u"24FJ64GA002", u"24FJ64GA002", true}, {u"24FJ64GA00", u"24FJ64GA002", false},
      {u"**A*?", u"A1", true}, {u"", u"A", false},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(FitsDevicePattern(c.pattern, c.device), c.fits) << ToUtf8(c.pattern) << " " << ToUtf8(c.device);
}

class DeviceSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "inc");
    for (const char* device : {"24TEST1", "24TEST2"})
      WriteFile(dir / "inc" / ("P" + std::string(device) + ".PPI"),
                CrLf({"[REGSTART]", "CTL EQU 0X0200", "PIN1 EQU 0X0210", "[REGEND]"}));
    // This device shares no register with the datasheet, which has headings for CTL and PIN1 only,
    // so its run is the one that fails.
    WriteFile(dir / "inc" / "P24TEST3.PPI", CrLf({"[REGSTART]", "OTHER EQU 0X0300", "[REGEND]"}));
    // UTF-8 up to a Windows-1252 byte: the text is read in the code page, with a warning on where.
    WriteFile(dir / "ds.txt", CrLf({"DS1-page 7 \xC2\xB5", "REGISTER 4-1: CTL: Control register", "bit 0 EN: Enable \xB5s bit",
                                    "REGISTER 4-2: PIN1: Pin register", "bit 1 DIR: Direction bit",
                                    "for PIC24TEST1, dsPIC24TEST3 and (PIC24TEST9)", "PIC24TEST2X xPIC24TEST2"}));
    request.includeFolder = dir / "inc";
    request.datasheet = dir / "ds.txt";
    request.codepage = Codepage::Named("windows-1252");
  }
  ScratchDir dir;
  GenerationRequest request;
};

TEST_F(DeviceSetTest, TheDevicesATextNamesAsWholeWords) {
  auto read = ReadDocumentsOnce(request);
  ASSERT_TRUE(read) << read.error().message;
  // 24TEST2 stands in the text only with an X behind it or an x before its prefix, and 24TEST only
  // as the start of longer names, so neither counts. 24test3 is found whatever its letter case and
  // comes back as the caller spelled it. 24TEST9 is in the text but was not asked for.
  EXPECT_EQ(DevicesNamedIn(*read.value(), {u"24TEST1", u"24TEST2", u"24test3", u"24TEST"}),
            (std::vector<u16>{u"24TEST1", u"24test3"}));
}

TEST_F(DeviceSetTest, EachDeviceGetsWhatItsOwnRunGivesFromDocumentsReadOnce) {
  // The device that fails stands in the middle, so an error that shifted or ended the outcomes
  // would show at 24TEST2.
  const std::vector<u16> devices{u"24TEST1", u"24TEST3", u"24TEST2"};
  // The single runs open the datasheet themselves, so they have to be done before it is removed
  // below.
  std::vector<Expected<GenerationResult, GenerationError>> single;
  for (const u16& device : devices) {
    GenerationRequest one = request;
    one.device = device;
    single.push_back(Generate(one));
  }
  auto read = ReadDocumentsOnce(request);
  ASSERT_TRUE(read) << read.error().message;
  // The documents are not opened again: the scans read them from memory.
  fs::remove(request.datasheet);
  GenerationRequest shared = request;
  shared.documentsRead = read.value();
  // One thread takes the devices in turn and three allow one for each device; the outcomes must
  // not depend on it.
  for (unsigned threads : {1u, 3u}) {
    const auto each = GenerateEach(shared, devices, threads);
    ASSERT_EQ(each.size(), devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
      SCOPED_TRACE(ToUtf8(devices[i]));
      // This has to stop the test on a mismatch, as the lines below take the error or the value of
      // both outcomes.
      ASSERT_EQ(bool(each[i]), bool(single[i]));
      if (!single[i]) {
        EXPECT_EQ(each[i].error().kind, GenerationErrorKind::NotADatasheet);
        EXPECT_EQ(each[i].error().message, single[i].error().message);
        continue;
      }
      EXPECT_EQ(each[i]->lines, single[i]->lines);
      EXPECT_EQ(each[i]->inputWarnings, single[i]->inputWarnings);
      EXPECT_EQ(each[i]->coverage.datasheetNotes, single[i]->coverage.datasheetNotes);
      EXPECT_EQ(each[i]->coverage.datasheetNotUtf8At, single[i]->coverage.datasheetNotUtf8At);
    }
    // Shows that the warnings compared above were not just two empty lists.
    EXPECT_FALSE(single[0]->inputWarnings.empty());
  }
}

// Read once, a later document keeps the name that messages give it, and a text that grew while an earlier PDF was
// read keeps its warning for every device.
TEST_F(DeviceSetTest, DocumentsReadOnceKeepTheirNamesAndWhetherTheyGrew) {
  // The datasheet counts as document 1, so the first further document is named document 2, even
  // with an empty path.
  request.moreDocuments = {""};
  auto missing = ReadDocumentsOnce(request);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "document 2 '' does not exist");

  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  const std::string bytes = test::ReadFile(request.datasheet);
  // The text's path moves to the second place before the PDF takes over the datasheet field; the
  // other way round it would be lost.
  request.moreDocuments = {request.datasheet};
  request.datasheet = fs::path(VXT_TEST_DATA) / "pdf" / "datasheet.pdf";
  request.documentReader = test::BuildDocumentReader();
  request.pdf.threads = 1;
  // The text is rewritten once the first page is done, with its old bytes unchanged at the front,
  // so only its length tells that it grew.
  request.progress.pageRead = [&](int done, int) {
    if (done == 1) WriteFile(request.moreDocuments[0], bytes + CrLf({"bit 2 LATE: Written while the PDF was read"}));
  };
  auto read = ReadDocumentsOnce(request);
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read.value()->documents.size(), 2u);
  EXPECT_EQ(read.value()->documents[0].name, "datasheet");
  EXPECT_EQ(read.value()->documents[1].name, "document 2");
  // The size kept is the one before the added line, which is also the number the warning gives.
  EXPECT_EQ(read.value()->documents[1].grewPast, bytes.size());
  GenerationRequest shared = request;
  shared.documentsRead = read.value();
  const auto each = GenerateEach(shared, {u"24TEST1", u"24TEST2"});
  const std::string grew = "document 2 '" + request.moreDocuments[0].string() + "' grew while it was read: its first " +
                           std::to_string(bytes.size()) + " bytes were read";
  // The warning is searched for rather than compared as a whole list, since this text may bring
  // others, such as the one on its code page.
  for (const auto& outcome : each) {
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_NE(std::find(outcome->inputWarnings.begin(), outcome->inputWarnings.end(), grew),
              outcome->inputWarnings.end());
  }
}

TEST_F(DeviceSetTest, ADocumentThatCannotBeReadIsEveryDevicesError) {
  request.datasheet = dir / "missing.txt";
  // No documentsRead is set here, so GenerateEach meets the missing file itself and still returns
  // one outcome for each device.
  const auto each = GenerateEach(request, {u"24TEST1", u"24TEST2"});
  ASSERT_EQ(each.size(), 2u);
  for (const auto& outcome : each) {
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, GenerationErrorKind::MissingInput);
  }
  request.device = u"24TEST9";
  const auto checked = CheckBeforeReading(request);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->kind, GenerationErrorKind::MissingInput);
  EXPECT_NE(checked->message.find("no include file for device 24TEST9"), std::string::npos) << checked->message;
  // The datasheet is still missing, yet nothing is reported: this check covers the include file
  // and leaves the documents to the reading.
  request.device = u"24TEST1";
  EXPECT_FALSE(CheckBeforeReading(request));
}

}  // namespace
}  // namespace vxt
