// Generation runs started from the main window: the question about an installed
// file, the datasheet prompt, the button's states, the messages, failures shown in
// a message box, the description files used, and the unattended two-argument start.
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The trailing space matters: the tests append the folder's text directly to this to get the whole
// message.
const std::string kCopied = "The BitName file will be copied to the specified save location ";
const std::string kDevice = "24FJ64GA002";
// This differs from what a run in these tests writes, so finding exactly these bytes afterwards
// proves that a failed run left the earlier file alone.
const std::string kOldBnf = "** BITNAMES **\r\n\r\nOLD=\"made by an earlier run\" 0x0100\r\n\r\n";

/// The file the small device gives with the datasheet that describes nothing: CTL from the standard file, RSV's
/// line removed as unimplemented (its empty line stays), WAIT and SPARE without any description.
std::string Expected() { return CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", "", ""}); }

/// Names of the files in a folder, sorted.
std::vector<std::string> Listing(const fs::path& dir) {
  // A directory_iterator gives entries in no set order, hence the sort, so that ElementsAre can
  // compare. Folders are listed as well as files, which UnwritableOutput relies on when the
  // BitName file's name belongs to a folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// SetUp only prepares files and settings. Each test calls StartAndShow itself, so it can first
// change the files, queue dialog answers or pass program arguments.
class GenerationRun : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    // The third argument is the stored output folder. With an empty path there, the program asks
    // for a folder at the start, as UnattendedStartWaitsForTheOutputFolder shows.
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    // Each entry is a register name and its address in hex digits: "CTL 0200" comes out as 0x0200
    // in the BitName file. The registers are chosen so that CTL is described, RSV is marked
    // unimplemented and two have no text.
    world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "RSV 0210", "WAIT 0220", "SPARE 0230"});
    WriteFile(world.work / "StandardSFR16.txt", "CTL=Control register\r\nRSV=Unimplemented\r\n");
    datasheet = world.root / "docs" / "PIC24FJ64GA002.txt";
    fs::create_directories(datasheet.parent_path());
    // One heading matches a register that nothing else describes, and describes nothing: the datasheet is taken
    // and changes nothing.
    WriteFile(datasheet, CrLf({"The PIC24FJ64GA002 datasheet, whose one heading describes nothing.", "REGISTER 1-1: SPARE:"}));
    // The name is "P", the device and ".bnf", so 24FJ64GA002 gives P24FJ64GA002.bnf. SetUp does
    // not create it, so its existence later shows that a run wrote it.
    bnf = world.outDir / ("P" + kDevice + ".bnf");
  }

  /// Chooses the device and presses the button, answering the prompt with the datasheet.
  void RunInteractively() {
    // The device comes first because the prompt's filter and the output's name depend on it. The
    // answer is queued before the press, since GenerateClicked goes through all its dialogs before
    // it returns. With no file queued the prompt counts as cancelled.
    ChooseDevice("24F", kDevice);
    world.dialogs.files = {datasheet.string()};
    presenter->GenerateClicked();
  }

  // The good datasheet of SetUp. Tests may remove it or put something else at this path before the
  // run.
  fs::path datasheet;
  fs::path bnf;
};

