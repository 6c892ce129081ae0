// The desktop program never writes an output over an input: the BitName file of a run and the datasheet's text
// saved from the File menu are held against the files the run reads (the documents, the include file, the
// standard and the private description file) by what file they are, and a clash is an error box that names both,
// with nothing written.
#include "presenter_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace vxt::test {
namespace {

using ::testing::ElementsAre;

const std::string kDevice = "24FJ64GA002";
const std::string kDatasheetText = CrLf({"The PIC24FJ64GA002 datasheet.", "REGISTER 1-1: CTL: Control register"});
const std::string kDocument2 = CrLf({"REGISTER 2-1: WAIT: Wait register"});

class OutputIsInputRun : public PresenterTest {
 protected:
  void SetUp() override {
    world.InstallIde();
    world.SetToolKey(std::nullopt, std::nullopt, world.outDir);
    world.AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "WAIT 0220"});
    WriteFile(world.work / "StandardSFR16.txt", "CTL=Control register\r\n");
    fs::create_directories(world.root / "docs");
    datasheet = world.root / "docs" / "PIC24FJ64GA002.txt";
    document2 = world.root / "docs" / "wait.txt";
    WriteFile(datasheet, kDatasheetText);
    WriteFile(document2, kDocument2);
    bnf = world.outDir / ("P" + kDevice + ".bnf");
    include = world.includeDir / "P24FJ64GA002.PPI";
    standard = world.work / "StandardSFR16.txt";
    privateFile = world.userFiles / "PrivateSFR16.txt";
  }

  /// The one error box shown, and that it is one.
  std::string TheError() const {
    std::string text;
    int errors = 0;
    for (const ShownDialog& d : world.dialogs.shown)
      if (d.type == ShownDialog::Type::Message) {
        text = d.text;
        errors += d.kind == MsgKind::Error ? 1 : 0;
      }
    return errors == 1 && world.dialogs.Messages().size() == 1 ? text : "not one error box";
  }

  fs::path datasheet, document2, bnf, include, standard, privateFile;
};

/// A run whose output is one of its inputs.
struct Clash {
  std::string name;
  std::function<void()> plant;      ///< makes the output that input: a second name, or the input's bytes
  std::vector<std::string> picked;  ///< the documents picked in the file dialog
  std::string message;
  fs::path input;     ///< the input's file, which keeps its bytes
  std::string bytes;  ///< those bytes
};

TEST_F(OutputIsInputRun, ABitNameFileThatIsAnInputIsAnErrorAndNothingIsWritten) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  const fs::path viaUp = world.root / "docs" / ".." / "out" / bnf.filename();
  const std::string privateBytes = ReadFile(privateFile);
  const auto secondName = [&](const fs::path& of) { return [=, this] { fs::create_hard_link(of, bnf); }; };
  const auto holding = [&](const std::string& bytes) { return [=, this] { WriteFile(bnf, bytes); }; };
  const auto clash = [&](const std::string& role, const fs::path& path) {
    return "the BitName file '" + bnf.string() + "' is " + role + " '" + path.string() + "': nothing written";
  };
  const std::vector<Clash> cases{
      {"the datasheet by \"..\"", holding(kDatasheetText), {viaUp.string()}, clash("the datasheet", viaUp), bnf,
       kDatasheetText},
      {"document 2 by \"..\"", holding(kDocument2), {datasheet.string(), viaUp.string()}, clash("document 2", viaUp),
       bnf, kDocument2},
      {"the datasheet by a second name", secondName(datasheet), {datasheet.string()},
       clash("the datasheet", datasheet), datasheet, kDatasheetText},
      {"the include file by a second name", secondName(include), {datasheet.string()},
       clash("the include file", include), include, ReadFile(include)},
      {"the standard description file by a second name", secondName(standard), {datasheet.string()},
       clash("the standard description file", standard), standard, ReadFile(standard)},
      {"the private description file by a second name", secondName(privateFile), {datasheet.string()},
       clash("the private description file", privateFile), privateFile, privateBytes},
  };
  for (const Clash& c : cases) {
    fs::remove(bnf);
    c.plant();
    world.dialogs.shown.clear();
    world.dialogs.fileSets = {c.picked};
    presenter->OpenDatasheetClicked();  // the documents picked fill the datasheet field
    presenter->GenerateClicked();
    EXPECT_EQ(TheError(), c.message) << c.name;
    EXPECT_EQ(ReadFile(c.input), c.bytes) << c.name;
    EXPECT_FALSE(view.savedFile) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(world.outDir), fs::directory_iterator()), 1) << c.name;
  }
}

TEST_F(OutputIsInputRun, TheDatasheetsTextIsNotSavedOverAFileThatARunReads) {
  StartAndShow();
  ChooseDevice("24F", kDevice);
  const fs::path viaUp = world.root / "out" / ".." / "docs" / datasheet.filename();
  struct Target {
    std::string name;
    fs::path file;
    std::string message;
    fs::path input;
  };
  const auto clash = [](const fs::path& target, const std::string& role, const fs::path& path) {
    return "the text file '" + target.string() + "' is " + role + " '" + path.string() + "': nothing written";
  };
  const std::vector<Target> targets{
      {"the datasheet by \"..\"", viaUp, clash(viaUp, "the datasheet", datasheet), datasheet},
      {"the device's include file", include, clash(include, "the include file", include), include},
      {"the private description file", privateFile, clash(privateFile, "the private description file", privateFile),
       privateFile},
  };
  for (const Target& t : targets) {
    const std::string before = ReadFile(t.input);
    world.dialogs.shown.clear();
    world.dialogs.files = {datasheet.string()};
    world.dialogs.saveFiles = {t.file.string()};
    presenter->SaveDatasheetTextClicked();
    EXPECT_EQ(world.dialogs.Count(ShownDialog::Type::SaveFile), 1) << t.name;
    EXPECT_EQ(TheError(), t.message) << t.name;
    EXPECT_EQ(ReadFile(t.input), before) << t.name;
  }
  // Another file is written as ever.
  world.dialogs.shown.clear();
  world.dialogs.files = {datasheet.string()};
  world.dialogs.saveFiles = {(world.root / "docs" / "text.txt").string()};
  presenter->SaveDatasheetTextClicked();
  EXPECT_THAT(world.dialogs.Messages(),
              ElementsAre("The text of the datasheet was saved to " + (world.root / "docs" / "text.txt").string()));
}

}  // namespace
}  // namespace vxt::test
