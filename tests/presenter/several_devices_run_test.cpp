// Runs of the desktop program for several devices chosen together in the device list:
// the write button's caption, the documents read once for every device, each device's
// own file, refusal and doubt, and the result view that lists the devices.
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs the presenter with several devices chosen at once and checks that one click gives each
// device its own outcome: written, refused or failed. The tests lay out small include files and a
// shared datasheet, start the presenter, choose the devices together and press the button. The
// outcome is then read from two sides, the device list in the result view and the files in the
// output folder, which must agree. The include files are in place before the presenter starts, and
// the choice of several devices comes after the family, whose list gives the row numbers.
const fs::path kSource = VXT_SOURCE_DIR;
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";

class SeveralDevicesRun : public PresenterTest {
 protected:
  // No include file is placed here: each test adds the devices it needs before it calls
  // StartAndShow.
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    fs::create_directories(world.root / "docs");
  }

  /// An include file of the device with these registers, each with one bit EN.
  void AddDevice(const std::string& device, const std::vector<std::string>& registers) {
    std::vector<std::string> lines{"[REGSTART]"};
    int address = 0x200;
    // The address is raised before it is written, so the first register lies at 0x210, not 0x200.
    // The registers CTL and STAT give "CTL EQU 0X0210" and "STAT EQU 0X0220".
    for (const std::string& r : registers) lines.push_back(r + " EQU 0X0" + IntText(address += 0x10));
    lines.push_back("[REGEND]");
    WriteFile(world.includeDir / ("P" + device + ".PPI"), CrLf(lines));
  }

  // Pads to three hexadecimal digits, to which the caller adds the leading "0X0". The 16
  // characters hold the eight digits of a 32-bit int and the terminator.
  static std::string IntText(int address) {
    char text[16];
    std::snprintf(text, sizeof text, "%03X", address);
    return text;
  }

  /// Chooses the devices of the family together, as Ctrl and click would, the datasheet in the field.
  void Choose(const std::string& family, const std::vector<std::string>& devices, const fs::path& datasheet) {
    // The list of devices must not be empty, as front() is taken from it. Choosing the first
    // device alone also chooses the family, and this has to come first, because the rows looked up
    // below are those of that family's list.
    ChooseDevice(family, devices.front());
    world.dialogs.files = {datasheet.string()};
    presenter->OpenDatasheetClicked();
    std::vector<std::size_t> rows;
    for (const std::string& d : devices) rows.push_back(view.DeviceRow(d));
    // Comes last, so that the choice of several replaces the single one made above.
    presenter->DevicesChosen(rows);
  }

  fs::path Bnf(const std::string& device) const { return world.outDir / ("P" + device + ".bnf"); }

  /// The result view's devices as "device state".
  std::vector<std::string> States() const {
    // Keeps the order of the result view, so a comparison with ElementsAre also checks the order
    // in which the devices are listed. An entry reads like "24FJ16GA002 written".
    std::vector<std::string> states;
    for (const DeviceOutcomeDisplay& o : view.deviceOutcomes) states.push_back(ToUtf8(o.device + u" " + o.state));
    return states;
  }
};

TEST_F(SeveralDevicesRun, TheButtonCountsTheDevicesChosenAndOneDeviceBringsItsOwnCaptionBack) {
  AddDevice("24FJ16GA002", {"CTL"});
  AddDevice("24FJ32GA002", {"CTL"});
  AddDevice("24FJ64GA002", {"CTL"});
  StartAndShow();
  presenter->FamilyChosen(std::size_t{0});
  ChooseDevice("24F", "24FJ32GA002");
  EXPECT_EQ(ToUtf8(view.button.caption), "Write P24FJ32GA002.bnf");
  // Rows 0, 1 and 2 are the 16, 32 and 64 devices added above.
  presenter->DevicesChosen({0, 1, 2});  // Ctrl+A
  EXPECT_EQ(ToUtf8(view.button.caption), "Write 3 BitName files");
  EXPECT_TRUE(view.button.visible && view.button.enabled);
  presenter->DevicesChosen({0, 2});
  EXPECT_EQ(ToUtf8(view.button.caption), "Write 2 BitName files");
  // A choice of one row made through the call for several must act like a plain choice: the
  // caption names the file again and does not say "1 BitName files".
  presenter->DevicesChosen({2});
  EXPECT_EQ(ToUtf8(view.button.caption), "Write P24FJ64GA002.bnf");
  // A run of the one device left writes its file only, as before.
  world.dialogs.answers = {MsgAnswer::Yes};
  presenter->GenerateClicked();
  // The list of outcomes belongs to runs for several devices; a run for one leaves it empty.
  EXPECT_THAT(view.deviceOutcomes, IsEmpty());
  // Another family lets go of the devices chosen together.
  presenter->DevicesChosen({0, 1});
  presenter->FamilyChosen(std::nullopt);
  // With no family there is nothing to write for, so the button disappears although two devices
  // were chosen just before.
  EXPECT_FALSE(view.button.visible);
}

