// The result view after a run: the registers with their sources, a filter, and its
// buttons: open the file, copy it into the IDE's folder (asking before replacing).
#include "presenter_fixture.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ResultView : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "WAIT 0220"});
    WriteFile(world.work / "StandardSFR16.txt", "WAIT=Wait register\r\n");
    datasheet = world.root / "PIC24FJ64GA002.txt";
    WriteFile(datasheet, CrLf({"PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register", "bit 4 MODE: Mode bit",
                               "PIC24FJ64GA002 page 12"}));
    StartAndShow();
    ChooseDevice("24F", "24FJ64GA002");
    world.dialogs.files = {datasheet.string()};
    presenter->GenerateClicked();
    bnf = world.outDir / "P24FJ64GA002.bnf";
  }
  fs::path datasheet, bnf;
};

TEST_F(ResultView, ShowsEachRegisterWithItsSourceAndTheFilterNarrowsIt) {
  ASSERT_TRUE(view.result);
  EXPECT_EQ(view.result->file, FromPath(bnf));
  ASSERT_EQ(view.result->registers.size(), 2u);
  const ResultRegister& ctl = view.result->registers[0];
  EXPECT_EQ(ctl.name, u"CTL");
  EXPECT_EQ(ctl.address, u"0x0200");
  EXPECT_EQ(ctl.source, DescriptionSource::Datasheet);
  EXPECT_EQ(view.result->registers[1].source, DescriptionSource::Default);
  EXPECT_EQ(view.result->registers[1].description, u"Wait register");

  presenter->ResultFilterChanged(u"wait");
  ASSERT_EQ(view.result->registers.size(), 1u);
  EXPECT_EQ(view.result->registers[0].name, u"WAIT");
  EXPECT_EQ(view.result->allRegisters, 2u);
  presenter->ResultFilterChanged(u"  ");
  EXPECT_EQ(view.result->registers.size(), 2u);

  // The next run clears the view until its file is written.
  world.dialogs.answers = {MsgAnswer::No};
  WriteFile(world.bitnamesDir / "P24FJ64GA002.bnf", "installed\r\n");
  presenter->GenerateClicked();  // "already exists. Continue anyway?" No
  EXPECT_FALSE(view.result);
}

TEST_F(ResultView, OpenFileAndCopyToTheIdeFolderAskingBeforeReplacing) {
  world.opened.clear();
  presenter->OpenFileClicked();
  EXPECT_THAT(world.opened, ElementsAre(FromPath(bnf)));

  const fs::path installed = world.bitnamesDir / "P24FJ64GA002.bnf";
  world.dialogs.shown.clear();
  presenter->CopyToIdeFolderClicked();
  EXPECT_EQ(ReadFile(installed), ReadFile(bnf));
  EXPECT_THAT(world.dialogs.Messages(), ElementsAre("Copied: " + installed.string()));

  WriteFile(installed, "older\r\n");
  world.dialogs.shown.clear();
  world.dialogs.answers = {MsgAnswer::No};
  presenter->CopyToIdeFolderClicked();
  EXPECT_EQ(world.dialogs.shown.at(0).buttons, MsgButtons::YesNo);
  EXPECT_THAT(world.dialogs.Messages().at(0), HasSubstr("Replace it?"));
  EXPECT_EQ(ReadFile(installed), "older\r\n") << "No keeps it";

  // A folder that cannot be written is told, with the path to copy to by hand.
  fs::remove(installed);
  fs::remove(world.bitnamesDir);
  WriteFile(world.bitnamesDir, "a file where the folder should be");
  world.dialogs.shown.clear();
  presenter->CopyToIdeFolderClicked();
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_THAT(world.dialogs.Messages()[0], HasSubstr("Copy " + bnf.string() + " to " + installed.string() + " by hand"));
}

}  // namespace
}  // namespace vxt::test
