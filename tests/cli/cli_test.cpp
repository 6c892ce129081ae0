// The command line's contract, run against the built program in scratch folders.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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

// Runs the built program as a process of its own against a scratch tree, then checks the exit
// status, both output streams and the files left behind. SetUp fills sibling folders below dir.
// Explicit and Settings are the two ways to tell the program where its folders are, by options or
// by the settings file, and Run starts it with work as the current folder. The runner collects the
// streams in dir itself, the parent of work, so they do not disturb the FilesIn counts of work and
// out.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    // Lies in the folder that Run makes current, so WAIT gets its description without an option
    // naming this file.
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
  }
  // Every run sees its own settings, data and home folders, never the real ones.
  CliResult Run(const std::vector<std::string>& args, const fs::path& program = kProgram) {
    // Only these three variables are replaced; the rest of the test's environment reaches the
    // program as it is.
    return test::RunProgram(program, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  // The operands come last, so a test adds an option such as --report by inserting it at the front
  // of the list.
  std::vector<std::string> Explicit(const std::string& device, const std::string& datasheet) {
    return {"--include-dir", (dir / "inc").string(), "--output-dir", (dir / "out").string(), device, datasheet};
  }
  // A string rather than a path, because tests compare it with printed text. The default is the
  // name that device 24TEST1 leads to: P, the device, .bnf.
  std::string Out(const std::string& name = "P24TEST1.bnf") { return (dir / "out" / name).string(); }
  // Takes the keys and values only, each key with its bracketed heading; the first line and the
  // blank line after it are added here. A second call replaces the whole file.
  void Settings(const std::string& body) {
    fs::create_directories(dir / "config" / "vxt-bnf-tool");
    WriteFile(dir / "config" / "vxt-bnf-tool" / "registry.reg", "Windows Registry Editor Version 5.00\n\n" + body);
  }
  // Counts entries of every kind, subfolders included, but does not descend into them. A folder
  // that does not exist throws instead of counting as 0.
  int FilesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
  }
  test::ScratchDir dir;
};

TEST_F(CliTest, VersionAndHelp) {
  CliResult v = Run({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "vxt-bnf 0.1.0.3\n");
  EXPECT_EQ(v.err, "");
  CliResult h = Run({"--help"});
  EXPECT_EQ(h.code, 0);
  // Searching backwards from position 0 can match only at index 0, so a result of 0 means that the
  // output starts with this line. Other tests check prefixes the same way.
  EXPECT_EQ(h.out.rfind("Usage: vxt-bnf [options] DEVICE DATASHEET [DOCUMENT...]\n", 0), 0u) << h.out;
  // The path shown lies below the scratch config folder, which also proves that the override of
  // XDG_CONFIG_HOME reaches the program.
  EXPECT_NE(h.out.find("Settings: " + (dir / "config" / "vxt-bnf-tool" / "registry.reg").string() + "\n"),
            std::string::npos);
  EXPECT_EQ(h.err, "");
}

TEST_F(CliTest, WritesTheFileAndPrintsItsPath) {
  // Blanks, lower case and the PIC prefix are normalised; the standard file comes from the current folder.
  CliResult r = Run(Explicit(" pic24test1 ", (dir / "ds.txt").string()));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Out() + "\n");
  EXPECT_EQ(ReadFile(Out()), kExpected);
  // One entry means that no temporary or extra file stays beside the result.
  EXPECT_EQ(FilesIn(dir / "out"), 1);
}

