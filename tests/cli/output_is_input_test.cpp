// An output is never an input: the BitName file and the text dump are held against every file that the run
// reads (the datasheet, further documents, the include file, the standard and the private description file),
// by what file they are and not by their names, so that a link, a second name or a path through ".." is caught.
// A clash writes nothing and ends with one line and exit status 1.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::CrLf;
using test::kDatasheet;
using test::kExpected;
using test::kInclude;
using test::kProgram;
using test::ReadFile;
using test::WriteFile;

// The three texts differ from each other and from the datasheet and the include file, so the byte
// check after a clash run tells whether that very input was kept.
const std::string kDocument2 = CrLf({"REGISTER 5-1: PIN1: Pin register", "bit 1 P1: Pin one bit"});
const std::string kStandard = CrLf({"; standard", "WAIT=Wait state register"});
const std::string kPrivate = CrLf({"; private", "PIN1=Pin register"});

class OutputIsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "work" becomes the current folder of each run. "config", "data" and "home" are handed over
    // through the environment in Run, which keeps the user's real folders out of the result.
    for (const char* d : {"work", "inc", "out", "priv", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    WriteFile(dir / "doc2.txt", kDocument2);
    // Lies in the current folder of the runs, so it is an input even when no --standard option is
    // given; the cases about "the current folder" depend on that.
    WriteFile(dir / "work" / "StandardSFR16.txt", kStandard);
    // Lies outside the current folder, so the cases that need it as an input name it with
    // --private.
    WriteFile(dir / "priv" / "PrivateSFR16.txt", kPrivate);
  }
  CliResult Run(const std::vector<std::string>& args) {
    // A relative argument is resolved from "work": "../ds.txt" means the ds.txt directly in the
    // scratch folder.
    return test::RunProgram(kProgram, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  // Joins without normalising, so P("inc/../out/x") keeps its "..". The cases need that spelling
  // twice: to reach a file by another path, and to find the path repeated unchanged in the
  // message.
  std::string P(const std::string& relative) const { return (dir.path() / relative).string(); }
  // Gives bare file names in sorted order, because directory_iterator promises no order and the
  // result is compared with a fixed list.
  static std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchDir dir;
};

/// A run whose output is one of its inputs.
struct Clash {
  std::string name;
  std::function<void()> plant;    ///< makes the output that input: a link, a second name, or the input's bytes
  std::vector<std::string> args;  ///< of vxt-bnf, in the folder "work"
  std::string message;            ///< the one line, without "vxt-bnf: "
  std::string input;              ///< the input's file, which keeps its bytes
  std::string bytes;              ///< those bytes
};

TEST_F(OutputIsInputTest, ABitNameFileThatIsAnInputIsNotWritten) {
  // Both strings lead to one file, since "inc" exists and ".." steps back out of it. A comparison
  // of the strings would find them different.
  const std::string bnf = P("out/P24TEST1.bnf"), viaUp = P("inc/../out/P24TEST1.bnf");
  // The inner lambda captures by copy, because it runs in the loop below, after the temporary
  // string passed as "to" is gone. A capture by reference would dangle there.
  const auto link = [&](const std::string& to) { return [=] { fs::create_symlink(to, bnf); }; };
  // Makes no link: the output file itself is filled with an input's bytes, and the case then names
  // that same file as the input by a second spelling.
  const auto holding = [&](const std::string& bytes) { return [=] { WriteFile(bnf, bytes); }; };
  const auto args = [&](std::vector<std::string> more, const std::string& out = {}) {
    // An empty "out" stands for the plain output folder; one case passes "inc/../out" to put the
    // ".." on the output side instead.
    std::vector<std::string> a{"--include-dir", P("inc"), "--output-dir", out.empty() ? P("out") : out};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // Both paths appear as the run spells them, not resolved. With the output folder "inc/../out"
  // the message therefore names viaUp as the output, while the input is still shown as bnf.
  const auto clash = [&](const std::string& input, const std::string& inputPath, const std::string& output = {}) {
    return "the BitName file '" + (output.empty() ? bnf : output) + "' is " + input + " '" + inputPath +
           "': nothing written";
  };
  // The device 24TEST1 ties the names together: its include file is P24TEST1.PPI and its output
  // P24TEST1.bnf. The cases with a hard link are the hardest to catch, as two hard links are equal
  // names with no link to resolve; even canonical paths differ, and just the identity of the file
  // shows the clash.
  const std::vector<Clash> cases{
      {"the datasheet by a link", link(P("ds.txt")), args({"24TEST1", P("ds.txt")}),
       clash("the datasheet", P("ds.txt")), P("ds.txt"), CrLf(kDatasheet)},
      {"the datasheet by \"..\"", holding(CrLf(kDatasheet)), args({"24TEST1", viaUp}),
       clash("the datasheet", viaUp), bnf, CrLf(kDatasheet)},
      {"the datasheet, the output folder by \"..\"", holding(CrLf(kDatasheet)),
       args({"24TEST1", bnf}, P("inc/../out")), clash("the datasheet", bnf, viaUp), bnf, CrLf(kDatasheet)},
      {"document 2 by a link", link(P("doc2.txt")), args({"24TEST1", P("ds.txt"), P("doc2.txt")}),
       clash("document 2", P("doc2.txt")), P("doc2.txt"), kDocument2},
      {"document 2 by \"..\"", holding(kDocument2), args({"24TEST1", P("ds.txt"), viaUp}),
       clash("document 2", viaUp), bnf, kDocument2},
      {"the include file by a link", link(P("inc/P24TEST1.PPI")), args({"24TEST1", P("ds.txt")}),
       clash("the include file", P("inc/P24TEST1.PPI")), P("inc/P24TEST1.PPI"), CrLf(kInclude)},
      {"the include file by \"..\" and a second name", [&] { fs::create_hard_link(P("inc/P24TEST1.PPI"), bnf); },
       {"--include-dir", P("out/../inc"), "--output-dir", P("out"), "24TEST1", P("ds.txt")},
       clash("the include file", P("out/../inc/P24TEST1.PPI")), P("inc/P24TEST1.PPI"), CrLf(kInclude)},
      {"the include file's path by \"..\" and a second name", [&] { fs::create_hard_link(P("inc/P24TEST1.PPI"), bnf); },
       {"--output-dir", P("out"), P("out/../inc/P24TEST1.PPI"), P("ds.txt")},
       clash("the include file", P("out/../inc/P24TEST1.PPI")), P("inc/P24TEST1.PPI"), CrLf(kInclude)},
      {"the standard description file of the current folder by a link", link(P("work/StandardSFR16.txt")),
       args({"24TEST1", P("ds.txt")}), clash("the standard description file", P("work/StandardSFR16.txt")),
       P("work/StandardSFR16.txt"), kStandard},
      {"the standard description file by \"..\"", holding(kStandard), args({"--standard", viaUp, "24TEST1", P("ds.txt")}),
       clash("the standard description file", viaUp), bnf, kStandard},
      {"the private description file by a link", link(P("priv/PrivateSFR16.txt")),
       args({"--private", P("priv/PrivateSFR16.txt"), "24TEST1", P("ds.txt")}),
       clash("the private description file", P("priv/PrivateSFR16.txt")), P("priv/PrivateSFR16.txt"), kPrivate},
      {"the private description file by \"..\"", holding(kPrivate), args({"--private", viaUp, "24TEST1", P("ds.txt")}),
       clash("the private description file", viaUp), bnf, kPrivate},
  };
  for (const Clash& c : cases) {
    // Clears what the last case planted, as creating a link fails when the name exists. Removing a
    // symbolic link leaves its target alone, and removing a missing file is no error, which covers
    // the first pass.
    fs::remove(bnf);
    c.plant();
    // Noted before the run and compared afterwards: a run that replaced the link by a regular file
    // would leave the input's bytes intact and so pass the byte check.
    const bool linked = fs::is_symlink(bnf);
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "vxt-bnf: " + c.message + "\n") << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // For a link this reads the target; for the cases planted by "holding" the input is bnf
    // itself, so the same check shows that the output was not overwritten.
    EXPECT_EQ(ReadFile(c.input), c.bytes) << c.name;
    EXPECT_EQ(fs::is_symlink(bnf), linked) << c.name;
    EXPECT_EQ(Entries(dir / "out"), std::vector<std::string>{"P24TEST1.bnf"}) << c.name << ": a temporary was left";
  }
}

TEST_F(OutputIsInputTest, ATextDumpThatIsAnInputIsNotWritten) {
  // Here viaUp is a second spelling of the datasheet, whereas in the test above it spelled the
  // output. The dump lies beside the datasheet, outside "out".
  const std::string dump = P("dump.txt"), viaUp = P("inc/../ds.txt");
  const auto link = [&](const std::string& to) { return [=] { fs::create_symlink(to, dump); }; };
  // For the cases where --dump-text names the input directly, by its own name or through "..": the
  // clash is in the arguments and no file has to be made.
  const auto nothing = [] {};
  // The extra arguments follow the operands, so these runs also rely on options such as --private
  // being accepted after the device and the datasheet.
  const auto args = [&](const std::string& to, std::vector<std::string> more) {
    std::vector<std::string> a{"--include-dir", P("inc"), "--dump-text", to, "24TEST1", P("ds.txt")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // Takes the output as a parameter, unlike its namesake above, because here the output's spelling
  // changes from case to case.
  const auto clash = [](const std::string& output, const std::string& input, const std::string& inputPath) {
    return "the text dump '" + output + "' is " + input + " '" + inputPath + "': nothing written";
  };
  // The message keeps each side's own spelling. The dump "StandardSFR16.txt" is relative to
  // "work", for example, while the standard file found there is reported with its full path; the
  // two are still known as one file.
  const std::vector<Clash> cases{
      {"the datasheet by its own name", nothing, {"--dump-text", "../ds.txt", "24TEST1", "../ds.txt"},
       clash("../ds.txt", "the datasheet", "../ds.txt"), P("ds.txt"), CrLf(kDatasheet)},
      {"the datasheet by a link", link(P("ds.txt")), args(dump, {}), clash(dump, "the datasheet", P("ds.txt")),
       P("ds.txt"), CrLf(kDatasheet)},
      {"the datasheet by \"..\"", nothing, args(viaUp, {}), clash(viaUp, "the datasheet", P("ds.txt")), P("ds.txt"),
       CrLf(kDatasheet)},
      {"document 2 by a link", link(P("doc2.txt")), args(dump, {P("doc2.txt")}),
       clash(dump, "document 2", P("doc2.txt")), P("doc2.txt"), kDocument2},
      {"document 2 by \"..\"", nothing, args(P("inc/../doc2.txt"), {P("doc2.txt")}),
       clash(P("inc/../doc2.txt"), "document 2", P("doc2.txt")), P("doc2.txt"), kDocument2},
      {"the include file by a link", link(P("inc/P24TEST1.PPI")), args(dump, {}),
       clash(dump, "the include file", P("inc/P24TEST1.PPI")), P("inc/P24TEST1.PPI"), CrLf(kInclude)},
      {"the include file by \"..\"", nothing, args(P("out/../inc/P24TEST1.PPI"), {}),
       clash(P("out/../inc/P24TEST1.PPI"), "the include file", P("inc/P24TEST1.PPI")), P("inc/P24TEST1.PPI"),
       CrLf(kInclude)},
      {"the standard description file of the current folder", nothing, args("StandardSFR16.txt", {}),
       clash("StandardSFR16.txt", "the standard description file", P("work/StandardSFR16.txt")),
       P("work/StandardSFR16.txt"), kStandard},
      {"the private description file by a link", link(P("priv/PrivateSFR16.txt")),
       args(dump, {"--private", P("priv/PrivateSFR16.txt")}),
       clash(dump, "the private description file", P("priv/PrivateSFR16.txt")), P("priv/PrivateSFR16.txt"), kPrivate},
      {"the private description file by \"..\"", nothing,
       args(P("inc/../priv/PrivateSFR16.txt"), {"--private", P("priv/PrivateSFR16.txt")}),
       clash(P("inc/../priv/PrivateSFR16.txt"), "the private description file", P("priv/PrivateSFR16.txt")),
       P("priv/PrivateSFR16.txt"), kPrivate},
  };
  for (const Clash& c : cases) {
    // Takes away the link of the case before, not its target. In the cases that plant nothing the
    // name then stays free.
    fs::remove(dump);
    c.plant();
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "vxt-bnf: " + c.message + "\n") << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(ReadFile(c.input), c.bytes) << c.name;
  }
  // Nothing is planted in "out" in this test, so a file found there could come just from one of
  // the runs.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// Only the same file clashes: a copy of an input, of the same bytes, is replaced as any earlier file, and a dump
// whose run cannot name an include folder is held against the files it can name.
TEST_F(OutputIsInputTest, ACopyOfAnInputIsNoInput) {
  // Holds the same bytes as ds.txt but is a file of its own, so a check by content would refuse
  // this run wrongly.
  WriteFile(dir / "out" / "P24TEST1.bnf", CrLf(kDatasheet));
  const CliResult bnf = Run({"--include-dir", P("inc"), "--output-dir", P("out"), "24TEST1", P("ds.txt")});
  EXPECT_EQ(bnf.code, 0) << bnf.err;
  EXPECT_EQ(ReadFile(dir / "out" / "P24TEST1.bnf"), kExpected);

  WriteFile(dir / "dump.txt", CrLf(kDatasheet));
  const CliResult dump = Run({"--dump-text", P("dump.txt"), "24TEST1", P("ds.txt")});
  EXPECT_EQ(dump.code, 0) << dump.err;
  // The planted copy came from CrLf, while the dump ends its lines with a plain "\n". The
  // comparison therefore also proves that the copy was replaced and not left as it was.
  EXPECT_EQ(ReadFile(dir / "dump.txt"), [] {
    std::string text;
    for (const std::string& line : kDatasheet) text += line + "\n";
    return text;
  }());
  // Again without an include folder: the clash with the datasheet is found even though the include
  // file could not be named.
  const CliResult onItself = Run({"--dump-text", P("ds.txt"), "24TEST1", P("ds.txt")});
  EXPECT_EQ(onItself.code, 1);
  EXPECT_EQ(onItself.err,
            "vxt-bnf: the text dump '" + P("ds.txt") + "' is the datasheet '" + P("ds.txt") + "': nothing written\n");
}

}  // namespace
}  // namespace vxt
