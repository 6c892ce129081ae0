// The device catalogue as a user drives it: family and device choice, the
// generate button's states and the note of an empty family in the device list.
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class Catalogue : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(100, 100, world.outDir);
    for (const char* f : {"P24EP256GP202.PPI", "P24EP32MC202.PPI", "P24EP64GP202.X.PPI", "p24ep128gp202.ppi",
                          "P24FJ64GA002.PPI", "P24FV16KM202.PPI", "P33EP64MC202.PPI", "P33EV64GM002.PPI"})
      world.AddInclude(f, {"CTL 0200"});
    fs::create_directories(world.includeDir / "P24EPDIR.PPI");  // a folder matching the mask is never listed
  }
};

TEST_F(Catalogue, AtStartNothingIsChosenAndTheButtonIsHidden) {
  Start();
  EXPECT_THAT(view.families, ElementsAre("24EP", "24F", "24HJ", "33EP", "33FJ"));
  EXPECT_THAT(view.devices, IsEmpty());
  EXPECT_EQ(view.button, (GenerateButtonState{false, true, u""}));
  EXPECT_TRUE(view.openDatasheetEnabled);
  EXPECT_TRUE(view.listsEnabled);
}

struct FamilyCase {
  std::string name;
  friend void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }
  std::size_t row;
  std::vector<std::string> devices;
};

class FamilyChoice : public Catalogue, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyChoice, ListsTheFamilysDevicesInFileNameOrder) {
  Start();
  presenter->FamilyChosen(GetParam().row);
  EXPECT_THAT(view.devices, ElementsAreArray(GetParam().devices));
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
}

// Text order of the file names, letter case ignored (256 before 32); a lower-case file name passes the folder
// filter but not the family test; a name with two dots is cut at the first one.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyChoice,
    ::testing::Values(FamilyCase{"24EP", 0, {"24EP256GP202", "24EP32MC202", "24EP64GP202"}},
                      FamilyCase{"24F takes FJ and FV", 1, {"24FJ64GA002", "24FV16KM202"}},
                      FamilyCase{"33EP leaves 33EV out", 3, {"33EP64MC202"}}),
    ByName());

TEST_F(Catalogue, AnEmptyFamilySaysSoInsideTheDeviceListWithTheFolderSearched) {
  Start();
  // Stepping through the families with the arrow keys: no box at any step.
  for (std::size_t row : {1, 2, 3, 2}) presenter->FamilyChosen(row);  // 24HJ (2) has no include file
  EXPECT_THAT(view.devices, IsEmpty());
  EXPECT_THAT(view.deviceNote,
              ElementsAre("No include files of the family 24HJ in", world.Text(world.includeDir) + "/"));
  EXPECT_THAT(world.dialogs.shown, IsEmpty());

  presenter->FamilyChosen(3);
  EXPECT_THAT(view.deviceNote, IsEmpty()) << "the devices replace the note";
  EXPECT_THAT(view.devices, ElementsAre("33EP64MC202"));
}

TEST_F(Catalogue, AChoiceOrEnterOnTheNoteOfAnEmptyFamilyRunsNothing) {
  world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200"});
  const fs::path bnf = world.outDir / "P24FJ64GA002.bnf";
  WriteFile(bnf, "good file\r\n");
  WriteFile(world.root / "ds.txt", "REGISTER 1-1: CTL: Control register\r\n");
  world.dialogs.files = {world.Text(world.root / "ds.txt")};
  StartAndShow();
  ChooseDevice("24F", "24FJ64GA002");
  presenter->FamilyChosen(2);
  presenter->DeviceChosen(0);              // a click on the note's first row
  presenter->DeviceDoubleClicked(1);       // a double click on its second
  presenter->DeviceDoubleClicked(std::nullopt);  // Enter with nothing selected
  presenter->GenerateClicked();
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
  EXPECT_EQ(ReadFile(bnf), "good file\r\n");
  EXPECT_FALSE(view.button.visible);
}

class WithoutIde : public PresenterTest {};

TEST_F(WithoutIde, EveryFamilyIsEmpty) {
  Start();
  presenter->FamilyChosen(0);
  EXPECT_THAT(view.deviceNote, ElementsAre("No include files of the family 24EP in", "(no include folder)"));
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
}

TEST_F(Catalogue, EveryChoiceReadsTheFolderAgain) {
  Start();
  presenter->FamilyChosen(3);
  EXPECT_THAT(view.devices, ElementsAre("33EP64MC202"));
  world.AddInclude("P33EP128GP502.PPI", {"CTL 0200"});
  presenter->FamilyChosen(0);
  presenter->FamilyChosen(3);
  EXPECT_THAT(view.devices, ElementsAre("33EP128GP502", "33EP64MC202"));
}

TEST_F(Catalogue, NoFamilySelectedClearsTheDevicesWithoutMessage) {
  Start();
  presenter->FamilyChosen(0);
  presenter->FamilyChosen(std::nullopt);
  EXPECT_THAT(view.devices, IsEmpty());
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
}

TEST_F(Catalogue, ADeviceChoiceBringsUpTheButtonAndAnotherFamilyClearsIt) {
  Start();
  ChooseDevice("24F", "24FV16KM202");
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FV16KM202.bnf"}));
  EXPECT_TRUE(view.openDatasheetEnabled) << "the datasheet can be chosen at any time";

  presenter->FamilyChosen(3);
  EXPECT_THAT(view.devices, ElementsAre("33EP64MC202"));
  EXPECT_FALSE(view.button.visible) << "the device of the other family is no target any more";
  presenter->DeviceChosen(std::nullopt);  // a click where there is no item
  presenter->GenerateClicked();
  EXPECT_THAT(world.dialogs.shown, IsEmpty());
  EXPECT_TRUE(view.openDatasheetEnabled);

  presenter->DeviceChosen(0);
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P33EP64MC202.bnf"}));
  presenter->GenerateClicked();
  ASSERT_EQ(world.dialogs.Count(ShownDialog::Type::OpenFile), 1);
  EXPECT_THAT(world.dialogs.shown.back().filter, EndsWith("|Converted text of 33EP64MC202 (*33EP64MC202.txt)|*33EP64MC202.txt"));
}

}  // namespace
}  // namespace vxt::test