TEST_F(GenerationRun, AsksForTheDatasheetSaysWhereTheFileGoesAndWritesIt) {
  StartAndShow();
  // Left empty until a message appears, so a run that shows no message fails the comparison below
  // instead of passing on a default state.
  std::optional<GenerateButtonState> atMessage;
  // The button is disabled only during the run and is enabled again when GenerateClicked returns,
  // so its state has to be recorded from inside the dialog.
  world.dialogs.onShow = [&](const ShownDialog& d) {
    if (d.type == ShownDialog::Type::Message) atMessage = view.button;
  };
  RunInteractively();

  // An ASSERT, because the lines below index the first two dialogs and would read past the end if
  // fewer were shown.
  ASSERT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[0].type, ShownDialog::Type::OpenFile);
  EXPECT_EQ(world.dialogs.shown[0].text, "");
  // The filter is a chain of label and pattern pairs separated by bars. The last pair is built
  // from the chosen device, so 24FJ64GA002 gives the pattern *24FJ64GA002.txt.
  EXPECT_EQ(world.dialogs.shown[0].filter,
            "Datasheets (*.pdf *.txt)|*.pdf;*.txt|PDF datasheets (*.pdf)|*.pdf|Converted text (*.txt)|*.txt|"
            "Converted text of 24FJ64GA002 (*24FJ64GA002.txt)|*24FJ64GA002.txt");
  EXPECT_EQ(world.dialogs.shown[1].text, kCopied + world.Text(world.outDir));
  EXPECT_EQ(world.dialogs.shown[1].kind, MsgKind::Plain);
  EXPECT_EQ(atMessage, (GenerateButtonState{true, false, u"Write P24FJ64GA002.bnf"})) << "disabled while the datasheet is read";
  EXPECT_EQ(world.dialogs.shown[1].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(ReadFile(bnf), Expected());
  // Only the second flag differs from the state seen at the message: it tells whether the button
  // can be pressed.
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"})) << "ready for the next run";

  // The window names the file written with its full path, and its counts; the pane was cleared first.
  EXPECT_THAT(view.panes, ElementsAre("", "Written: " + bnf.string()));
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(view.savedFile);
  EXPECT_EQ(*view.savedFile, (SavedFileSummary{FromPath(bnf), FromPath(world.outDir), 4, 0, 0, 2, 2, 0}));

  // The next press runs again with the datasheet of the field, without asking for it.

  fs::remove(bnf);
  // The file was removed just before, so reading it again proves a second write. The dialogs are
  // not cleared between the presses, so a count of 1 below is the prompt of the first run alone.
  presenter->GenerateClicked();
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 1);
  EXPECT_EQ(ReadFile(bnf), Expected());
}

TEST_F(GenerationRun, TheFileIsWrittenOnlyAfterTheMessage) {
  StartAndShow();
  // Starts as true so that the test also fails if no message is ever shown.
  bool existedAtMessage = true;
  world.dialogs.onShow = [&](const ShownDialog& d) {
    if (d.type == ShownDialog::Type::Message) existedAtMessage = fs::exists(bnf);
  };
  RunInteractively();
  EXPECT_FALSE(existedAtMessage);
  EXPECT_TRUE(fs::exists(bnf));
}

struct QuestionCase {
  std::string name;
  // GoogleTest finds this friend by argument lookup and prints the case's name in its reports
  // instead of the raw bytes of the struct.
  friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
  MsgAnswer answer;
  // Whether this answer lets the run go on. It also decides whether the datasheet prompt is
  // expected, since the question comes before it.
  bool written;
};

class InstalledFile : public GenerationRun, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(InstalledFile, IsAskedAboutFirstAndNeverTouched) {
  // The installed file lies in another folder than the output, so a run that goes on creates a
  // second file of the same name there, and this text must survive both answers.
  WriteFile(world.bitnamesDir / "P24FJ64GA002.bnf", "installed");
  StartAndShow();
  world.dialogs.answers = {GetParam().answer};
  RunInteractively();
  // Guards the reference to the first dialog below, which would be invalid if nothing had been
  // shown.
  ASSERT_FALSE(world.dialogs.shown.empty());
  const ShownDialog& question = world.dialogs.shown[0];
  EXPECT_EQ(question.text, "The Bitname file for 24FJ64GA002 already exists.\rContinue anyway?");
  EXPECT_EQ(question.kind, MsgKind::Information);
  EXPECT_EQ(question.buttons, MsgButtons::YesNo);
  // RunInteractively queues a datasheet in both cases. After No it stays unused, because the run
  // ends before the prompt.
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), GetParam().written ? 1 : 0);
  EXPECT_EQ(fs::exists(bnf), GetParam().written);
  EXPECT_EQ(ReadFile(world.bitnamesDir / "P24FJ64GA002.bnf"), "installed");
  EXPECT_EQ(view.pane, GetParam().written ? "Written: " + bnf.string() : "Cancelled: nothing written");
}

INSTANTIATE_TEST_SUITE_P(Answers, InstalledFile,
                         ::testing::Values(QuestionCase{"No ends the run", MsgAnswer::No, false},
                                           QuestionCase{"Yes goes on", MsgAnswer::Yes, true}),
                         ByName());