TEST_F(SeveralDevicesRun, ReadsThePdfOnceAndWritesEachDevicesFileAsItsOwnRunWould) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  fs::copy_file(kSource / "examples" / "include" / "P24FJ128GA010.PPI", world.includeDir / "P24FJ128GA010.PPI");
  // The sibling gets the same include file under another name. Its registers therefore match the
  // datasheet's headings, and the only doubt left is that the datasheet does not name it.
  fs::copy_file(kSource / "examples" / "include" / "P24FJ128GA010.PPI", world.includeDir / "P24FJ96GA010.PPI");
  fs::copy_file(kSource / "dictionaries" / "StandardSFR16.txt", world.work / "StandardSFR16.txt");
  StartAndShow();
  // The one-device run first, for the bytes it writes.
  ChooseDevice("24F", "24FJ128GA010");
  world.dialogs.files = {(kPdfs / "datasheet.pdf").string()};
  presenter->OpenDatasheetClicked();
  presenter->GenerateClicked();
  const std::string alone = ReadFile(Bnf("24FJ128GA010"));
  // Removed so that the comparison further down reads what the joint run wrote, not the file of
  // the single run.
  fs::remove(Bnf("24FJ128GA010"));
  // Clears the progress and messages of the single run, since the counts below are meant for the
  // joint run alone.
  world.dialogs = FakeDialogs();

  Choose("24F", {"24FJ128GA010", "24FJ96GA010"}, kPdfs / "datasheet.pdf");
  EXPECT_EQ(ToUtf8(view.button.caption), "Write 2 BitName files");
  world.dialogs.answers = {MsgAnswer::Yes};  // the datasheet never names the sibling: write it all the same
  presenter->GenerateClicked();
  EXPECT_THAT(world.dialogs.progressCaptions, ElementsAre("Reading the datasheet")) << "the PDF is read once";
  // Fourteen reports for fourteen pages: a second reading for the second device would make 28.
  EXPECT_EQ(world.dialogs.progressReports.size(), 14u);
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_THAT(world.dialogs.Messages()[0], HasSubstr("24FJ96GA010"));
  // The question lists the doubtful device alone; the one that the datasheet names is written
  // without being asked about.
  EXPECT_THAT(world.dialogs.Messages()[0], Not(HasSubstr("24FJ128GA010")));
  EXPECT_EQ(ReadFile(Bnf("24FJ128GA010")), alone);
  EXPECT_TRUE(fs::exists(Bnf("24FJ96GA010")));
  EXPECT_THAT(States(), ElementsAre("24FJ128GA010 written", "24FJ96GA010 written"));
  // Ensures that the element reads below stay within the list.
  ASSERT_EQ(view.deviceOutcomes.size(), 2u);
  EXPECT_EQ(view.pane, "Written: 2 of 2 BitName files in " + world.outDir.string());
  EXPECT_EQ(view.deviceOutcomes[0].file, FromPath(Bnf("24FJ128GA010")));
  EXPECT_THAT(ToUtf8(view.deviceOutcomes[0].detail), HasSubstr("registers: "));
  EXPECT_FALSE(view.deviceOutcomes[0].registers.empty());
  EXPECT_EQ(ToUtf8(view.button.caption), "Write 2 BitName files") << "ready for the next run";
}

