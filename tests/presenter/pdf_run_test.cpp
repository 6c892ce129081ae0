// Runs from the main window on a PDF datasheet and on a datasheet that is no datasheet
// of the device: the progress dialog and its Cancel, the question "Write it anyway?",
// the notes in the result message, bad PDFs, and the datasheet's text saved on request.
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

#include <cerrno>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the presenter through fake windows over a scratch folder tree, one whole run per click of
// the button. A test first puts files and reader settings into the world, then starts the
// presenter, then scripts what the dialogs will answer, and only then clicks, because the clicks
// use up those answers. What counts as the result is what the user would see and find: the message
// texts, the progress reports, the button's state, the cross-check in the result view and the
// bytes of the written file. A run that is cancelled, refused or faulty is held to leaving an
// earlier file exactly as it was.
const std::string kCopied = "The BitName file will be copied to the specified save location ";
/// The example device's include bits held against a datasheet that gives none of them.
const std::string kNothingGiven =
    "\r\n\r\nBits of the include file: 24, given by the datasheet: 0, added from the include file: 0, given by no "
    "bit line: 24 (in 6 registers).\r\nBit lines whose name differs from the include file's: 0";
const std::string kDevice = "24FJ128GA010";
// Planted as the output file before runs that must not write. Comparing the whole text afterwards
// shows that the run neither replaced, emptied nor removed it.
const std::string kOldBnf = "** BITNAMES **\r\n\r\nOLD=\"made by an earlier run\" 0x0100\r\n\r\n";
const fs::path kSource = VXT_SOURCE_DIR;
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";

class PdfRun : public PresenterTest {
 protected:
  // Prepares the disk but starts no presenter, so that a test can still plant an old file or
  // change world.pdf before it calls StartAndShow.
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    fs::copy_file(kSource / "examples" / "include" / "P24FJ128GA010.PPI", world.includeDir / "P24FJ128GA010.PPI");
    fs::copy_file(kSource / "dictionaries" / "StandardSFR16.txt", world.work / "StandardSFR16.txt");
    fs::create_directories(world.root / "docs");
    // Gives P24FJ128GA010.bnf in the output folder set above, the path at which the tests look for
    // the result.
    bnf = world.outDir / ("P" + kDevice + ".bnf");
  }

  /// Chooses the device and presses the button, answering the prompt with the datasheet.
  void RunOn(const fs::path& datasheet) {
    // The order matters: the prompt opened by OpenDatasheetClicked takes its answer from
    // dialogs.files, so that is set first. Answers to later questions, and the point of a Cancel,
    // must be scripted before RunOn is called, since the whole run happens inside GenerateClicked.
    ChooseDevice("24F", kDevice);
    world.dialogs.files = {datasheet.string()};
    presenter->OpenDatasheetClicked();  // the datasheet field, as "Browse…" fills it
    presenter->GenerateClicked();
  }

  /// The file that the run on datasheet writes, as bytes.
  std::string WrittenFrom(const fs::path& datasheet) {
    // Removing the file first means that the bytes returned can come from this run alone. A run
    // that writes nothing gives an empty string.
    fs::remove(bnf);
    StartAndShow();
    RunOn(datasheet);
    return fs::exists(bnf) ? ReadFile(bnf) : std::string();
  }

  fs::path bnf;
};

TEST_F(PdfRun, ShowsThePagesReadAndWritesTheFileOfItsText) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  // The run on the converted text supplies the reference bytes for the PDF run below.
  const std::string fromText = WrittenFrom(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  EXPECT_THAT(world.dialogs.progressCaptions, IsEmpty()) << "a text file is read at once";

  // Drops the dialogs recorded by the text run; otherwise its result message would be counted
  // among those of the PDF run.
  world.dialogs = FakeDialogs();
  const std::string fromPdf = WrittenFrom(kPdfs / "datasheet.pdf");
  // Two runs that both wrote nothing would compare equal as empty strings, so the comparison below
  // needs this check before it.
  EXPECT_FALSE(fromPdf.empty());
  EXPECT_EQ(fromPdf, fromText);
  EXPECT_THAT(world.dialogs.progressCaptions, ElementsAre("Reading the datasheet"));
  // One report for each of the 14 pages. This is an ASSERT because front() and back() below need a
  // vector that is not empty.
  ASSERT_EQ(world.dialogs.progressReports.size(), 14u);
  EXPECT_EQ(world.dialogs.progressReports.front().text, "Page 1 of 14");
  EXPECT_EQ(world.dialogs.progressReports.back().text, "Page 14 of 14");
  EXPECT_EQ(world.dialogs.progressReports.back().done, 14);
  EXPECT_EQ(world.dialogs.progressReports.back().total, 14);
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre(kCopied + world.Text(world.outDir)));
  // The counts add up: 16 bits given by the datasheet, 0 added and 8 given by no bit line make the
  // 24 of the include file.
  EXPECT_EQ(CrossCheckText(),
            "\r\n\r\nBits of the include file: 24, given by the datasheet: 16, added from the include "
            "file: 0, given by no bit line: 8 (in 2 registers).\r\nBit lines whose name differs from "
            "the include file's: 0")
      << "the cross-check is shown in the result view";
}