// The run's own error names the include file looked for and the folder; a failed run leaves the button usable for
// the next one, and the pane says why nothing was written. A prompt cancelled writes nothing, and says so there.
TEST_F(GenerationRun, AMissingIncludeFileIsNamedWithTheFolderSearched) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  // Removed only after the device has been chosen, so the include file vanishes between the choice
  // and the press.
  fs::remove(world.includeDir / "P24FJ64GA002.PPI");
  // No file is queued, so the prompt is cancelled. No message about the include file appears,
  // which shows that the prompt comes before the search for that file.
  presenter->GenerateClicked();
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"}));
  EXPECT_EQ(view.pane, "Cancelled: nothing written");

  // With the prompt answered, the second run gets as far as the include file and fails there.
  world.dialogs.files = {datasheet.string()};
  presenter->GenerateClicked();
  const std::string error = "no include file for device 24FJ64GA002: looked for P24FJ64GA002.PPI in '" +
                            world.Text(world.includeDir) + "/'";
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(error));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_FALSE(fs::exists(bnf));
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"}));
  // The pane's history covers both presses: each run clears it with an empty text first and then
  // writes its result, which gives four entries.
  EXPECT_THAT(view.panes, ElementsAre("", "Cancelled: nothing written", "", "Not written: " + error));
}

TEST_F(GenerationRun, ACancelledPromptEndsTheRunWithoutMessageOrFile) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  presenter->GenerateClicked();
  // The prompt was shown once, and the message about the save location, which follows it in a full
  // run, was not.
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 1);
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_TRUE(fs::is_empty(world.outDir));
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"}));
  EXPECT_EQ(view.pane, "Cancelled: nothing written");
}

struct DatasheetCase {
  std::string name;
  friend void PrintTo(const DatasheetCase& c, std::ostream* os) { *os << c.name; }
  // Selects the fault that the test body plants: "missing", "folder", "fifo" or "scan".
  std::string kind;
  std::string error;  // %s: the datasheet's path
};

class BadDatasheet : public GenerationRun, public ::testing::WithParamInterface<DatasheetCase> {};

TEST_P(BadDatasheet, IsShownAndLeavesTheEarlierFileAndTheButtonReady) {
  const std::string& kind = GetParam().kind;
  // Gives the include file U1MODE, the register that the datasheet of the "scan" case has its
  // heading for.
  world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "U1MODE 0220"});
  if (kind == "missing") fs::remove(datasheet);
  if (kind == "folder") {
    fs::remove(datasheet);
    fs::create_directories(datasheet);
  }
  // Opening a pipe for reading blocks until something writes to it. A run that opened the
  // datasheet before looking at what kind of file it is would hang here rather than report the
  // error.
  if (kind == "fifo") {
    fs::remove(datasheet);
    ASSERT_EQ(::mkfifo(datasheet.c_str(), 0600), 0);
  }
  if (kind == "scan")
    WriteFile(datasheet, CrLf({"REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 15 UARTEN: UARTx Enable bit",
                               "bit a-3 X<1:0>: y"}));
  // Planted before the start, so the checks after the run can tell an untouched earlier file from
  // a rewritten or removed one.
  WriteFile(bnf, kOldBnf);
  StartAndShow();
  RunInteractively();

  std::string error = GetParam().error;
  // Puts the real path in place of the first "%s". Every error text of this suite must contain
  // one: without it find returns npos and replace throws std::out_of_range.
  error.replace(error.find("%s"), 2, datasheet.string());
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(error));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_EQ(ReadFile(bnf), kOldBnf);
  // The old file is the only entry, so the failed run left no partial or temporary file beside it.
  EXPECT_THAT(Listing(world.outDir), ElementsAre(bnf.filename().string()));
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"})) << "never Done after a failure";
  EXPECT_EQ(view.pane, "Not written: " + error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadDatasheet,
    ::testing::Values(DatasheetCase{"does not exist", "missing", "datasheet '%s' does not exist"},
                      DatasheetCase{"a folder", "folder", "datasheet '%s' is a folder, not a file"},
                      DatasheetCase{"a named pipe", "fifo", "datasheet '%s' is not a regular file"},
                      DatasheetCase{"a bad bit number stops the scan", "scan",
                                    "%s:3: ''a'' is not a valid integer value"}),
    ByName());

struct OutputCase {
  std::string name;
  friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
  // "below a file" selects the first branch of the test. Any other value takes the branch in which
  // the BitName file's own path is a folder.
  std::string kind;
};

class UnwritableOutput : public GenerationRun, public ::testing::WithParamInterface<OutputCase> {};