TEST_F(SeveralDevicesRun, ARefusedDeviceAmongWrittenOnesIsListedAndGetsNoFile) {
  AddDevice("24FJ16GA002", {"CTL"});
  // This device has no register CTL, the one heading of the datasheet below, so nothing matches
  // and it is refused.
  AddDevice("24FJ32GA002", {"OTHER"});
  AddDevice("24FJ64GA002", {"CTL"});
  const fs::path datasheet = world.root / "docs" / "family.txt";
  // All three devices are named here, so no question about an unnamed device comes up and the run
  // needs no scripted answer.
  WriteFile(datasheet, CrLf({"PIC24FJ16GA002 PIC24FJ32GA002 PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register",
                             "bit 0 EN: Enable bit"}));
  StartAndShow();
  Choose("24F", {"24FJ16GA002", "24FJ32GA002", "24FJ64GA002"}, datasheet);
  presenter->GenerateClicked();
  EXPECT_THAT(States(), ElementsAre("24FJ16GA002 written", "24FJ32GA002 refused", "24FJ64GA002 written"));
  EXPECT_TRUE(fs::exists(Bnf("24FJ16GA002")));
  EXPECT_FALSE(fs::exists(Bnf("24FJ32GA002")));
  EXPECT_TRUE(fs::exists(Bnf("24FJ64GA002")));
  // A refused device keeps its place in the list with the reason in its detail, but has no
  // registers to show.
  EXPECT_FALSE(view.deviceOutcomes[1].detail.empty()) << "the refusal says why";
  EXPECT_THAT(view.deviceOutcomes[1].registers, IsEmpty());
  EXPECT_THAT(view.deviceOutcomes[0].registers, Not(IsEmpty()));
}

TEST_F(SeveralDevicesRun, DoubtfulDevicesAreWrittenOnlyAfterYesToOneQuestion) {
  AddDevice("24FJ16GA002", {"CTL"});
  AddDevice("24FJ32GA002", {"CTL"});
  AddDevice("24FJ64GA002", {"CTL"});
  const fs::path datasheet = world.root / "docs" / "family.txt";
  // Only the first device is named: the other two are doubtful.
  WriteFile(datasheet, CrLf({"PIC24FJ16GA002", "REGISTER 1-1: CTL: Control register", "bit 0 EN: Enable bit"}));
  StartAndShow();
  Choose("24F", {"24FJ16GA002", "24FJ32GA002", "24FJ64GA002"}, datasheet);
  presenter->GenerateClicked();  // no answer: the question's default, No
  // Both doubtful devices stand in a single question, so one answer decides for the two of them.
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_THAT(world.dialogs.Messages()[0], HasSubstr("24FJ32GA002"));
  EXPECT_THAT(world.dialogs.Messages()[0], HasSubstr("24FJ64GA002"));
  EXPECT_EQ(world.dialogs.shown.back().buttons, MsgButtons::YesNoDefaultNo);
  // Saying No does not stop the run: the named device is still written, and the doubtful ones are
  // listed as refused.
  EXPECT_THAT(States(), ElementsAre("24FJ16GA002 written", "24FJ32GA002 refused", "24FJ64GA002 refused"));
  EXPECT_FALSE(fs::exists(Bnf("24FJ32GA002")));
  EXPECT_EQ(view.pane, "Written: 1 of 3 BitName files in " + world.outDir.string());

  world.dialogs.answers = {MsgAnswer::Yes};
  // The same presenter runs again with its choice and datasheet kept; the answer alone has
  // changed. The first device's file exists by now and is written once more.
  presenter->GenerateClicked();
  EXPECT_THAT(States(), ElementsAre("24FJ16GA002 written", "24FJ32GA002 written", "24FJ64GA002 written"));
  EXPECT_TRUE(fs::exists(Bnf("24FJ64GA002")));
}

TEST_F(SeveralDevicesRun, OneDevicesFailedSaveLeavesTheOthersWritten) {
  AddDevice("24FJ16GA002", {"CTL"});
  AddDevice("24FJ64GA002", {"CTL"});
  const fs::path datasheet = world.root / "docs" / "family.txt";
  WriteFile(datasheet, CrLf({"PIC24FJ16GA002 PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register"}));
  // A file cannot be opened for writing where a folder of that name stands, so this one save fails
  // while the output folder itself stays usable.
  fs::create_directories(Bnf("24FJ16GA002"));  // a folder where its file would go
  StartAndShow();
  Choose("24F", {"24FJ16GA002", "24FJ64GA002"}, datasheet);
  presenter->GenerateClicked();
  // A save that fails is listed as "failed", apart from "refused", which stands for a device that
  // the run chose not to write. The failure comes first in the list and must not keep the next
  // device from being written.
  EXPECT_THAT(States(), ElementsAre("24FJ16GA002 failed", "24FJ64GA002 written"));
  EXPECT_TRUE(fs::is_regular_file(Bnf("24FJ64GA002")));
}