TEST_F(CliTest, DefaultsComeFromTheSettingsFile) {
  // The IDE's compiler gives the include folder; the private description file lies in the per-user folder below
  // the data folder; the file goes to the current folder, not to the desktop program's saved folder.
  fs::create_directories(dir / "ide" / "bin" / "VXT" / "Includes" / "PPI");
  // The include folder is found relative to the folder of the configured compiler:
  // ide/bin/vxtc.exe leads to ide/bin/VXT/Includes/PPI. The compiler itself is not created, since
  // only its path counts.
  fs::copy_file(dir / "inc" / "P24TEST1.PPI", dir / "ide" / "bin" / "VXT" / "Includes" / "PPI" / "P24TEST1.PPI");
  fs::create_directories(dir / "saved");
  Settings("[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]\n\"Compiler\"=\"" + (dir / "ide" / "bin").string() +
           "/vxtc.exe\"\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n\"BNFLocation16\"=\"" +
           (dir / "saved").string() + "\"\n");
  const fs::path userFolder = dir / "data" / "Brimwick" / "Vexlar BNF Tool";
  fs::create_directories(userFolder);
  // The blank at the end matters: PIN describes PIN1, whose text is this description followed by
  // the digit, "Pin register 1".
  WriteFile(userFolder / "PrivateSFR16.txt", CrLf({"PIN=Pin register "}));
  // Neither --include-dir nor --output-dir is given, so both folders have to come from the
  // defaults.
  CliResult r = Run({"24TEST1", (dir / "ds.txt").string()});
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.code, 0);
  const fs::path written = dir / "work" / "P24TEST1.bnf";
  EXPECT_EQ(r.out, written.string() + "\n");
  std::string expected = kExpected;
  // The only difference from the usual result is the line for PIN1, placed before WAIT. If
  // kExpected had no "WAIT=", insert would throw at npos, so the test cannot pass by accident.
  expected.insert(expected.find("WAIT="), CrLf({"PIN1=\"Pin register 1\" 0x0210", ""}));
  EXPECT_EQ(ReadFile(written), expected);
  EXPECT_FALSE(fs::exists(userFolder / "PrivateBit16.txt"));  // the command line creates no templates
  EXPECT_EQ(FilesIn(dir / "saved"), 0);
}

TEST_F(CliTest, StandardFileBesideTheProgramWhenTheCurrentFolderHasNone) {
  fs::create_directories(dir / "inst");
  // Running a copy makes "beside the program" a folder that the test controls; copy_file carries
  // the permissions over, so the copy can be started.
  fs::copy_file(kProgram, dir / "inst" / "vxt-bnf");
  WriteFile(dir / "inst" / "StandardSFR16.txt", CrLf({"WAIT=Installed wait"}));
  // Takes away the file from SetUp, leaving the installed one as the source. The two describe WAIT
  // in different words, so the check below tells which was read.
  fs::remove(dir / "work" / "StandardSFR16.txt");
  CliResult r = Run(Explicit("24TEST1", (dir / "ds.txt").string()), dir / "inst" / "vxt-bnf");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadFile(Out()).find("WAIT=\"Installed wait\" 0x0230\r\n"), std::string::npos);
}

// Each exit status reaches the caller of the program, with its one line on the standard error (the messages
// of every case are checked in the process, by run_test.cpp).
TEST_F(CliTest, ExitStatusAndMessageOfTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    // The whole standard error, line end included, since it is compared for equality.
    std::string err;
  };
  std::vector<std::string> bad = kDatasheet;
  bad.push_back("bit 7, 6 XY: broken pair");
  WriteFile(dir / "bad.txt", CrLf(bad));
  // The length is given because the literal holds zero bytes: built from the pointer alone, the
  // string would end after five bytes instead of eight.
  WriteFile(dir / "archive.pdf", std::string("PK\x03\x04\x14\x00\x00\x00", 8) + "word/document.xml");
  WriteFile(dir / "empty.txt", "");
  const std::string ds = (dir / "ds.txt").string();
  const std::vector<Case> cases{
      {"usage", {"--bogus"}, 1, "vxt-bnf: unknown option '--bogus'\n"},
      {"input", Explicit("24TEST1", ds + ".missing"), 2, "vxt-bnf: datasheet '" + ds + ".missing' does not exist\n"},
      {"scan", Explicit("24TEST1", (dir / "bad.txt").string()), 3,
       "vxt-bnf: " + (dir / "bad.txt").string() + ":7: '''' is not a valid integer value\n"},
      {"not text", Explicit("24TEST1", (dir / "archive.pdf").string()), 2,
       "vxt-bnf: datasheet '" + (dir / "archive.pdf").string() + "' is neither a PDF nor a text file\n"},
      {"empty", Explicit("24TEST1", (dir / "empty.txt").string()), 3,
       "vxt-bnf: datasheet '" + (dir / "empty.txt").string() + "' is empty\n"},
      {"output", {"--include-dir", (dir / "inc").string(), "--output-dir", ds, "24TEST1", ds}, 4,
       "vxt-bnf: output folder '" + ds + "' is a file, not a folder\n"},
  };
  // Stands where a successful run would write. The checks after the loop show that no failing case
  // replaced it, added a file beside it or left anything in work besides the standard file.
  WriteFile(Out(), "earlier file\r\n");
  for (const Case& c : cases) {
    CliResult r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
  EXPECT_EQ(ReadFile(Out()), "earlier file\r\n");
  EXPECT_EQ(FilesIn(dir / "out"), 1);
  EXPECT_EQ(FilesIn(dir / "work"), 1);
}