// The message about the save location appears in both cases, so these faults come up only when the
// file is written, after the datasheet and the include file were read.
TEST_P(UnwritableOutput, IsShownAfterTheMessageAndKeepsWhatWasThere) {
  StartAndShow();
  fs::path target = bnf;
  std::string expected;
  const fs::path blocker = world.root / "blocker";
  if (GetParam().kind == "below a file") {
    // A folder that could be written when it was chosen, and is a regular file by the time of the run.
    fs::create_directories(blocker);
    // The folder has to be chosen while it still is one, so the click comes before the removal.
    // The path kept by the program then points to a regular file, and creating
    // blocker/P24FJ64GA002.bnf fails with "Not a directory".
    world.dialogs.folders = {blocker.string()};
    presenter->OutputFolderClicked();
    fs::remove(blocker);
    WriteFile(blocker, "a file, not a folder");
    target = blocker / bnf.filename();
    expected = "cannot create '" + target.string() + "': Not a directory";
  } else {
    // Creating the subfolder also makes the BitName path a folder, and one that is not empty, so
    // no file can be moved into its place.
    fs::create_directories(bnf / "inside");
    expected = "cannot replace '" + bnf.string() + "': Is a directory; the earlier " + bnf.filename().string() +
               " is left as it was";
  }
  // Drops the folder dialog of the first case, so the checks below see only what the run itself
  // shows.
  world.dialogs.shown.clear();
  RunInteractively();
  const std::string folder = GetParam().kind == "below a file" ? blocker.string() : world.Text(world.outDir);
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(kCopied + folder, expected));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_EQ(view.pane, "Not written: " + expected);
  EXPECT_NE(view.button.caption, u"Done");
  if (GetParam().kind != "below a file") {
    // The subfolder must still be there: a run may not clear a folder away to make room for its
    // file.
    EXPECT_TRUE(fs::is_directory(bnf / "inside"));
    EXPECT_THAT(Listing(world.outDir), ElementsAre(bnf.filename().string()));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableOutput,
                         ::testing::Values(OutputCase{"folder below a regular file", "below a file"},
                                           OutputCase{"the BitName file is a folder", "bnf folder"}),
                         ByName());

TEST_F(GenerationRun, FullTablesAreToldAfterTheFileIsWritten) {
  std::vector<std::string> registers;
  // Gives R10000 at 1000 up to R14999 at 5999. With 904 left out of 5000, 4096 rows are kept, so
  // the last one has i = 4095: R14095 at 5095. R14096 is the first to be dropped.
  for (int i = 0; i < 5000; ++i) registers.push_back("R" + std::to_string(10000 + i) + " " + std::to_string(1000 + i));
  world.AddInclude("P24FJ64GA002.PPI", registers);
  WriteFile(world.work / "StandardSFR16.txt", "R=Register \r\n");
  WriteFile(datasheet, CrLf({"PIC24FJ64GA002", "REGISTER 1-1: R10000: Register 10"}));
  // Two arguments start the run at once, inside StartAndShow, so all the files must be in place
  // before this line.
  StartAndShow({kDevice, datasheet.string()});
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre(kCopied + world.Text(world.outDir),
                          "P24FJ64GA002.bnf is incomplete: the tables were full: 904 register(s) of the include "
                          "file were left out"));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Information);
  EXPECT_TRUE(presenter->terminateRequested()) << "the run went on to its end";
  const std::string written = ReadFile(bnf);
  EXPECT_NE(written.find("R14095=\"Register 14\" 0x5095\r\n"), std::string::npos);  // the last row the table holds
  EXPECT_EQ(written.find("R14096"), std::string::npos);
}

// --- the description files ----------------------------------------------------

TEST_F(GenerationRun, TheStandardFileOfTheWorkingFolderComesBeforeTheProgramsOwn) {
  // SetUp puts a standard file in the working folder. It has to go first, or the one in the
  // program's folder would not be used.
  fs::remove(world.work / "StandardSFR16.txt");
  WriteFile(world.programDir / "StandardSFR16.txt", "CTL=Installed\r\n");
  StartAndShow();
  RunInteractively();
  EXPECT_NE(ReadFile(bnf).find("CTL=\"Installed\" 0x0200\r\n"), std::string::npos);

  // Now both folders hold a standard file. The program is started anew, and the same output is
  // written again with the working folder's text.
  WriteFile(world.work / "StandardSFR16.txt", "CTL=Working\r\n");
  StartAndShow();
  RunInteractively();
  EXPECT_NE(ReadFile(bnf).find("CTL=\"Working\" 0x0200\r\n"), std::string::npos);
}