TEST_F(SeveralDevicesRun, TheFilterNarrowsEveryDevicesRegistersAndKeepsEveryDevice) {
  AddDevice("24FJ16GA002", {"CTL"});
  AddDevice("24FJ64GA002", {"CTL", "STAT"});
  const fs::path datasheet = world.root / "docs" / "family.txt";
  WriteFile(datasheet, CrLf({"PIC24FJ16GA002 PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register",
                             "bit 0 EN: Enable bit", "REGISTER 1-2: STAT: Status register", "bit 0 EN: Enable bit"}));
  StartAndShow();
  Choose("24F", {"24FJ16GA002", "24FJ64GA002"}, datasheet);
  presenter->GenerateClicked();
  // Reads the view anew at each call, so the same lambda shows the registers before and after a
  // change of the filter. at() throws if the device is not in the list.
  const auto names = [&](size_t device) {
    std::vector<std::string> shown;
    for (const ResultRegister& r : view.deviceOutcomes.at(device).registers) shown.push_back(ToUtf8(r.name));
    return shown;
  };
  ASSERT_THAT(States(), ElementsAre("24FJ16GA002 written", "24FJ64GA002 written"));
  EXPECT_THAT(names(1), ElementsAre("CTL", "STAT"));
  // The word occurs in the description "Status register" and not in the name STAT, so the match is
  // on the description too, and without regard to case.
  presenter->ResultFilterChanged(u"status");
  EXPECT_THAT(States(), ElementsAre("24FJ16GA002 written", "24FJ64GA002 written")) << "a device without a match stays";
  EXPECT_THAT(names(0), IsEmpty());
  EXPECT_THAT(names(1), ElementsAre("STAT"));
  presenter->ResultFilterChanged(u"");
  // An empty filter brings back what was hidden, so filtering must narrow what is shown and not
  // drop the registers of the run.
  EXPECT_THAT(names(0), ElementsAre("CTL"));
  EXPECT_THAT(names(1), ElementsAre("CTL", "STAT"));
  // A run of one device afterwards shows its own result, not the devices of the run before.
  presenter->DevicesChosen({view.DeviceRow("24FJ64GA002")});
  presenter->GenerateClicked();
  EXPECT_THAT(view.deviceOutcomes, IsEmpty());
}

TEST_F(SeveralDevicesRun, ADevicesBitNameFileThatIsADocumentStopsTheRunBeforeAnythingIsRead) {
  AddDevice("24FJ16GA002", {"CTL"});
  AddDevice("24FJ64GA002", {"CTL"});
  // The datasheet lies where the second device's file would go.
  const std::string text = CrLf({"PIC24FJ16GA002 PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register"});
  WriteFile(Bnf("24FJ64GA002"), text);
  StartAndShow();
  // The datasheet is also the second device's output path, so writing that device would overwrite
  // the document being read.
  Choose("24F", {"24FJ16GA002", "24FJ64GA002"}, Bnf("24FJ64GA002"));
  presenter->GenerateClicked();
  EXPECT_THAT(view.pane, HasSubstr("Not written: "));
  EXPECT_THAT(view.pane, HasSubstr("P24FJ64GA002.bnf"));
  // The document must come through unchanged, byte for byte.
  EXPECT_EQ(ReadFile(Bnf("24FJ64GA002")), text);
  // The first device's own path clashes with nothing, yet it is not written either: the paths of
  // all devices are checked before the first is saved.
  EXPECT_FALSE(fs::exists(Bnf("24FJ16GA002"))) << "no device is written";
  EXPECT_THAT(world.dialogs.progressCaptions, IsEmpty()) << "nothing is read";
  EXPECT_EQ(ToUtf8(view.button.caption), "Write 2 BitName files") << "ready for the next run";
}

}  // namespace
}  // namespace vxt::test
