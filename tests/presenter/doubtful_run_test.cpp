// A run whose file may be worse than the one it would replace: a good file made
// from the example datasheet, then a run on a text that names the device but
// describes one register only. The question, its default No, both files' counts,
// and the copy box whose Cancel (Escape, the close box) writes nothing either.
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

namespace vxt::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kDevice = "24FJ128GA010";
const fs::path kSource = VXT_SOURCE_DIR;

class DoubtfulRun : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    fs::copy_file(kSource / "examples" / "include" / "P24FJ128GA010.PPI", world.includeDir / "P24FJ128GA010.PPI");
    fs::copy_file(kSource / "dictionaries" / "StandardSFR16.txt", world.work / "StandardSFR16.txt");
    bnf = world.outDir / ("P" + kDevice + ".bnf");
    poor = world.root / "poor.txt";
    WriteFile(poor, CrLf({"PIC24FJ128GA010 FAMILY", "REGISTER 5-1: RCON: RESET CONTROL REGISTER",
                          "bit 0 POR: Power-on Reset Flag bit", "DS39747D-page 42"}));
    StartAndShow();
    RunOn(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
    good = ReadFile(bnf);
    world.dialogs.shown.clear();
  }

  void RunOn(const fs::path& datasheet) {
    ChooseDevice("24F", kDevice);
    world.dialogs.files = {datasheet.string()};
    presenter->OpenDatasheetClicked();  // the datasheet field, as "Browse…" fills it
    presenter->GenerateClicked();
  }

  fs::path bnf;
  fs::path poor;
  std::string good;
};

TEST_F(DoubtfulRun, AGoodFileIsKeptUnlessTheUserSaysYes) {
  ASSERT_THAT(good, HasSubstr("(page "));
  RunOn(poor);  // the question is left to its default
  const std::vector<std::string> messages = world.dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u) << "no copy box after No";
  const ShownDialog& question = world.dialogs.shown.back();
  EXPECT_EQ(question.buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_THAT(question.text, StartsWith("It would replace P24FJ128GA010.bnf, which has "));
  EXPECT_THAT(question.text, HasSubstr("registers from the datasheet, with one that has 1.\r\n\r\n"));
  // The file there and the new one, side by side in the same order.
  EXPECT_THAT(question.text, HasSubstr("\r\n  P24FJ128GA010.bnf now: "));
  EXPECT_THAT(question.text, HasSubstr("\r\n  the new file: 1 from the datasheet, 0 from a family, "));
  EXPECT_THAT(question.text, HasSubstr("Replace P24FJ128GA010.bnf with the new file?"));
  EXPECT_EQ(ReadFile(bnf), good);
  EXPECT_EQ(view.pane, "Cancelled: nothing written");
  EXPECT_EQ(view.button, (GenerateButtonState{true, true, u"Write P24FJ128GA010.bnf"}));
}

TEST_F(DoubtfulRun, YesThenOkReplacesIt) {
  world.dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
  RunOn(poor);
  EXPECT_EQ(world.dialogs.Messages().size(), 2u);
  EXPECT_NE(ReadFile(bnf), good);
  EXPECT_EQ(view.pane, "Written: " + bnf.string());
}

// Escape and the close box answer Cancel.
TEST_F(DoubtfulRun, CancelOnTheCopyBoxWritesNothing) {
  world.dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
  RunOn(poor);
  EXPECT_EQ(world.dialogs.shown.back().buttons, MsgButtons::OkCancel);
  EXPECT_EQ(ReadFile(bnf), good);
  EXPECT_EQ(view.pane, "Cancelled: nothing written");

  world.dialogs.answers = {MsgAnswer::Cancel};  // the good datasheet again: no question, the copy box cancelled
  RunOn(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  EXPECT_EQ(ReadFile(bnf), good);
  EXPECT_EQ(view.pane, "Cancelled: nothing written");
}

TEST_F(DoubtfulRun, TheSameDatasheetAgainIsNoDoubt) {
  RunOn(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  ASSERT_EQ(world.dialogs.Messages().size(), 1u);
  EXPECT_THAT(world.dialogs.Messages()[0], StartsWith("The BitName file will be copied"));
  EXPECT_EQ(ReadFile(bnf), good);
}

TEST_F(DoubtfulRun, AnUnattendedStartAsksToo) {
  world.dialogs.shown.clear();
  StartAndShow({kDevice, poor.string()});
  ASSERT_FALSE(world.dialogs.shown.empty());
  EXPECT_EQ(world.dialogs.shown.back().buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(ReadFile(bnf), good);
  EXPECT_EQ(presenter->exitStatus(), 1);
}

}  // namespace
}  // namespace vxt::test