TEST_F(GenerationRun, PrivateDescriptionsAddToTheStandardOnesAndAReloadTakesAnEditAtOnce) {
  fs::create_directories(world.userFiles);
  // WAIT is described only here, while CTL is also in the standard file, so one run shows both the
  // addition and which file wins.
  WriteFile(world.userFiles / "PrivateSFR16.txt", "WAIT=Wait register\r\nCTL=Mine\r\n");
  StartAndShow();
  RunInteractively();
  EXPECT_EQ(ReadFile(bnf), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", "", "",
                                 "WAIT=\"Wait register\" 0x0220", ""}))
      << "a standard row comes before a private one of the same key";

  presenter->EditPrivateClicked();
  // The line starting with a semicolon is a comment and is not counted, so the reload reports one
  // description.
  WriteFile(world.userFiles / "PrivateSFR16.txt", "; edited\r\nWAIT=Edited\r\n");
  world.dialogs.shown.clear();
  presenter->ReloadPrivateClicked();
  // The reload says what it read: the private file's descriptions, not the standard file's.
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre("Reloaded: 1 private description from " +
                                                    (world.userFiles / "PrivateSFR16.txt").string()));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Information);
  // Three rows now, which also checks the plural in the message. The file is cut back to one row
  // before the run, so PIN and X play no part in the result.
  WriteFile(world.userFiles / "PrivateSFR16.txt", "WAIT=Edited\r\nPIN=Pin\r\nX=Y\r\n");
  presenter->ReloadPrivateClicked();
  EXPECT_EQ(world.dialogs.Messages().back(),
            "Reloaded: 3 private descriptions from " + (world.userFiles / "PrivateSFR16.txt").string());
  WriteFile(world.userFiles / "PrivateSFR16.txt", "WAIT=Edited\r\n");
  presenter->ReloadPrivateClicked();
  // Runs in the same session: the edited text reaches the file through the reload alone, without a
  // new start.
  RunInteractively();
  EXPECT_EQ(ReadFile(bnf),
            CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", "", "", "WAIT=\"Edited\" 0x0220", ""}));
}

struct DescriptionFault {
  std::string name;
  friend void PrintTo(const DescriptionFault& c, std::ostream* os) { *os << c.name; }
  std::string which;  // "standard" or "private"
  std::string kind;   // "folder" or "fifo"
  // The end of the error text, after the path and the colon.
  std::string reason;
};

class DamagedDescriptionFile : public GenerationRun, public ::testing::WithParamInterface<DescriptionFault> {};

TEST_P(DamagedDescriptionFile, IsToldAtStartAndAtReloadAndTheWindowStaysUsable) {
  fs::create_directories(world.userFiles);
  const fs::path file =
      GetParam().which == "standard" ? world.work / "StandardSFR16.txt" : world.userFiles / "PrivateSFR16.txt";
  // Clears the path for the folder or pipe. SetUp creates only the standard file, and fs::remove
  // does nothing when the private one does not exist.
  fs::remove(file);
  if (GetParam().kind == "folder") fs::create_directories(file);
  else ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // The same text is expected at the start and at the reload, so it is built once.
  const std::string error = "cannot read '" + file.string() + "': " + GetParam().reason;

  StartAndShow();
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(error));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  world.dialogs.shown.clear();
  RunInteractively();
  // The fault was told at the start. The run goes on without the damaged file and does not report
  // it again.
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(kCopied + world.Text(world.outDir)));
  // Only the heading is compared, because the rows depend on which file is damaged: without the
  // standard file, CTL loses its description.
  EXPECT_THAT(ReadFile(bnf), StartsWith("** BITNAMES **\r\n\r\n"));

  world.dialogs.shown.clear();
  // The error comes back for the standard file too, so this reload reads both files, not just the
  // private one. No "Reloaded" message joins it.
  presenter->ReloadPrivateClicked();
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(error));
  // The folder must still be a folder. For the pipe, both sides are false, which only shows that
  // no folder took its place.
  EXPECT_EQ(GetParam().kind == "folder", fs::is_directory(file)) << "nothing was written in its place";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedDescriptionFile,
    ::testing::Values(DescriptionFault{"standard file a folder", "standard", "folder", "it is a folder"},
                      DescriptionFault{"private file a folder", "private", "folder", "it is a folder"},
                      DescriptionFault{"private file a named pipe", "private", "fifo", "it is not a regular file"}),
    ByName());

// --- a datasheet dropped on the window ------------------------------------------

