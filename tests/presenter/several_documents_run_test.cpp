// Runs of the desktop program over several documents picked at once, with the include file's own bits added
// and its names taken when Settings asks for them, and the bit lines held against the include file in the message
// after the run.
#include "presenter_fixture.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kDevice = "24FJ64GA002";

class SeveralDocumentsRun : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    WriteFile(world.includeDir / "P24FJ64GA002.PPI",
              CrLf({"[REGSTART]", "CTL EQU 0X0200", "PIN1 EQU 0X0210", "[REGEND]", "[BITSTART]", "CTL.EN EQU 0",
                    "CTL.MD EQU 4", "PIN1.LAT EQU 0", "[BITEND]"}));
    fs::create_directories(world.root / "docs");
    first = world.root / "docs" / "PIC24FJ64GA002.txt";
    second = world.root / "docs" / "chapter.txt";
    WriteFile(first, CrLf({"PIC24FJ64GA002", "REGISTER 1-1: CTL: Control register", "bit 4 MODE: Mode bit"}));
    WriteFile(second, CrLf({"REGISTER 2-1: PIN1: Pin register", "bit 0 LAT: Latch bit"}));
    bnf = world.outDir / ("P" + kDevice + ".bnf");
  }

  void RunWith(const std::vector<std::string>& documents) {
    ChooseDevice("24F", kDevice);
    world.dialogs.fileSets = {documents};
    presenter->GenerateClicked();
  }

  fs::path first, second, bnf;
};

TEST_F(SeveralDocumentsRun, ReadsEveryDocumentPickedAndTellsHowTheBitsCompare) {
  StartAndShow();
  RunWith({first.string(), second.string()});
  EXPECT_EQ(ReadFile(bnf), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200",
                                 "MODE=CTL.4,\"Mode bit\"", "", "PIN1=\"Pin register\" 0x0210",
                                 "LAT=PIN1.0,\"Latch bit\"", ""}));
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_EQ(CrossCheckText(),
            "\r\n\r\nBits of the include file: 3, given by the datasheet: 1, added from the include file: "
            "0, given by no bit line: 2 (in 1 registers).\r\nBit lines whose name differs from the "
            "include file's: 1");
  // The misnamed bit is marked in the result view with the include file's name.
  ASSERT_TRUE(view.result);
  ASSERT_EQ(view.result->registers.size(), 2u);
  ASSERT_EQ(view.result->registers[0].bits.size(), 1u);
  EXPECT_EQ(view.result->registers[0].bits[0].name, u"MODE");
  EXPECT_THAT(view.result->registers[0].bits[0].includeNames, ::testing::ElementsAre(u"MD"));
  EXPECT_THAT(view.result->registers[1].bits[0].includeNames, ::testing::IsEmpty());
}

TEST_F(SeveralDocumentsRun, TheSettingsItemAddsTheIncludeFilesBitsAndIsKept) {
  StartAndShow();
  EXPECT_FALSE(view.includeBitsChecked);
  presenter->IncludeBitsClicked();
  EXPECT_TRUE(view.includeBitsChecked);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, kIncludeBitsValue), 1);

  RunWith({first.string()});
  EXPECT_EQ(ReadFile(bnf), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200",
                                 "EN=CTL.0,\"\"", "MD=CTL.4,\"\"", "MODE=CTL.4,\"Mode bit\"", "", "LAT=PIN1.0,\"\"", ""}));

  // A second start shows the item as it was left; a second click turns it off again.
  world.ReopenStore();
  Start();
  EXPECT_TRUE(view.includeBitsChecked);
  presenter->IncludeBitsClicked();
  EXPECT_FALSE(view.includeBitsChecked);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, kIncludeBitsValue), 0);
}

TEST_F(SeveralDocumentsRun, TheSettingsItemTakesTheIncludeFilesNamesAndIsKept) {
  StartAndShow();
  EXPECT_FALSE(view.includeNamesChecked);
  presenter->IncludeNamesClicked();
  EXPECT_TRUE(view.includeNamesChecked);
  EXPECT_FALSE(view.includeBitsChecked);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, kIncludeNamesValue), 1);
  EXPECT_FALSE(world.store->ValueExists(kToolKey, kIncludeBitsValue));

  RunWith({first.string(), second.string()});
  EXPECT_EQ(ReadFile(bnf), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200",
                                 "MD=CTL.4,\"Mode bit\"", "", "PIN1=\"Pin register\" 0x0210",
                                 "LAT=PIN1.0,\"Latch bit\"", ""}));
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_THAT(CrossCheckText(),
              HasSubstr("given by the datasheet: 2, added from the include file: 0, given by no bit line: 1 (in 1 "
                        "registers).\r\nBit lines whose name differs from the include file's: 0\r\nBit lines "
                        "renamed to the include file's names: 1"));

  // A second start shows the item as it was left; a second click turns it off again.
  world.ReopenStore();
  Start();
  EXPECT_TRUE(view.includeNamesChecked);
  EXPECT_FALSE(view.includeBitsChecked);
  presenter->IncludeNamesClicked();
  EXPECT_FALSE(view.includeNamesChecked);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, kIncludeNamesValue), 0);
}

}  // namespace
}  // namespace vxt::test
