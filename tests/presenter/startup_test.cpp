// Start-up, first showing and close: the tool's key, the output folder prompt and
// its fallback, the settings kept across starts, the caption rule, the private
// templates and the description files.
#include "presenter/second_start.h"
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shown until the first showing has found an output folder. After Start() the view still has this
// title, and Shown() replaces it with kTitle, so the title tells a test how far the start-up has
// come.
const std::string kDesignTitle = "BitNames for the 16 bit devices";
const std::string kTitle = "Vexlar\u00AE BitName file creator - 16 bit";
const std::string kAboutDesignLine = "Vexlar\u00AE 16 bit BitName file creator - ";
const std::string kPrompt =
    "Select directory for BitName files. Please do NOT select a directory that needs administrator rights";
const std::string kTestFailed = "The testfile could not be created, please select a different location";
// Ends in a space because the tests append the folder's text directly. The two sentences are
// parted by a bare carriage return, unlike the other messages here, which use \r\n.
const std::string kFallback = "You did not choose a location for the BitName files\rThey will be stored in ";

// An empty folder gives "...[]", which is the caption between Start() and the first showing of a
// first run.
std::string MenuCaption(const std::string& folder) { return "Directory for BitName files...[" + folder + "]"; }

// Adds no set-up, so each test decides what the store holds. Without a call to SetToolKey the
// tool's key is missing and the start counts as a first run.
class Startup : public PresenterTest {};

// No folder is scripted in the dialogs, which makes the folder prompt come back cancelled.
TEST_F(Startup, FirstRunMakesTheKeyAndFallsBackToTheTemporaryFolderWhenThePromptIsCancelled) {
  Start();
  EXPECT_TRUE(world.store->KeyExists(kToolKey));
  EXPECT_FALSE(view.movedTo) << "the platform places the window on the first run";
  EXPECT_EQ(view.title, kDesignTitle);
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(""));
  EXPECT_EQ(about.programLine, kAboutDesignLine);
  EXPECT_THAT(view.families, ElementsAre("24EP", "24F", "24HJ", "33EP", "33FJ"));

  presenter->Shown();
  // The fallback is taken as the temporary-folder service answers it, and that answer ends in a
  // slash. A folder picked in the dialog is shown without one.
  const std::string temp = world.Text(world.tmp) + "/";
  // Asserted, not expected, because the next lines index into the list: the prompt comes first,
  // then the message naming the fallback.
  ASSERT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[0].type, ShownDialog::Type::Folder);
  EXPECT_EQ(world.dialogs.shown[0].text, kPrompt);
  EXPECT_EQ(world.dialogs.shown[1].text, kFallback + temp);
  EXPECT_EQ(world.dialogs.shown[1].buttons, MsgButtons::Ok);
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(temp));
  EXPECT_EQ(view.title, kTitle);
  EXPECT_EQ(about.programLine, kAboutDesignLine + "0.1.0.3");
  EXPECT_TRUE(fs::is_empty(world.tmp)) << "the fallback folder is not tested";

  // Later showings do nothing more.
  presenter->Shown();
  // Still the two dialogs of the first showing: a showing that found a folder is not repeated.
  EXPECT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(about.programLine, kAboutDesignLine + "0.1.0.3");
}

TEST_F(Startup, FirstRunTakesTheChosenFolderAndLeavesNoTestFile) {
  world.dialogs.folders = {world.Text(world.outDir)};
  StartAndShow();
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(world.outDir)));
  // TestWorld makes this folder empty, so anything found here would be left over from the write
  // test.
  EXPECT_TRUE(fs::is_empty(world.outDir));
}

// The write test makes a file of its own and removes only that: a file the user keeps under the old test name
// stays as it is.
TEST_F(Startup, TheWriteTestLeavesTheFilesOfTheFolderAlone) {
  WriteFile(world.outDir / "_____test.txt", "the user's own file");
  // A saved folder is tested for writing without a prompt, so the write test meets the user's file
  // at once.
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(world.outDir)));
  EXPECT_EQ(ReadFile(world.outDir / "_____test.txt"), "the user's own file");
  // Counts the folder's entries. One entry is the user's file alone, so a test file left behind
  // under another name would be caught as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(world.outDir), fs::directory_iterator()), 1);
}

