// What the main window remembers and proposes: the documents of each device, the
// recent datasheets, the window's size, family and device, the file dialog's folder,
// the device a datasheet names, and a restored place kept on a screen.
#include "presenter/device_guess.h"
#include "presenter/remembered.h"
#include "presenter_fixture.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowMemory : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(40, 50, world.outDir);
    world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200"});
    world.AddInclude("P24FJ32GA002.PPI", {"CTL 0200"});
    world.AddInclude("P33EP64MC202.PPI", {"CTL 0200"});
    docs = world.root / "docs";
    fs::create_directories(docs);
    datasheet = docs / "PIC24FJ64GA002.txt";
    WriteFile(datasheet, CrLf({"The PIC24FJ64GA002 datasheet", "REGISTER 1-1: CTL: Control register"}));
  }

  /// Closes the window, as its close box would, and starts the program again on the same store.
  void Restart() {
    presenter->Closing();
    world.ReopenStore();
    StartAndShow();
  }

  fs::path docs, datasheet;
};

TEST_F(WindowMemory, TheDocumentsOfEachDeviceTheRecentListAndTheChoiceComeBackAfterARestart) {
  StartAndShow();
  EXPECT_THAT(view.recentDatasheets, IsEmpty());
  ChooseDevice("24F", "24FJ64GA002");
  const fs::path second = docs / "errata.txt";
  WriteFile(second, "errata\n");
  world.dialogs.fileSets = {{datasheet.string(), second.string()}};
  presenter->OpenDatasheetClicked();
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string(), second.string()));
  EXPECT_THAT(view.recentDatasheets, ElementsAre(datasheet.string()));
  EXPECT_EQ(world.dialogs.fileDialogFolder, docs.string()) << "the next dialog opens where the datasheet is";

  // Another device has its own documents: none yet.
  presenter->DeviceChosen(view.DeviceRow("24FJ32GA002"));
  EXPECT_THAT(view.datasheetField, IsEmpty());
  presenter->DeviceChosen(view.DeviceRow("24FJ64GA002"));
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string(), second.string()));

  view.frame.width = 700;
  view.frame.height = 640;
  Restart();
  EXPECT_EQ(view.frame.width, 700);
  EXPECT_EQ(view.frame.height, 640);
  EXPECT_EQ(view.familySelected, std::optional<std::size_t>(1));  // "24F"
  EXPECT_EQ(view.devices, (std::vector<std::string>{"24FJ32GA002", "24FJ64GA002"}));
  EXPECT_EQ(view.deviceSelected, std::optional<std::size_t>(1));
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"}));
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string(), second.string()));
  EXPECT_THAT(view.recentDatasheets, ElementsAre(datasheet.string()));
  EXPECT_EQ(world.dialogs.fileDialogFolder, docs.string());
  // The settings the tool always kept are there as before.
  EXPECT_EQ(world.store->ReadString(kToolKey, u"BNFLocation16"), FromPath(world.outDir));
}

// Choosing a family clears the device, and with it the documents that were that device's: a device of the new
// family never takes them as its own.
TEST_F(WindowMemory, AnotherFamilyClearsTheFieldWithTheDevice) {
  StartAndShow();
  ChooseDevice("24F", "24FJ64GA002");
  world.dialogs.fileSets = {{datasheet.string()}};
  presenter->OpenDatasheetClicked();
  ASSERT_THAT(view.datasheetField, ElementsAre(datasheet.string()));

  ChooseDevice("33EP", "33EP64MC202");
  EXPECT_THAT(view.datasheetField, IsEmpty());
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P33EP64MC202.bnf"}));
  EXPECT_THAT(RememberedDocuments(*world.store, u"33EP64MC202"), IsEmpty());
  presenter->GenerateClicked();  // the field is empty: the prompt, cancelled
  EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 2);
  EXPECT_EQ(view.pane, "Cancelled: nothing written");

  // The first device still has its own.
  ChooseDevice("24F", "24FJ64GA002");
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string()));
}

TEST_F(WindowMemory, TheRecentListPutsTheLatestFirstOnceAndAChoiceFromItFillsTheField) {
  StartAndShow();
  ChooseDevice("24F", "24FJ64GA002");
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) {
    files.push_back((docs / ("sheet" + std::to_string(i) + ".txt")).string());
    WriteFile(files.back(), "text\n");
    world.dialogs.files = {files.back()};
    presenter->OpenDatasheetClicked();
  }
  ASSERT_EQ(view.recentDatasheets.size(), kRecentCount);
  EXPECT_EQ(view.recentDatasheets.front(), files[9]);
  EXPECT_EQ(view.recentDatasheets.back(), files[2]);
  presenter->RecentDatasheetChosen(3);  // files[6]
  EXPECT_THAT(view.datasheetField, ElementsAre(files[6]));
  EXPECT_EQ(view.recentDatasheets.front(), files[6]);
  EXPECT_EQ(view.recentDatasheets.size(), kRecentCount) << "held once";
}