TEST_F(PdfRun, TheRealDevicesPdfGivesTheFileOfItsRawText) {
  const fs::path real = VXT_SHARED_REAL;
  if (!test::BuildReadsPdfs() || !fs::exists(real / "PIC24FJ64GA002.pdf")) GTEST_SKIP() << "no real device, or no PDF support";
  fs::copy_file(real / "P24FJ64GA002.PPI", world.includeDir / "P24FJ64GA002.PPI");
  std::string written[2];
  const fs::path datasheets[2] = {real / "PIC24FJ64GA002-datasheet.txt", real / "PIC24FJ64GA002.pdf"};
  for (int i = 0; i < 2; ++i) {
    StartAndShow();
    ChooseDevice("24F", "24FJ64GA002");
    // Unlike RunOn, this leaves the datasheet field empty, so GenerateClicked itself has to ask
    // for the file and takes this answer.
    world.dialogs.files = {datasheets[i].string()};
    presenter->GenerateClicked();
    written[i] = ReadFile(world.outDir / "P24FJ64GA002.bnf");
  }
  // A floor on the size, so that the equality below cannot be met by two empty or nearly empty
  // files.
  EXPECT_GT(written[0].size(), 50000u);
  EXPECT_EQ(written[1], written[0]);
}

struct CancelCase {
  std::string name;
  // GoogleTest finds this overload by argument-dependent lookup and prints the case's name for a
  // parameter, where it would otherwise dump the bytes of the struct.
  friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
  unsigned threads;
  int cancelAfter;  // pages reported read when Cancel is pressed
};

class CancelledPdfRun : public PdfRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledPdfRun, WritesNothingSaysNothingAndLetsTheRunStartAgain) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  WriteFile(bnf, kOldBnf);
  // Set before StartAndShow, which builds the presenter from world.Services.
  world.pdf.threads = GetParam().threads;
  StartAndShow();
  world.dialogs.cancelAfter = GetParam().cancelAfter;
  RunOn(kPdfs / "datasheet.pdf");
  // Cancel is the user's own choice and no fault, so neither an error nor a result message may
  // follow it.
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_EQ(ReadFile(bnf), kOldBnf);
  // The button is visible and enabled again with the caption of the chosen device, so the next run
  // can start without choosing anew.
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ128GA010.bnf"}));
}

// Eight threads may have taken every page of the fourteen before the third is reported; a Cancel after the last
// page comes when no page is left to take.
INSTANTIATE_TEST_SUITE_P(Threads, CancelledPdfRun,
                         ::testing::Values(CancelCase{"after 3 pages, 1 thread", 1, 3},
                                           CancelCase{"after 3 pages, 8 threads", 8, 3},
                                           CancelCase{"after the last page, 1 thread", 1, 14},
                                           CancelCase{"after the last page, 8 threads", 8, 14}),
                         ByName());

// The reader of a page that never ends is stopped by Cancel, whenever it comes: the run ends at once, and no
// process of the reader is left.
TEST_F(PdfRun, CancelDuringAPageThatNeverEndsStopsTheReader) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  WriteFile(bnf, kOldBnf);
  world.pdf.threads = 1;
  world.pdf.cpuSeconds = 600;  // far more than the test may take: only Cancel ends this reading
  StartAndShow();
  // The reader asks after each of its first records (its version, the PDF open, page 1 begun), then every 50 ms.
  world.dialogs.cancelAtAsk = 10;
  // By the count above, three asks come with the first records and asks 4 to 10 follow at 50 ms
  // each, so Cancel falls about 350 ms after page 1 has begun, well inside the page.
  RunOn(kPdfs / "nested-forms.pdf");
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  // A page is reported when it has been read; page 1 never is, so there is no report at all.
  EXPECT_THAT(world.dialogs.progressReports, IsEmpty());
  EXPECT_EQ(ReadFile(bnf), kOldBnf);
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ128GA010.bnf"}));
#ifndef _WIN32
  // Cleared so that the ECHILD checked below cannot be left over from an earlier call.
  errno = 0;
  // With WNOHANG, waitpid returns 0 while a child still runs and a process id for one that has
  // ended but was not yet waited for. The result -1 with ECHILD means that this process has no
  // child left of either kind.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a process of the reader is left";
  EXPECT_EQ(errno, ECHILD);
#endif
}