TEST_F(CliTest, ReportFollowsThePath) {
  std::vector<std::string> args = Explicit("24TEST1", (dir / "ds.txt").string());
  args.insert(args.begin(), "--report");
  CliResult r = Run(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind(Out() + "\n\nCoverage report\n", 0), 0u) << r.out;
  // The three kinds add up to the 3 registers: CTL from the datasheet, WAIT by default and PIN1
  // with nothing. This is the state without the private file that describes PIN1 in the settings
  // test.
  for (const char* line : {"  Registers in the include file                      3\n",
                           "    described by the datasheet under their own name  1\n",
                           "    described by a default description               1\n",
                           "    without a description                            1\n",
                           "  Bit lines written                                  2\n",
                           "Registers described by the datasheet under their own name (1)\n  CTL\n",
                           "Registers described by a default description (1)\n  WAIT\n",
                           "Registers without a description (1)\n  PIN1\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n---\n" << r.out;
}

TEST_F(CliTest, JsonReportIsAllThatIsPrinted) {
  std::vector<std::string> args = Explicit("24TEST1", (dir / "ds.txt").string());
  args.insert(args.begin(), "--report=json");
  CliResult r = Run(args);
  ASSERT_EQ(r.code, 0) << r.err;
  // Unlike with the plain --report, the output starts with the brace and the path appears only as
  // a value inside the document.
  EXPECT_EQ(r.out.rfind("{\n  \"counts\": {\"registers\": 3, \"datasheet\": 1, \"genericFamily\": 0, \"default\": 1, "
                        "\"none\": 1, \"bitLines\": 2},\n  \"files\": {\"bitNameFile\": \"" + Out() + "\"",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("    \"none\": [\"PIN1\"]\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  // Looks for the first closing brace that stands alone at the start of a line. It has to be the
  // last three characters, so in an output of 500 characters it is found at 497; a second document
  // or a trailing line would move the end away from it.
  EXPECT_EQ(r.out.find("\n}\n"), r.out.size() - 3) << "one document, nothing after it";
}

// The examples of --help work as they stand, pasted in the project's folder.
TEST_F(CliTest, HelpExamplesWorkWhenPasted) {
  const CliResult help = Run({"--help"});
  ASSERT_EQ(help.code, 0);
  const size_t from = help.out.find("Examples:\n");
  ASSERT_NE(from, std::string::npos) << help.out;
  std::vector<std::vector<std::string>> examples;
  std::istringstream lines(help.out.substr(from));
  // The list of examples ends at the first empty line; lines in between that do not start with the
  // command, such as explanations, are skipped.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    if (line.rfind("  vxt-bnf ", 0) != 0) continue;
    // Drops the ten characters of "  vxt-bnf ". The rest is split at blanks without a shell, so an
    // example with a quoted argument would arrive here in pieces.
    std::istringstream words(line.substr(10));
    examples.emplace_back();
    for (std::string w; words >> w;) examples.back().push_back(w);
  }
  // Without this count, a change in the layout of the help that yields no examples would let the
  // loop below pass without running anything.
  ASSERT_EQ(examples.size(), 3u) << help.out;
  fs::create_directories(dir / "project");
  // The examples name their files relative to the project folder, so a copy in the scratch tree
  // keeps their results out of the source folder.
  fs::copy(fs::path(VXT_SOURCE_DIR) / "examples", dir / "project" / "examples", fs::copy_options::recursive);
  for (const auto& args : examples) {
    // Each example has to create the file itself; one left by the example before would hide a
    // failure.
    fs::remove(dir / "project" / "P24FJ128GA010.bnf");
    CliResult r = test::RunProgram(kProgram, args, dir / "project", {{"XDG_CONFIG_HOME", (dir / "config").string()},
                                                                      {"XDG_DATA_HOME", (dir / "data").string()}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "project" / "P24FJ128GA010.bnf")) << args.front();
  }
}

// The bash completion offers the options, then the devices of the include folder, then files.
TEST_F(CliTest, BashCompletion) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  for (const char* name : {"P24FJ64GA002.PPI", "P24FJ64GA004.PPI", "P33FJ16GS502.PPI"})
    WriteFile(dir / "inc" / name, CrLf(kInclude));
  const std::string script = (fs::path(VXT_SOURCE_DIR) / "cli" / "share" / "vxt-bnf.bash").string();
  struct Case {
    const char* name;
    // The words after the program's name, as typed so far.
    std::vector<std::string> words;  // the last one is completed
    std::string offered;
  };
  const std::string inc = (dir / "inc").string();
  const std::vector<Case> cases{
      {"option", {"--rep"}, "--report\n--report=json\n"},
      {"short and long", {"--q"}, "--quiet\n"},
      {"device of the include folder", {"--include-dir", inc, "24fj"}, "24FJ64GA002\n24FJ64GA004\n"},
      {"device after -o", {"-o", "out", "--include-dir", inc, "33"}, "33FJ16GS502\n"},
      {"datasheet", {"--include-dir", inc, "24TEST1", "../ds"}, "../ds.txt\n"},
  };
  for (const Case& c : cases) {
    // Word 0 is the program, as in a real command line. Each word is put in single quotes, so a
    // case must not contain an apostrophe.
    std::string words = "'" + kProgram.string() + "'";
    for (const std::string& w : c.words) words += " '" + w + "'";
    // Sets by hand what bash sets when Tab is pressed, calls the completion function and prints
    // its offers one to a line. With word 0 in front, the number of words is also the index of the
    // last one: for "--rep" alone, COMP_CWORD is 1.
    const std::string command = "source '" + script + "'; COMP_WORDS=(" + words + "); COMP_CWORD=" +
                                std::to_string(c.words.size()) + "; _vxt_bnf; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // Runs in work, so "../ds" refers to ds.txt in the scratch folder.
    CliResult r = test::RunProgram("/bin/bash", {"-c", command}, dir / "work", {});
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.offered) << c.name;
  }
}

TEST_F(CliTest, GeneratesARealDevice) {
  const fs::path real = VXT_SHARED_REAL;
  if (!fs::exists(real / "P24FJ64GA002.PPI")) GTEST_SKIP() << "no real device at " << real;
  CliResult r = Run({"--include-dir", real.string(), "--output-dir", (dir / "out").string(), "--report", "PIC24FJ64GA002",
                     (real / "PIC24FJ64GA002-datasheet.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string written = Out("P24FJ64GA002.bnf");
  EXPECT_EQ(r.out.rfind(written + "\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("  Registers in the include file "), std::string::npos);
  // Only the start is compared, as no expected text for the real device is kept here.
  EXPECT_EQ(ReadFile(written).rfind("** BITNAMES **\r\n\r\n", 0), 0u);
}

}  // namespace
}  // namespace vxt