TEST_F(GenerationRun, ADroppedDatasheetFillsTheFieldAndTheButtonRunsWithoutAPrompt) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  // The device is chosen before the drop. Without one the drop is refused with a message, as the
  // next test shows.
  presenter->DatasheetDropped(FromPath(datasheet));
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string()));
  EXPECT_FALSE(fs::exists(bnf)) << "a drop only fills the field";
  presenter->GenerateClicked();
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 0);
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(kCopied + world.Text(world.outDir)));
  EXPECT_EQ(ReadFile(bnf), Expected());
}

TEST_F(GenerationRun, ADroppedDatasheetWithoutADeviceIsToldAndReadsNothing) {
  StartAndShow();
  const fs::path unnamed = world.root / "datasheet.txt";  // its name and text name no device of the folder
  WriteFile(unnamed, "Some text\n");
  presenter->DatasheetDropped(FromPath(unnamed));
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("Choose a device first: the dropped file is read as the datasheet of the device chosen in "
                          "the list."));
  EXPECT_TRUE(fs::is_empty(world.outDir));
  EXPECT_FALSE(view.savedFile);
}

TEST_F(GenerationRun, AFailedRunShowsNoSummary) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  // This file was never created, so the dropped path leads to nothing and no summary of a written
  // file may appear.
  presenter->DatasheetDropped(FromPath(world.root / "gone.txt"));
  EXPECT_FALSE(view.savedFile);
}

// --- the unattended start -----------------------------------------------------

struct DeviceArgument {
  std::string name;
  friend void PrintTo(const DeviceArgument& c, std::ostream* os) { *os << c.name; }
  // The argument as typed. Every value of this suite must lead to 24FJ64GA002: blanks around it
  // are dropped, letters are raised to upper case and a leading "pic" or "P" is taken off.
  std::string argument;
};

class UnattendedStart : public GenerationRun, public ::testing::WithParamInterface<DeviceArgument> {};

TEST_P(UnattendedStart, WritesTheFileAndEndsWithoutSaving) {
  // The whole run takes place inside StartAndShow, so the lines below look at a program that has
  // already asked to end.
  StartAndShow({GetParam().argument, datasheet.string()});
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_EQ(view.quits, 1);
  EXPECT_EQ(presenter->exitStatus(), 0);
  EXPECT_FALSE(view.listsEnabled);
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 0);
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(kCopied + world.Text(world.outDir)));
  EXPECT_EQ(ReadFile(bnf), Expected());
  // Calls the close handler by hand after the run has ended. The missing Top16 value shows that no
  // window settings were stored even so.
  presenter->Closing();  // the program ends without its close handling
  EXPECT_FALSE(world.store->ValueExists(kToolKey, u"Top16"));
}

INSTANTIATE_TEST_SUITE_P(Names, UnattendedStart,
                         ::testing::Values(DeviceArgument{"pic prefix in lower case", "pic24fj64ga002"},
                                           DeviceArgument{"p prefix", "P24FJ64GA002"},
                                           DeviceArgument{"bare", "24FJ64GA002"},
                                           DeviceArgument{"surrounding blanks", " 24FJ64GA002 "}),
                         ByName());

struct RefusedDevice {
  std::string name;
  friend void PrintTo(const RefusedDevice& c, std::ostream* os) { *os << c.name; }
  std::string argument;
  std::string error;
};

class UnattendedBadDevice : public GenerationRun, public ::testing::WithParamInterface<RefusedDevice> {};

TEST_P(UnattendedBadDevice, IsRefusedBeforeAnyFileIsLookedAtAndTheProgramEndsWithStatus1) {
  WriteFile(world.bitnamesDir / "P.bnf", "installed");  // what an empty name would ask about
  StartAndShow({GetParam().argument, datasheet.string()});
  // Exactly one message: had the program looked for an installed file first, the question about
  // P.bnf would have been shown for the empty name.
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(GetParam().error));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_EQ(view.quits, 1);
  EXPECT_EQ(presenter->exitStatus(), 1);
  EXPECT_TRUE(fs::is_empty(world.outDir));
}