TEST_F(PdfRun, AReaderStoppedAtItsLimitIsShownInAMessageBoxAndWritesNothing) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  if (!test::ReaderTimeLimited()) GTEST_SKIP() << "the reader's processor time limit does not hold under Wine";
  WriteFile(bnf, kOldBnf);
  // The same never-ending page as in the Cancel test, but here the limit of one second ends the
  // reading. The value comes back in the message as "limit 1 s".
  world.pdf.cpuSeconds = 1;
  StartAndShow();
  const fs::path file = kPdfs / "nested-forms.pdf";
  RunOn(file);
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("cannot read PDF '" + file.string() +
                          "': the PDF reader stopped: out of processor time at page 1 (limit 1 s)"));
  // The list of shown dialogs also holds the file prompt of RunOn, so the message box is its last
  // entry.
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_EQ(ReadFile(bnf), kOldBnf);
}

struct BadPdfCase {
  std::string name;
  friend void PrintTo(const BadPdfCase& c, std::ostream* os) { *os << c.name; }
  std::string file;
  std::string error;  // %s: the file's path
};

class BadPdf : public PdfRun, public ::testing::WithParamInterface<BadPdfCase> {};

TEST_P(BadPdf, IsShownInAMessageBoxAndWritesNothing) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  WriteFile(bnf, kOldBnf);
  StartAndShow();
  const fs::path file = kPdfs / GetParam().file;
  RunOn(file);
  std::string error = GetParam().error;
  // Puts the path in place of the two characters "%s". Each case's text must hold them: without
  // them find returns npos and replace throws std::out_of_range.
  error.replace(error.find("%s"), 2, file.string());
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(error));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_EQ(ReadFile(bnf), kOldBnf);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadPdf,
    ::testing::Values(BadPdfCase{"cut short", "cut-short.pdf", "cannot read PDF '%s': damaged or incomplete"},
                      BadPdfCase{"password-protected", "protected.pdf", "PDF '%s' is password-protected"},
                      BadPdfCase{"a scan", "scanned.pdf",
                                 "PDF '%s' holds no text (a scanned document?); a datasheet with selectable text is "
                                 "needed"}),
    ByName());

// --- a datasheet that is none of the device -------------------------------------

struct AnywayCase {
  std::string name;
  friend void PrintTo(const AnywayCase& c, std::ostream* os) { *os << c.name; }
  MsgAnswer answer;
};

class UnmatchedDatasheet : public PdfRun, public ::testing::WithParamInterface<AnywayCase> {};

TEST_P(UnmatchedDatasheet, AsksWhetherToWriteItAnyway) {
  // The datasheet is a text file, so this test needs no PDF support in the build.
  const fs::path other = world.root / "docs" / "other.txt";
  // Naming the device keeps the question about a datasheet that never names it out of this run.
  // The one heading, NONE, matches no register, which gives the "1 headings read" of the refusal.
  WriteFile(other, CrLf({"PIC24FJ128GA010 is named, but no register of it", "REGISTER 1-1: NONE: Nothing"}));
  WriteFile(bnf, kOldBnf);
  StartAndShow();
  world.dialogs.answers = {GetParam().answer};
  RunOn(other);
  const std::string refusal = other.string() +
                              ": no register heading matched a register of 24FJ128GA010 (1 headings read): is it the "
                              "datasheet of this device, converted as plain text in reading order?";
  ASSERT_FALSE(world.dialogs.Messages().empty());
  EXPECT_EQ(world.dialogs.Messages()[0], refusal + "\r\nWrite it anyway?");
  // Entry 0 is the file prompt opened by RunOn; the question comes right after it.
  const ShownDialog& question = world.dialogs.shown[1];
  EXPECT_EQ(question.kind, MsgKind::Information);
  EXPECT_EQ(question.buttons, MsgButtons::YesNoDefaultNo);
  if (GetParam().answer == MsgAnswer::Yes) {
    // After Yes the refusal is not forgotten: the result message repeats it as a note and adds
    // that the file was written as asked.
    EXPECT_THAT(world.dialogs.Messages(),
                ElementsAre(refusal + "\r\nWrite it anyway?",
                            kCopied + world.Text(world.outDir) + "\r\n\r\n" + refusal + " Written as asked."));
    EXPECT_EQ(CrossCheckText(), kNothingGiven);
    EXPECT_NE(ReadFile(bnf), kOldBnf);
  } else {
    // After No the question stays the only message; the outcome is told in the pane instead of a
    // second box.
    EXPECT_EQ(world.dialogs.Messages().size(), 1u);
    EXPECT_EQ(ReadFile(bnf), kOldBnf);
    EXPECT_EQ(view.pane, "Cancelled: nothing written");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, UnmatchedDatasheet,
                         ::testing::Values(AnywayCase{"No writes nothing", MsgAnswer::No},
                                           AnywayCase{"Yes writes it", MsgAnswer::Yes}),
                         ByName());

TEST_F(PdfRun, ADatasheetThatNeverNamesTheDeviceIsAskedAboutThenNotedInTheResultMessage) {
  const fs::path unnamed = world.root / "docs" / "manual.txt";
  // The reverse of the refused datasheet: RCON is a register of the device, so a heading matches,
  // but the device's name is nowhere in the text. The run therefore asks about the name and does
  // not refuse.
  WriteFile(unnamed, CrLf({"A family reference manual", "REGISTER 1-1: RCON: Reset control register"}));
  StartAndShow();
  world.dialogs.answers = {MsgAnswer::Yes};
  RunOn(unnamed);
  // The one heading gives 1 register from the datasheet and leaves 88 of the 89 to their defaults.
  // No bit line follows the heading, hence "0 bit lines".
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("The datasheet never names 24FJ128GA010.\r\n\r\nRegisters and bit lines:\r\n"
                          "  the new file: 1 from the datasheet, 0 from a family, 88 by default; 0 bit lines\r\n\r\n"
                          "Write P24FJ128GA010.bnf all the same?",
                          kCopied + world.Text(world.outDir) + "\r\n\r\ndatasheet '" + unnamed.string() +
                              "' never names 24FJ128GA010: is it this device's datasheet? (A family reference manual "
                              "names no device.)"));
  // Guards the subtraction below: with fewer than two dialogs the unsigned size() - 2 would wrap
  // to a huge index. The question is the last dialog but one, since the result message follows it.
  ASSERT_GE(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[world.dialogs.shown.size() - 2].buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(CrossCheckText(), kNothingGiven);
  EXPECT_TRUE(fs::exists(bnf));
}

TEST_F(PdfRun, TheDatasheetPromptListsPdfsAndTextsTogetherFirst) {
  StartAndShow();
  presenter->OpenDatasheetClicked();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].text, "");
  // The filter is made of pairs of caption and patterns parted by "|". The first pair takes both
  // kinds, so a user sees PDFs and converted texts without switching.
  EXPECT_EQ(world.dialogs.shown[0].filter,
            "Datasheets (*.pdf *.txt)|*.pdf;*.txt|PDF datasheets (*.pdf)|*.pdf|Converted text (*.txt)|*.txt");
}