struct UnwritableCase {
  std::string name;
  // GoogleTest finds this friend through the argument's type and prints the case's name in its
  // output instead of the struct's bytes.
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
  bool confirmAnother;  // the folder dialog that follows the message is confirmed, or cancelled
};

class UnwritableSavedFolder : public PresenterTest, public ::testing::WithParamInterface<UnwritableCase> {};

// The saved folder fails its write test during the first showing. That gives the message and then
// a folder dialog; cancelling the dialog leads to the same temporary fallback as on a first run.
TEST_P(UnwritableSavedFolder, IsToldAndAskedForAgain) {
  // This folder is not created, so a test file cannot be made in it.
  const fs::path gone = world.root / "gone";
  world.SetToolKey(100, 100, gone);
  if (GetParam().confirmAnother) world.dialogs.folders = {world.Text(world.outDir)};
  StartAndShow();
  const auto& shown = world.dialogs.shown;
  // A lower bound, since the total depends on the case: two dialogs when another folder is
  // confirmed, three when the cancel adds the fallback message. It also guards the indexing below.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, kTestFailed);
  EXPECT_EQ(shown[1].type, ShownDialog::Type::Folder);
  std::string expected;
  if (GetParam().confirmAnother) {
    expected = world.Text(world.outDir);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(fs::is_empty(world.outDir));
  } else {
    expected = world.Text(world.tmp) + "/";
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].text, kFallback + expected);
  }
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(expected));
  // The write test must not create the missing folder in order to succeed.
  EXPECT_FALSE(fs::exists(gone));
}

INSTANTIATE_TEST_SUITE_P(Answers, UnwritableSavedFolder,
                         ::testing::Values(UnwritableCase{"another folder confirmed", true},
                                           UnwritableCase{"dialog cancelled", false}),
                         ByName());

// With the prompt cancelled and no temporary folder to fall back on, the first showing ends
// without an output folder. It must not count as done, so the next Shown() prompts again.
TEST_F(Startup, WithoutTemporaryFolderTheFirstShowingIsTriedAgainNextTime) {
  world.temporary.clear();
  StartAndShow();
  EXPECT_EQ(view.title, kDesignTitle);
  EXPECT_EQ(about.programLine, kAboutDesignLine);
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::Folder), 1);

  // The service given to the presenter reads this member at each call, so the running presenter
  // sees the change without a new start.
  world.temporary = FromPath(world.tmp) + u"/";
  presenter->Shown();
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::Folder), 2);
  EXPECT_EQ(view.title, kTitle);
}

TEST_F(Startup, PositionAndFolderAreKeptAcrossTwoStarts) {
  world.dialogs.folders = {world.Text(world.outDir)};
  StartAndShow();
  // Stands in for the user moving the window. The position is taken from the view at close, and
  // left and top differ so that a swap would show.
  view.frame.left = 130;
  view.frame.top = 140;
  presenter->ExitClicked();
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, u"Top16"), 140);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, u"Left16"), 130);
  EXPECT_EQ(world.store->ReadString(kToolKey, u"BNFLocation16"), FromPath(world.outDir));

  // Reads the settings from the file again, so the checks below depend on what was really written
  // and not on the first store's memory.
  world.ReopenStore();
  world.dialogs.shown.clear();
  StartAndShow();
  EXPECT_THAT(world.dialogs.shown, IsEmpty()) << "the saved folder is tested, not asked for";
  EXPECT_EQ(view.movedTo, (WindowPlace{130, 140}));
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(world.outDir)));
}

