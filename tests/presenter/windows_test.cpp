// The About and Help windows: where they are put, what they show, and the help
// text's structure; Exit closes the main window.
#include "presenter/help_text.h"
#include "presenter/window_placement.h"
#include "presenter_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>

#include <sstream>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;

// The expected places hold for the sizes that the test passes in, so a change of either size means
// working out the numbers anew.
struct PlacementCase {
  std::string name;
  // GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
  WindowFrame main;
  WindowPlace about;  // for an About window of 316 x 60
  WindowPlace help;   // for a Help window of 651 x 339
  // Stands last so that a case may leave it out; only the final case gives its own size.
  WindowSize aboutSize{316, 60};
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// Help takes the main window's left edge unchanged; its top is the main window's middle less half
// its height: 100 + 300 / 2 - 339 / 2 = 81.
TEST_P(Placement, CentresAboutAndPutsHelpAtTheLeftEdge) {
  EXPECT_EQ(AboutPlace(GetParam().main, GetParam().aboutSize), GetParam().about);
  EXPECT_EQ(HelpPlace(GetParam().main, {651, 339}), GetParam().help);
}

// About's left is 100 + 400 / 2 - 316 / 2 = 142. The last case tells separate halving from halving
// the difference: with width 317, 200 - 158 still gives 142, while (400 - 317) / 2 would give 141.
// Negative results stay as they are, not clamped to the screen. ByName turns other characters into
// "_", and the names must still differ afterwards.
INSTANTIATE_TEST_SUITE_P(
    Frames, Placement,
    ::testing::Values(PlacementCase{"400 x 300 at 100 100", {100, 100, 400, 300}, {142, 220}, {100, 81}},
                      PlacementCase{"odd width 401 halves to 200", {100, 100, 401, 300}, {142, 220}, {100, 81}},
                      PlacementCase{"odd height 301 halves to 150", {100, 100, 400, 301}, {142, 220}, {100, 81}},
                      PlacementCase{"smaller than About", {100, 100, 200, 40}, {42, 90}, {100, -49}},
                      PlacementCase{"near the top left corner, partly off screen", {-20, 0, 400, 300}, {22, 120},
                                    {-20, -19}},
                      PlacementCase{"each size halved on its own", {100, 100, 400, 300}, {142, 220}, {100, 81},
                                    {317, 61}}),
    ByName());

class Windows : public PresenterTest {};

TEST_F(Windows, AboutIsCentredOnTheMainWindowEachTimeItIsShown) {
  Start();
  view.frame = {100, 100, 400, 300};
  presenter->AboutClicked();
  EXPECT_EQ(about.shownAt, (WindowPlace{142, 220}));
  // A moved frame with odd sizes shows that the place is worked out anew: 300 + 200 - 158 = 342
  // and 50 + 150 - 30 = 170.
  view.frame = {300, 50, 401, 301};
  presenter->AboutClicked();
  EXPECT_EQ(about.shownAt, (WindowPlace{342, 170}));
  EXPECT_EQ(about.showings, 2);
}

TEST_F(Windows, HelpSitsAtTheMainWindowsLeftEdge) {
  Start();
  view.frame = {100, 100, 400, 300};
  presenter->HelpClicked();
  EXPECT_EQ(help.shownAt, (WindowPlace{100, 250 - 339 / 2}));
  EXPECT_EQ(help.showings, 1);
}

TEST_F(Windows, HelpShowsTheHelpText) {
  Start();
  // The text is already there after the start, with no click on Help.
  EXPECT_EQ(help.text, HelpText());
}

TEST_F(Windows, ExitClosesTheMainWindowWhichSavesTheSettings) {
  world.SetToolKey(100, 100, world.outDir);
  StartAndShow();
  // Both values differ from the stored 100, so reading them back proves that closing wrote them.
  view.frame.left = 321;
  view.frame.top = 123;
  presenter->ExitClicked();
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, u"Left16"), 321);
  EXPECT_EQ(world.store->ReadInteger(kToolKey, u"Top16"), 123);
}

TEST(HelpText, HasATitleAndNineSectionsSetOffByBlankLinesWithoutUnderlines) {
  std::vector<std::string> lines;
  std::istringstream text(ToUtf8(HelpText()));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // Stops here on a shorter text, since the lines below index into it.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_NE(lines[0].find("BitName file creator"), std::string::npos);
  EXPECT_NE(lines[0].find("16 bit"), std::string::npos);
  EXPECT_EQ(lines[1], "");
  std::vector<std::string> headings;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].empty() || lines[i].find_first_not_of('=') != std::string::npos) << "an underline";
    // A blank line inside a section would add a false heading and fail the comparison.
    if (lines[i].empty()) headings.push_back(lines[i + 1]);
  }
  EXPECT_THAT(headings, ElementsAre("Introduction.", "Requirements.", "Existing Bitname file.",
                                    "Location of the created BitName files.", "Private SFR Names and Bitnames.",
                                    "Use as a stand-alone tool.", "The Viewer.", "Note.", "Limitations."));
}

TEST(HelpText, TellsTheRoadFromThePdfWithoutCopyAndPaste) {
  const std::string text = ToUtf8(HelpText());
  // The line breaks on both sides match the heading as a whole line, not a mention within a
  // sentence.
  const size_t road = text.find("\nUse as a stand-alone tool.\n");
  ASSERT_NE(road, std::string::npos);
  EXPECT_NE(text.find("1. Download the datasheet of the device, the PDF", road), std::string::npos);
  // The road goes through the datasheet field and the write button, and ends in the result view.
  for (const char* step : {"3. Choose the PDF in the Datasheet field", "Browse\u2026 (Ctrl+O",
                           "4. Press Write P<device>.bnf", "Copy to IDE folder"})
    EXPECT_NE(text.find(step, road), std::string::npos) << step;
  // Searched from the start of the text and case-sensitively, so "Copy to IDE folder" does not
  // count.
  for (const char* gone : {"paste", "copy and", "convert the datasheet"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

}  // namespace
}  // namespace vxt::test