// --- the datasheet's text saved -----------------------------------------------

TEST_F(PdfRun, TheDatasheetsTextIsSavedWhereTheUserSays) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  StartAndShow();
  const fs::path target = world.root / "docs" / "text.txt";
  // No device is chosen in this test: saving the text needs the datasheet alone.
  world.dialogs.files = {(kPdfs / "datasheet.pdf").string()};
  world.dialogs.saveFiles = {target.string()};
  presenter->SaveDatasheetTextClicked();

  ASSERT_EQ(world.dialogs.Count(ShownDialog::Type::SaveFile), 1);
  // The prompt proposes a name made from the datasheet's, in the same folder: datasheet.pdf
  // becomes datasheet-text.txt. Entry 0 is the prompt for the datasheet.
  EXPECT_EQ(world.dialogs.shown[1].text, (kPdfs / "datasheet-text.txt").string());
  EXPECT_EQ(world.dialogs.shown[1].filter, "Text files (*.txt)|*.txt");
  EXPECT_THAT(world.dialogs.progressCaptions, ElementsAre("Reading the datasheet"));
  std::string example = ReadFile(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  // The saved text is expected with bare LF line ends, so carriage returns are taken out of the
  // example before the two are compared.
  std::erase(example, '\r');
  EXPECT_EQ(ReadFile(target), example);
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre("The text of the datasheet was saved to " + target.string()));
}

TEST_F(PdfRun, SavingTheTextStopsQuietlyWhenADialogIsCancelledAndShowsAFault) {
  StartAndShow();
  // With no answer scripted, the fake prompt acts as if the user had cancelled it.
  presenter->SaveDatasheetTextClicked();  // no datasheet chosen
  world.dialogs.files = {(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt").string()};
  presenter->SaveDatasheetTextClicked();  // no target chosen
  // The first click ended at the datasheet prompt; the second alone got as far as asking for a
  // target.
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::SaveFile), 1);
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());

  // This path is never created. The fault is that the file does not exist, which needs no PDF
  // reader, so the test is not skipped in a build without one.
  const fs::path gone = world.root / "docs" / "gone.pdf";
  world.dialogs.files = {gone.string()};
  world.dialogs.saveFiles = {(world.root / "docs" / "t.txt").string()};
  presenter->SaveDatasheetTextClicked();
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre("datasheet '" + gone.string() + "' does not exist"));
  EXPECT_FALSE(fs::exists(world.root / "docs" / "t.txt"));
}

}  // namespace
}  // namespace vxt::test