// Closes through Closing() instead of the Exit item, so saving is checked on that path too. The
// slash at the end of the folder survives the round trip.
TEST_F(Startup, TheTemporaryFallbackIsSavedToo) {
  StartAndShow();
  presenter->Closing();
  world.ReopenStore();
  world.dialogs.shown.clear();
  StartAndShow();
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(world.tmp) + "/"));
}

struct PositionCase {
  std::string name;
  friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }
  std::optional<WindowPlace> saved;  // none: the key holds only the output folder
  WindowPlace applied;
};

class SavedPosition : public PresenterTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(SavedPosition, IsAppliedUnchanged) {
  const auto& saved = GetParam().saved;
  // SetToolKey takes top before left, the reverse of WindowPlace's order, and skips an absent
  // value. With no saved place the key therefore holds BNFLocation16 alone.
  world.SetToolKey(saved ? std::optional<int>(saved->top) : std::nullopt,
                   saved ? std::optional<int>(saved->left) : std::nullopt, world.outDir);
  Start();
  EXPECT_EQ(view.movedTo, GetParam().applied);
}

// A key without a position gives {100, 100}, whereas a first run without a key moves nothing. The
// second case has left 5000 and top -40, and both must arrive as saved.
INSTANTIATE_TEST_SUITE_P(Values, SavedPosition,
                         ::testing::Values(PositionCase{"only the folder saved", std::nullopt, {100, 100}},
                                           PositionCase{"off screen", WindowPlace{5000, -40}, {5000, -40}}),
                         ByName());

TEST_F(Startup, FolderChosenThroughTheMenuFollowsTheCaptionRuleAndIsTestedWithoutATraceLeft) {
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  const fs::path other = world.root / "other";
  fs::create_directories(other);
  // One answer for each click: the first picks a folder, and the empty text stands for a cancelled
  // dialog.
  world.dialogs.folders = {world.Text(other), ""};
  presenter->OutputFolderClicked();
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(other)));
  presenter->OutputFolderClicked();  // cancelled: nothing changes
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(other)));
  EXPECT_EQ(world.dialogs.shown.back().text, kPrompt);
  // Each dialog starts in the output folder of its moment.
  EXPECT_EQ(world.dialogs.shown.at(world.dialogs.shown.size() - 2).filter, world.Text(world.outDir));
  EXPECT_EQ(world.dialogs.shown.back().filter, world.Text(other));
  EXPECT_TRUE(fs::is_empty(other));
  presenter->Closing();
  EXPECT_EQ(world.store->ReadString(kToolKey, u"BNFLocation16"), FromPath(other));
}

TEST_F(Startup, AFolderThatCannotBeWrittenIsRefusedWhenItIsChosen) {
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  // A path below a regular file cannot become a folder whatever rights the test runs with, so the
  // refusal does not depend on permissions.
  WriteFile(world.root / "blocker", "a file, not a folder");
  const fs::path unwritable = world.root / "blocker" / "out";
  const fs::path other = world.root / "other";
  fs::create_directories(other);

  // Refused, asked again, and the next choice taken.
  world.dialogs.folders = {unwritable.string(), other.string()};
  presenter->OutputFolderClicked();
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("The testfile could not be created, please select a different location"));
  // Both dialogs belong to the one click: the saved folder passed its test at the start, so
  // nothing was asked then.
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::Folder), 2);
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(other)));

  // Refused, then cancelled: the folder of before stays.
  world.dialogs.shown.clear();
  // After a refusal, a cancel keeps the current folder. It does not lead to the temporary folder
  // as it does during the first showing.
  world.dialogs.folders = {unwritable.string(), ""};
  presenter->OutputFolderClicked();
  EXPECT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(world.Text(other)));
  presenter->Closing();
  EXPECT_EQ(world.store->ReadString(kToolKey, u"BNFLocation16"), FromPath(other));
}