// "pic" is only a prefix, so nothing is left of it and it gives the same error as an empty
// argument. The last literal is split after \x01 because a hex escape takes every hex digit that
// follows, and would swallow the 64. Its error leaves the name out, unlike the others.
INSTANTIATE_TEST_SUITE_P(
    Names, UnattendedBadDevice,
    ::testing::Values(
        RefusedDevice{"empty", "", "the device name is empty"},
        RefusedDevice{"only the prefix", "pic", "the device name is empty"},
        RefusedDevice{"a path separator", "../24FJ64GA002",
                      "invalid device name '../24FJ64GA002': it must not contain a path separator"},
        RefusedDevice{"a backslash", "..\\24FJ64GA002",
                      "invalid device name '..\\24FJ64GA002': it must not contain a path separator"},
        RefusedDevice{"two dots", "24FJ..64", "invalid device name '24FJ..64': it must not contain \"..\""},
        RefusedDevice{"a control character", "24FJ\x01" "64", "invalid device name: it must not contain control characters"}),
    ByName());

TEST_F(GenerationRun, UnattendedStartAnsweredNoEnds) {
  WriteFile(world.bitnamesDir / "P24FJ64GA002.bnf", "installed");
  // Queued before the start, because the question is asked while StartAndShow is still running.
  world.dialogs.answers = {MsgAnswer::No};
  StartAndShow({kDevice, datasheet.string()});
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("The Bitname file for 24FJ64GA002 already exists.\rContinue anyway?"));
  EXPECT_TRUE(fs::is_empty(world.outDir));
  EXPECT_EQ(presenter->exitStatus(), 1) << "no file was written";
}

// A failed unattended start is shown, then the program ends with status 1 (no window is left open).
TEST_F(GenerationRun, UnattendedStartWithoutIncludeFileEndsWithStatus1) {
  // The prefix here is "ds", not "pic", so it stays part of the name: the message has
  // DSPIC33EP512MU810 in upper case and the file looked for is PDSPIC33EP512MU810.PPI. The
  // suggestion is the one device whose include file SetUp added.
  StartAndShow({"dsPIC33EP512MU810", datasheet.string()});
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_EQ(view.quits, 1);
  EXPECT_EQ(presenter->exitStatus(), 1);
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("no include file for device DSPIC33EP512MU810: looked for PDSPIC33EP512MU810.PPI in '" +
                          world.Text(world.includeDir) + "/'; did you mean 24FJ64GA002?"));
  EXPECT_TRUE(fs::is_empty(world.outDir));
}

TEST_F(GenerationRun, UnattendedStartWithAMissingDatasheetEndsWithStatus1) {
  // The folder exists but the file does not, so the error is about the file alone.
  const fs::path gone = world.root / "docs" / "gone.txt";
  StartAndShow({"pic" + kDevice, gone.string()});
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre("datasheet '" + gone.string() + "' does not exist"));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_EQ(view.quits, 1);
  EXPECT_EQ(presenter->exitStatus(), 1);
  EXPECT_TRUE(fs::is_empty(world.outDir));
}

TEST_F(GenerationRun, UnattendedStartWaitsForTheOutputFolder) {
  // Replaces the key set in SetUp with one that has no output folder, which makes the program ask
  // for it before the run.
  world.SetToolKey(std::nullopt, std::nullopt, fs::path());
  world.dialogs.folders = {world.Text(world.outDir)};
  StartAndShow({kDevice, datasheet.string()});
  // The folder dialog must be the first one shown. at() throws if there was none, where an index
  // would read past the end.
  EXPECT_EQ(world.dialogs.shown.at(0).type, ShownDialog::Type::Folder);
  EXPECT_EQ(ReadFile(bnf), Expected());
  EXPECT_TRUE(presenter->terminateRequested());
}

// Derives from PresenterTest directly, because the SetUp of GenerationRun installs the IDE and
// adds an include file to its folder.
class RunWithoutIde : public PresenterTest {};

TEST_F(RunWithoutIde, TakesTheIncludeFileFromTheCurrentFolder) {
  world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
  // Written out in the include file's own form, a register section with EQU lines, since there is
  // no include folder to add it to.
  WriteFile(world.work / "P24FJ64GA002.PPI", CrLf({"[REGSTART]", "CTL\tEQU 0X0200", "[REGEND]"}));
  WriteFile(world.work / "StandardSFR16.txt", "CTL=Control register\r\n");
  const fs::path datasheet = world.root / "datasheet.txt";
  WriteFile(datasheet, CrLf({"PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register"}));
  // The current folder belongs to the whole process, so it is put back after the run for the tests
  // that follow.
  const fs::path before = fs::current_path();
  fs::current_path(world.work);
  StartAndShow({kDevice, datasheet.string()});
  fs::current_path(before);
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre(kCopied + world.Text(world.outDir)));
  EXPECT_EQ(ReadFile(world.outDir / "P24FJ64GA002.bnf"),
            CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", ""}));
}