TEST_F(WindowMemory, ADatasheetChosenBeforeAnyDeviceProposesTheOneItNames) {
  StartAndShow();
  presenter->DatasheetDropped(FromPath(datasheet));  // its file name names one device of the folder
  EXPECT_THAT(world.dialogs.Messages(), IsEmpty());
  EXPECT_EQ(view.familySelected, std::optional<std::size_t>(1));
  EXPECT_EQ(view.deviceSelected, std::optional<std::size_t>(view.DeviceRow("24FJ64GA002")));
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ64GA002.bnf"}));
  EXPECT_THAT(view.datasheetField, ElementsAre(datasheet.string()));

  // A name that names no device: the first pages do.
  Start();
  presenter->Shown();
  const fs::path byText = docs / "ds70000657.txt";
  WriteFile(byText, CrLf({"dsPIC33EP64MC202 family", "16-bit digital signal controllers"}));
  world.dialogs.files = {byText.string()};
  presenter->OpenDatasheetClicked();
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P33EP64MC202.bnf"}));
}

TEST(DeviceGuess, OnlyOneDeviceNamedIsProposed) {
  const std::vector<u16> devices{u"24FJ64GA002", u"24FJ64GA004", u"24FJ32GA002"};
  struct Case {
    const char16_t* file;
    const char16_t* pages;
    std::optional<u16> proposed;
  };
  const Case cases[] = {
      {u"PIC24FJ64GA002.pdf", u"", u16(u"24FJ64GA002")},
      {u"pic24fj64ga002-datasheet.txt", u"", u16(u"24FJ64GA002")},   // letter case ignored
      {u"PIC24FJ64GA0021.pdf", u"", std::nullopt},                   // another, longer name
      {u"39881e.pdf", u"PIC24FJ64GA004 Family: PIC24FJ64GA002, PIC24FJ64GA004", std::nullopt},  // two named
      {u"39881e.pdf", u"Data sheet of the PIC24FJ32GA002.", u16(u"24FJ32GA002")},
      {u"PIC24FJ64GA002_PIC24FJ64GA004.pdf", u"PIC24FJ32GA002", std::nullopt},  // the name names two
      {u"manual.pdf", u"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(GuessDevice(c.file, c.pages, devices), c.proposed) << ToUtf8(c.file);
}

TEST(KeptOnScreen, APlaceOffEveryScreenComesBackOntoTheNearestOne) {
  const std::vector<WindowFrame> screens{{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
  struct Case {
    WindowFrame frame;
    WindowFrame kept;
  };
  const Case cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},      // on the first screen: unchanged
      {{2000, 50, 400, 300}, {2000, 50, 400, 300}},      // on the second
      {{3000, 1500, 400, 300}, {2800, 700, 400, 300}},   // doubled at a scale of 2: back on the second
      {{-900, -500, 400, 300}, {0, 0, 400, 300}},        // above and left of all
      {{5000, 5000, 2000, 1200}, {1920, 0, 1280, 1000}}, // too large for the screen it goes to: shrunk
  };
  for (const Case& c : cases) {
    const WindowFrame kept = KeptOnScreen(c.frame, screens);
    EXPECT_EQ((std::vector<int>{kept.left, kept.top, kept.width, kept.height}),
              (std::vector<int>{c.kept.left, c.kept.top, c.kept.width, c.kept.height}))
        << c.frame.left << "," << c.frame.top;
  }
  EXPECT_EQ(KeptOnScreen({-900, -500, 400, 300}, {}).left, -900) << "no screens known: as it is";
}

TEST_F(WindowMemory, ARestoredPlaceOffTheScreensIsKeptOnOne) {
  world.SetToolKey(3000, 4000, world.outDir);  // top, left
  view.screens = {{0, 0, 1920, 1040}};
  Start();
  // Start() makes a new view: give it the screens before the presenter reads them.
  view = FakeMainView();
  view.screens = {{0, 0, 1920, 1040}};
  presenter = std::make_unique<MainPresenter>(view, world.Services());
  EXPECT_EQ(view.frame.left, 1920 - view.frame.width);
  EXPECT_EQ(view.frame.top, 1040 - view.frame.height);
}

}  // namespace
}  // namespace vxt::test