struct SecondStartCase {
  std::string name;
  friend void PrintTo(const SecondStartCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> arguments;
  int exitStatus;
  bool bringForward;
  std::string message;
};

// Needs no scratch world, because the answer is worked out from the arguments alone.
class SecondStart : public ::testing::TestWithParam<SecondStartCase> {};

// Only a start with a device and a datasheet is unattended: it writes nothing, and says so to its caller.
TEST_P(SecondStart, WhileAnotherCopyRunsIsAnsweredByItsArguments) {
  std::vector<u16> arguments;
  for (const std::string& a : GetParam().arguments) arguments.push_back(FromUtf8(a));
  const SecondStartAnswer answer = AnswerSecondStart(arguments);
  EXPECT_EQ(answer.exitStatus, GetParam().exitStatus);
  EXPECT_EQ(answer.bringForward, GetParam().bringForward);
  EXPECT_EQ(ToUtf8(answer.message), GetParam().message);
}

// Exactly two arguments make an unattended start: status 1, no window brought forward and a
// message. None, one or three give status 0 and bring the running window forward. The message
// names the device without its "pic" prefix and in capitals: "pic24fj64ga002" becomes 24FJ64GA002.
INSTANTIATE_TEST_SUITE_P(
    Starts, SecondStart,
    ::testing::Values(SecondStartCase{"no arguments", {}, 0, true, ""},
                      SecondStartCase{"one argument", {"24FJ64GA002"}, 0, true, ""},
                      SecondStartCase{"three arguments", {"24FJ64GA002", "a.pdf", "b.pdf"}, 0, true, ""},
                      SecondStartCase{"device and datasheet", {"pic24fj64ga002", "ds.pdf"}, 1, false,
                                      "Another copy of the program is running: nothing was written for 24FJ64GA002. "
                                      "Close it, then start again."}),
    ByName());

TEST_F(Startup, KeyThatCannotBeMadeIsToldAndEndsTheProgramWithoutSaving) {
  WriteFile(world.root / "blocker", "a file, not a folder");
  // Replaced before Start(), since the services hold a reference to the store. The new store lacks
  // the "APPDATA" value that TestWorld wrote, so the per-user folder is found through
  // XDG_DATA_HOME, below "data".
  world.store = std::make_unique<RegFileSettingsStore>(world.root / "blocker" / "registry.reg");
  Start();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  // The reason follows on a line of its own.
  EXPECT_EQ(world.dialogs.shown[0].text, "Unable to create key! Exiting.\r\n" +
                                             world.Text(world.root / "blocker" / "registry.reg") +
                                             ": cannot create its folder: Not a directory");
  EXPECT_EQ(world.dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(world.dialogs.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(presenter->terminateRequested());
  EXPECT_EQ(view.quits, 1);
  // The rest of the start-up still ran.
  EXPECT_TRUE(fs::exists(world.root / "data" / "Brimwick" / "Vexlar BNF Tool" / "PrivateSFR16.txt"));
  EXPECT_EQ(view.outputFolderCaption, MenuCaption(""));
  presenter->Closing();
  EXPECT_EQ(world.dialogs.shown.size(), 1u) << "nothing is saved, so nothing can fail";
}

TEST_F(Startup, StepsRunInOrderAndAFailingStepDoesNotStopTheNext) {
  WriteFile(world.root / "blocker", "a file, not a folder");
  world.store = std::make_unique<RegFileSettingsStore>(world.root / "blocker" / "registry.reg");
  // Opening a folder as a file fails, which gives a second failing step after the key. The list of
  // messages below then proves both that the later step ran and in which order.
  fs::create_directories(world.work / "StandardSFR16.txt");  // a folder in place of the standard file
  Start();
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("Unable to create key! Exiting.\r\n" + world.Text(world.root / "blocker" / "registry.reg") +
                              ": cannot create its folder: Not a directory",
                          "cannot read '" + world.Text(world.work / "StandardSFR16.txt") + "': it is a folder"));
}

TEST_F(Startup, PrivateTemplatesAreWrittenOnceAndNeverChanged) {
  Start();
  EXPECT_EQ(ReadFile(world.userFiles / "PrivateSFR16.txt"),
            CrLf({"; Include your private SFR definitions in this file", "; The format is SFRname=description",
                  "; e.g. UCON=USB Control register", ";"}));
  EXPECT_EQ(ReadFile(world.userFiles / "PrivateBit16.txt"),
            CrLf({"; Include your private BitNames in this file", "; The format is BitName=description",
                  "; e.g. EPHSHK=Endpoint Handshake Enable bit", ";"}));
  // Replaces the template with a user's text. The second Start() finds the file present and must
  // leave it byte for byte.
  WriteFile(world.userFiles / "PrivateSFR16.txt", "UCON=Mine\r\n");
  Start();
  EXPECT_EQ(ReadFile(world.userFiles / "PrivateSFR16.txt"), "UCON=Mine\r\n");
}

TEST_F(Startup, EditPrivateSFRsOpensThePrivateFileAndEnablesReload) {
  Start();
  // Cleared first, so that a true value afterwards can come only from the click.
  view.reloadEnabled = false;
  presenter->EditPrivateClicked();
  EXPECT_THAT(world.opened, ElementsAre(FromPath(world.userFiles / "PrivateSFR16.txt")));
  EXPECT_TRUE(view.reloadEnabled);
}

TEST_F(Startup, EditPrivateSFRsWithoutAProgramForTheFileNamesTheFileAndItsFolder) {
  Start();
  view.reloadEnabled = false;
  PresenterServices services = world.Services();
  services.shellOpen = [](u16v) { return ShellOpenResult::NoAssociation; };
  // A second presenter on the same view, since the services are handed over at construction.
  // Dialogs from before the click are cleared next, so that the click's message stands alone.
  MainPresenter withoutOpener(view, std::move(services));
  world.dialogs.shown.clear();
  withoutOpener.EditPrivateClicked();
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("No program could open the private description file PrivateSFR16.txt.\r\nIt is in the folder " +
                          world.Text(world.userFiles) +
                          "\r\nEdit it with a text editor, then choose Settings > Reload Private files."));
  EXPECT_TRUE(view.reloadEnabled) << "the file may be edited another way";
}

// On a fresh account not even the data folder exists: the per-user folder is made with all its parents.
TEST_F(Startup, FreshAccountGetsThePerUserFolderWithItsParentsAndNoMessage) {
  const fs::path appData = world.root / "fresh" / ".local" / "share";
  // Overrides the value TestWorld set, whose folder already exists. Here neither "fresh" nor
  // anything below it does.
  world.store->WriteString(kVolatileEnvKey, u"APPDATA", FromPath(appData));
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_TRUE(fs::exists(appData / "Brimwick" / "Vexlar BNF Tool" / "PrivateSFR16.txt"));
  EXPECT_TRUE(fs::exists(appData / "Brimwick" / "Vexlar BNF Tool" / "PrivateBit16.txt"));
}

TEST_F(Startup, AnotherStartBringsTheWindowToTheFront) {
  StartAndShow();
  presenter->AnotherStartRequested();
  EXPECT_EQ(view.broughtToFront, 1);
}

TEST_F(Startup, ASettingsStoreThatCannotBeWrittenAtCloseIsToldAndKeptAsItWas) {
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  // The broken line is added after the start has read a good file, so the failure first appears
  // when the close saves.
  std::string before = ReadFile(world.storeFile) + "\"Broken\"=\"no closing quote\n";
  WriteFile(world.storeFile, before);
  int lines = 0;
  for (char c : before) lines += c == '\n';
  presenter->ExitClicked();
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("The window position and the output folder could not be saved:\r\n" +
                          world.Text(world.storeFile) + ":" + std::to_string(lines) +
                          ": the value's text has no closing double quote"));
  EXPECT_EQ(world.dialogs.shown.back().kind, MsgKind::Error);
  // A failed save must not rewrite the file, not even to drop the line it could not read.
  EXPECT_EQ(ReadFile(world.storeFile), before);
}

}  // namespace
}  // namespace vxt::test