struct ArgumentCount {
  std::string name;
  friend void PrintTo(const ArgumentCount& c, std::ostream* os) { *os << c.name; }
  // Any number of arguments other than two, the number that starts an unattended run.
  std::vector<std::string> args;
};

class OtherArgumentCounts : public GenerationRun, public ::testing::WithParamInterface<ArgumentCount> {};

TEST_P(OtherArgumentCounts, RunWithoutPromptOnWhatTheMenuChose) {
  // These arguments do not start a run: the window stays open with its lists enabled.
  StartAndShow(GetParam().args);
  EXPECT_FALSE(presenter->terminateRequested());
  EXPECT_TRUE(view.listsEnabled);
  // Nothing chosen through the menu: the run ends after the include file, without file.
  ChooseDevice("24F", kDevice);
  presenter->GenerateClicked();
  // Started without arguments, the same press would show the prompt once. Here it does not, so
  // with no datasheet chosen there is nothing to write.
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 0);
  EXPECT_TRUE(fs::is_empty(world.outDir));

  // A datasheet chosen through the menu before the device is used by the run.
  StartAndShow(GetParam().args);
  // A fresh start, so nothing carries over from the first half. The datasheet is picked from the
  // menu before a device is chosen and must still be used.
  world.dialogs.files = {datasheet.string()};
  presenter->OpenDatasheetClicked();
  ChooseDevice("24F", kDevice);
  presenter->GenerateClicked();
  EXPECT_EQ(ReadFile(bnf), Expected());
}

// Both cases begin with a valid device name, so it is the number of arguments alone that keeps the
// run from starting.
INSTANTIATE_TEST_SUITE_P(Counts, OtherArgumentCounts,
                         ::testing::Values(ArgumentCount{"one", {"24FJ64GA002"}},
                                           ArgumentCount{"three", {"24FJ64GA002", "a", "b"}}),
                         ByName());

TEST_F(GenerationRun, ADoubleClickWithoutSelectionRunsForTheDeviceChosenLast) {
  StartAndShow();
  world.dialogs.files = {datasheet.string()};
  presenter->DeviceDoubleClicked(std::nullopt);  // nothing chosen yet: nothing to run for
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
  EXPECT_TRUE(fs::is_empty(world.outDir));

  world.dialogs.shown.clear();
  ChooseDevice("24F", kDevice);
  // Takes the selection away. The program still remembers 24FJ64GA002 as the device chosen last,
  // and the double click runs for it.
  presenter->DeviceChosen(std::nullopt);
  // Assigned again, not added to, so exactly one answer is queued whether or not the earlier one
  // was used.
  world.dialogs.files = {datasheet.string()};
  presenter->DeviceDoubleClicked(std::nullopt);
  // The field is empty: the older way, the prompt for the device chosen last.
  EXPECT_THAT(world.dialogs.shown.at(0).filter, EndsWith("|*24FJ64GA002.txt"));
  EXPECT_EQ(ReadFile(bnf), Expected());
}

TEST_F(GenerationRun, TheExampleDeviceGivesTheReferenceFile) {
  // VXT_SOURCE_DIR is a macro supplied by the build, so the test finds the example files whatever
  // folder it runs from.
  const fs::path src = VXT_SOURCE_DIR;
  fs::copy_file(src / "examples" / "include" / "P24FJ128GA010.PPI", world.includeDir / "P24FJ128GA010.PPI");
  // SetUp has already written a standard file here, and copy_file fails on an existing target
  // unless told to overwrite it. The other two copies go to new names and need no option.
  fs::copy_file(src / "dictionaries" / "StandardSFR16.txt", world.work / "StandardSFR16.txt",
                fs::copy_options::overwrite_existing);
  fs::create_directories(world.userFiles);
  fs::copy_file(src / "examples" / "PrivateSFR16.txt", world.userFiles / "PrivateSFR16.txt");
  StartAndShow({"PIC24FJ128GA010", (src / "examples" / "PIC24FJ128GA010-datasheet.txt").string()});
  EXPECT_TRUE(presenter->terminateRequested());
  // Compares the whole file byte for byte, so any change in order, blank lines or line ends shows
  // up here.
  EXPECT_EQ(ReadFile(world.outDir / "P24FJ128GA010.bnf"),
            ReadFile(fs::path(VXT_TEST_DATA) / "example" / "P24FJ128GA010.bnf.expected"));
}

}  // namespace
}  // namespace vxt::test
