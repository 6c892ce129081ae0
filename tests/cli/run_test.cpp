// The command line run in the test's own process: each exit status with its exact message, what a run
// prints, and that a failed run leaves an earlier BitName file as it was.
#include "cli/run.h"

#include "small_device.h"
#include "support/case_names.h"
#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vxt::cli {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ReadFile;
using test::WriteFile;

// Stands in the output folder before each run. Finding exactly this text afterwards proves that a
// run did not touch the file.
const std::string kEarlier = "earlier file\r\n";

/// Replaces every "{dir}" (the scratch folder) and "{settings}" (the settings file) in text.
std::string Expand(std::string text, const fs::path& dir) {
  // The settings path is built from the folder itself, so it needs no second replacement and the
  // order of the two names does not matter.
  const std::pair<std::string, std::string> names[] = {
      {"{dir}", dir.string()}, {"{settings}", (dir / "config" / "vxt-bnf-tool" / "registry.reg").string()}};
  // The search goes on behind the inserted value. Starting again at the same place would never end
  // if a value contained its own placeholder.
  for (const auto& [name, value] : names)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  return text;
}

/// Names of the entries of a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
  // A directory iterator gives its entries in no particular order, so they are sorted before a
  // test compares them with a fixed list.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// The small device in a scratch folder: inc/ with its include file, ds.txt, bad.txt (a datasheet that stops
/// the scan at its line 6), work/ (the current folder, with the standard description file) and out/ (holding
/// an earlier BitName file of the device). The settings, data and home folders are the scratch folder's own.
class RunFixture : public ::testing::Test {
 protected:
  // Builds the folders first, then the files, then the environment, and changes the current folder
  // last. The tests use relative paths such as "../inc", which hold only from work/.
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
    WriteFile(dir / "ds.txt", CrLf(test::kDatasheet));
    std::vector<std::string> bad = test::kDatasheet;
    bad.push_back("bit 7, 6 XY: broken pair");
    WriteFile(dir / "bad.txt", CrLf(bad));
    // No option in most cases names this file: the program finds it in the current folder, as the
    // verbose case shows by printing its path under work/.
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
    WriteFile(dir / "out" / "P24TEST1.bnf", kEarlier);
    // Points settings, data and home into the scratch folder, so that a run neither reads nor
    // changes those of the user who runs the tests. Expand builds "{settings}" from this same
    // config folder, so the two must change together.
    env.Set("XDG_CONFIG_HOME", (dir / "config").string());
    env.Set("XDG_DATA_HOME", (dir / "data").string());
    env.Set("HOME", (dir / "home").string());
    // The current folder belongs to the whole process, so the old one is kept here for TearDown to
    // put back.
    previous = fs::current_path();
    fs::current_path(dir / "work");
  }
  // Runs before the members are destroyed, so the process has already left the scratch folder when
  // the object that stands for it goes away.
  void TearDown() override { fs::current_path(previous); }

  /// Writes the settings file: its header line, an empty line, then body.
  void Settings(const std::string& body) {
    // SetUp makes config/ but not this folder below it, so a test that does not call Settings runs
    // with no settings file at all.
    fs::create_directories(dir / "config" / "vxt-bnf-tool");
    WriteFile(dir / "config" / "vxt-bnf-tool" / "registry.reg", "Windows Registry Editor Version 5.00\n\n" + body);
  }

  // Members are destroyed in reverse order, so the scratch folder, declared first, outlives the
  // environment guard.
  test::ScratchDir dir;
  test::EnvGuard env;
  fs::path previous;
};

// One run and what it must give. The cases fill the fields by position and may leave out the last
// two, so a case that needs settings but writes no file has to pass "" for the written file first.
struct RunCase {
  const char* name;
  std::vector<std::string> args;  // relative paths start from work/
  int code;
  std::string out;
  std::string err;              // "{dir}" and "{settings}" as Expand replaces them
  std::string written{};        // the BitName file that exit status 0 writes, below the scratch folder
  std::string settings{};       // the settings file's body; empty: no settings file
};

// Joins the scratch folder with a parameter. RunFixture stays free of the parameter so that the
// TEST_F tests at the end can use it too.
class RunTest : public RunFixture, public ::testing::WithParamInterface<RunCase> {};

// Runs one case and checks the exit status, both output streams in full and the files. Messages
// are compared whole, so a changed word, a missing line end or an extra line fails the case.
TEST_P(RunTest, ExitStatusMessageAndFiles) {
  const RunCase& c = GetParam();
  if (!c.settings.empty()) Settings(c.settings);
  std::ostringstream out, err;
  // Needs its namespace: inside a test, plain Run would name the member function of testing::Test,
  // which is found first.
  const int code = cli::Run(c.args, out, err);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(out.str(), Expand(c.out, dir.path()));
  EXPECT_EQ(err.str(), Expand(c.err, dir.path()));
  // A run that succeeds must produce the same BitName file whatever way the options were written,
  // so one expected text serves all such cases. A case without a written file, such as --version,
  // goes to the other branch although its status is 0.
  if (c.code == kExitOk && !c.written.empty()) {
    EXPECT_EQ(ReadFile(dir / c.written), test::kExpected);
  } else {
    // Nothing may have changed: the earlier file has its old text, and neither folder has gained
    // an entry. The lists of entries would also show a temporary file left behind, or a BitName
    // file written to the current folder by mistake.
    EXPECT_EQ(ReadFile(dir / "out" / "P24TEST1.bnf"), kEarlier);
    EXPECT_EQ(Entries(dir / "out"), std::vector<std::string>{"P24TEST1.bnf"});
    EXPECT_EQ(Entries(dir / "work"), std::vector<std::string>{"StandardSFR16.txt"});
  }
}

// The include and output folders given, then the rest.
std::vector<std::string> Given(std::vector<std::string> rest) {
  // Both folders are relative to work/. Cases about these two options build on this: giving
  // --include-dir again after Given is what makes the option appear twice, and an include file's
  // path after Given conflicts with the folder.
  std::vector<std::string> args{"--include-dir", "../inc", "--output-dir", "../out"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

/// An argument of 100 000 times c (an argument may be up to 128 KiB long).
std::string LongArgument(char c) { return std::string(100000, c); }

/// What a message shows of text of 100 000 characters: its first 100 and its last 99 around "…".
std::string Shown(const std::string& text) { return text.substr(0, 100) + "\xE2\x80\xA6" + text.substr(text.size() - 99); }

// The key line of the settings body, with its line end, so that a value line can follow directly.
// It is a plain character pointer, so each use wraps it in std::string before adding the value.
const char* const kToolKey = "[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n";

// Ways of writing the command line that lead to the same file. For example, " pic24test1 " loses
// its blanks and its prefix and becomes 24TEST1, whose file is P24TEST1.bnf. The path is printed
// as the output folder was given, but in full when the current folder is used. The verbose case
// ends with status 2 on purpose: its missing private file stops the run after the paths are named,
// and also shows that a file can be reported as not present before it is refused.
INSTANTIATE_TEST_SUITE_P(
    Written, RunTest,
    ::testing::Values(
        RunCase{"GivenFolders", Given({"24TEST1", "../ds.txt"}), 0, "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        // Blanks, lower case and the PIC prefix are normalised.
        RunCase{"NormalisedDevice", Given({" pic24test1 ", "../ds.txt"}), 0, "../out/P24TEST1.bnf\n", "",
                "out/P24TEST1.bnf"},
        RunCase{"OptionsAfterTheOperands", {"24TEST1", "../ds.txt", "--include-dir=../inc", "--output-dir=../out"}, 0,
                "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        RunCase{"OperandsAfterDoubleDash", {"--include-dir", "../inc", "--output-dir", "../out", "--", "24TEST1",
                "../ds.txt"}, 0, "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        // The desktop program's output folder is its own: the command line writes to the current folder.
        RunCase{"CurrentFolderNotTheDesktopProgramsFolder", {"--include-dir", "../inc", "24TEST1", "../ds.txt"}, 0,
                "{dir}/work/P24TEST1.bnf\n", "", "work/P24TEST1.bnf",
                std::string(kToolKey) + "\"BNFLocation16\"=\"../out\"\n"},
        // The desktop program's output folder is not read at all, whatever its type.
        RunCase{"SavedOutputFolderOfAnotherTypeIsNotRead", {"--include-dir", "../inc", "24TEST1", "../ds.txt"}, 0,
                "{dir}/work/P24TEST1.bnf\n", "", "work/P24TEST1.bnf",
                std::string(kToolKey) + "\"BNFLocation16\"=dword:00000001\n"},
        RunCase{"ShortOutputOption", {"--include-dir", "../inc", "-o", "../out", "24TEST1", "../ds.txt"}, 0,
                "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        // Short names share an argument; one that takes a value takes the next argument, or the rest of its own.
        RunCase{"CombinedShortOptions", {"--include-dir", "../inc", "-qo", "../out", "24TEST1", "../ds.txt"}, 0, "", "",
                "out/P24TEST1.bnf"},
        RunCase{"ShortOptionWithItsValueInTheSameArgument", {"--include-dir", "../inc", "-o../out", "24TEST1", "../ds.txt"},
                0, "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        RunCase{"CombinedShortOptionsEndingWithTheValue", {"--include-dir", "../inc", "-qo../out", "24TEST1", "../ds.txt"},
                0, "", "", "out/P24TEST1.bnf"},
        RunCase{"DeviceAsIncludeFileName", Given({"P24TEST1.ppi", "../ds.txt"}), 0, "../out/P24TEST1.bnf\n", "",
                "out/P24TEST1.bnf"},
        RunCase{"DeviceAsIncludeFilePath", {"-o", "../out", "../inc/P24TEST1.PPI", "../ds.txt"}, 0,
                "../out/P24TEST1.bnf\n", "", "out/P24TEST1.bnf"},
        RunCase{"QuietPrintsNothing", Given({"-q", "24TEST1", "../ds.txt"}), 0, "", "", "out/P24TEST1.bnf"},
        RunCase{"VerboseNamesTheFiles", Given({"--verbose", "--private", "../nope.txt", "24TEST1", "../ds.txt"}), 2, "",
                "vxt-bnf: include folder: ../inc/\n"
                "vxt-bnf: datasheet: ../ds.txt\n"
                "vxt-bnf: standard description file: {dir}/work/StandardSFR16.txt\n"
                "vxt-bnf: private description file: ../nope.txt (not present)\n"
                "vxt-bnf: private description file '../nope.txt' does not exist\n"},
        RunCase{"BlankSavedOutputFolderMeansTheCurrentFolder", {"--include-dir", "../inc", "24TEST1", "../ds.txt"}, 0,
                "{dir}/work/P24TEST1.bnf\n", "", "work/P24TEST1.bnf",
                std::string(kToolKey) + "\"BNFLocation16\"=\"  \"\n"},
        // A settings file that cannot be read is not needed when every default is given.
        RunCase{"EveryDefaultGivenLeavesTheSettingsUnread",
                Given({"--private", "StandardSFR16.txt", "24TEST1", "../ds.txt"}), 0, "../out/P24TEST1.bnf\n", "",
                "out/P24TEST1.bnf", std::string(kToolKey) + "\"BNFLocation16\"=\"/unterminated\n"},
        RunCase{"Version", {"--version"}, 0, "vxt-bnf 0.1.0.3\n", ""}),
    test::ByName());

// Mistakes in the command line itself, with status 1. The two cases of a later document have
// status 2, because any number of documents is allowed and only the file is at fault; documents
// are counted from 1, so "x" after ../ds.txt is document 2. An unknown letter among short options
// is named together with its argument, as in '-x' in '-qx'. The device "pic" is empty once its
// prefix is removed. For the long option, the shortened text keeps the two dashes and 98 letters,
// then the last 99 letters.
INSTANTIATE_TEST_SUITE_P(
    Usage, RunTest,
    ::testing::Values(
        RunCase{"NoOperands", {}, 1, "",
                "vxt-bnf: expected DEVICE and DATASHEET, got 0 operands (see vxt-bnf --help)\n"},
        RunCase{"OneOperand", {"24TEST1"}, 1, "",
                "vxt-bnf: expected DEVICE and DATASHEET, got 1 operand (see vxt-bnf --help)\n"},
        RunCase{"LaterDocumentMissing", Given({"24TEST1", "../ds.txt", "x"}), 2, "",
                "vxt-bnf: document 2 'x' does not exist\n"},
        RunCase{"LaterDocumentEmpty", Given({"24TEST1", "../ds.txt", "../ds.txt", ""}), 2, "",
                "vxt-bnf: document 3 '' does not exist\n"},
        RunCase{"UnknownOption", Given({"--bogus", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: unknown option '--bogus'\n"},
        RunCase{"UnknownOptionBesideVersion", {"--version", "--bogus"}, 1, "", "vxt-bnf: unknown option '--bogus'\n"},
        RunCase{"UnknownShortOption", Given({"-x", "24TEST1", "../ds.txt"}), 1, "", "vxt-bnf: unknown option '-x'\n"},
        RunCase{"UnknownShortOptionAmongOthers", Given({"-qx", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: unknown option '-x' in '-qx'\n"},
        RunCase{"FolderMissing", {"--output-dir"}, 1, "", "vxt-bnf: --output-dir needs a folder\n"},
        RunCase{"FolderMissingAfterCombinedShortOptions", {"-qo"}, 1, "", "vxt-bnf: --output-dir needs a folder\n"},
        RunCase{"CodePageMissing", {"--codepage"}, 1, "", "vxt-bnf: --codepage needs a code page name\n"},
        RunCase{"EmptyFile", Given({"--standard=", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: --standard needs a file, not an empty text\n"},
        RunCase{"OptionTwice", Given({"--include-dir", "../inc", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: --include-dir is given more than once\n"},
        RunCase{"ReportInAnUnknownFormat", Given({"--report=yes", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: --report takes text or json, not 'yes'\n"},
        RunCase{"FlagWithAValue", Given({"--list-devices=yes"}), 1, "", "vxt-bnf: --list-devices takes no value\n"},
        RunCase{"QuietAndVerbose", Given({"-q", "-v", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: --quiet and --verbose cannot be given together\n"},
        RunCase{"QuietAndVerboseCombined", Given({"-qv", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: --quiet and --verbose cannot be given together\n"},
        RunCase{"ListDevicesWithOperands", Given({"--list-devices", "24TEST1"}), 1, "",
                "vxt-bnf: --list-devices takes no DEVICE or DATASHEET\n"},
        RunCase{"IncludeFilePathAndIncludeFolder", Given({"../inc/P24TEST1.PPI", "../ds.txt"}), 1, "",
                "vxt-bnf: give the include file's path or --include-dir, not both\n"},
        RunCase{"UnknownCodePage", Given({"--codepage", "no-such-page", "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: unknown code page 'no-such-page'\n"},
        RunCase{"UnknownCodePageOfAnyLength", Given({"--codepage", LongArgument('c'), "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: unknown code page '" + Shown(LongArgument('c')) + "'\n"},
        RunCase{"UnknownOptionOfAnyLength", Given({"--" + LongArgument('o'), "24TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: unknown option '" + Shown("--" + LongArgument('o')) + "'\n"},
        RunCase{"DeviceLeavingTheFolder", Given({"../x", "../ds.txt"}), 1, "",
                "vxt-bnf: invalid device name '../x': it must not contain a path separator\n"},
        RunCase{"DeviceWithBackslash", Given({"24\\TEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: invalid device name '24\\TEST1': it must not contain a path separator\n"},
        RunCase{"DeviceOfDots", Given({"P..", "../ds.txt"}), 1, "",
                "vxt-bnf: invalid device name 'P..': it must not contain \"..\"\n"},
        RunCase{"DeviceWithATab", Given({"24\tTEST1", "../ds.txt"}), 1, "",
                "vxt-bnf: invalid device name: it must not contain control characters\n"},
        RunCase{"BlankDevice", Given({"  ", "../ds.txt"}), 1, "", "vxt-bnf: the device name is empty\n"},
        RunCase{"DeviceOfThePrefixAlone", Given({"pic", "../ds.txt"}), 1, "", "vxt-bnf: the device name is empty\n"}),
    test::ByName());

// Input that is missing or cannot be used, with status 2. Device "other" becomes OTHER and is
// looked for as POTHER.PPI; the suggestion is 24TEST1, the one device in inc/. The long device
// name gives a file name of 1 + 100000 + 4 characters, whose shortened form ends with 95 letters
// and ".PPI". /dev/zero must be refused before it is read, since reading it would never end. The
// broken settings text is the one that does no harm in the first group, where --private and
// --output-dir are both given.
INSTANTIATE_TEST_SUITE_P(
    Input, RunTest,
    ::testing::Values(
        RunCase{"NoIncludeFile", Given({"other", "../ds.txt"}), 2, "",
                "vxt-bnf: no include file for device OTHER: looked for POTHER.PPI in '../inc/'\n"
                "vxt-bnf: did you mean 24TEST1? (vxt-bnf --list-devices lists them all)\n"},
        RunCase{"NoIncludeFileForADeviceOfAnyLength", Given({LongArgument('d'), "../ds.txt"}), 2, "",
                "vxt-bnf: no include file for device " + Shown(LongArgument('D')) + ": looked for " +
                    Shown("P" + LongArgument('D') + ".PPI") + " in '../inc/'\n"
                "vxt-bnf: did you mean 24TEST1? (vxt-bnf --list-devices lists them all)\n"},
        RunCase{"DatasheetPathOfAnyLength", Given({"24TEST1", "../" + LongArgument('p')}), 2, "",
                "vxt-bnf: cannot read datasheet '" + Shown("../" + LongArgument('p')) + "': File name too long\n"},
        RunCase{"IncludeFilePathMissing", {"-o", "../out", "../inc/P24NOPE.PPI", "../ds.txt"}, 2, "",
                "vxt-bnf: include file '../inc/P24NOPE.PPI' does not exist\n"},
        RunCase{"IncludeFolderMissing",
                {"--include-dir", "../inc/nope", "--output-dir", "../out", "24TEST1", "../ds.txt"}, 2, "",
                "vxt-bnf: include folder '../inc/nope/' does not exist\n"},
        RunCase{"IncludeFolderIsAFile",
                {"--include-dir", "../ds.txt", "--output-dir", "../out", "24TEST1", "../ds.txt"}, 2, "",
                "vxt-bnf: include folder '../ds.txt/' is a file, not a folder\n"},
        RunCase{"IncludeFolderOfTheListIsAFile", {"--include-dir", "../ds.txt", "--list-devices"}, 2, "",
                "vxt-bnf: include folder '../ds.txt/' is a file, not a folder\n"},
        RunCase{"NoIncludeFolderConfigured", {"--output-dir", "../out", "24TEST1", "../ds.txt"}, 2, "",
                "vxt-bnf: no include folder: give --include-dir DIR, or add the IDE's key "
                "[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install] with its \"Compiler\" value (a path with "
                "its folder) to {settings}\n"},
        RunCase{"DatasheetMissing", Given({"24TEST1", "../nope.txt"}), 2, "",
                "vxt-bnf: datasheet '../nope.txt' does not exist\n"},
        RunCase{"DatasheetIsAFolder", Given({"24TEST1", "../inc"}), 2, "",
                "vxt-bnf: datasheet '../inc' is a folder, not a file\n"},
        RunCase{"DatasheetIsADevice", Given({"24TEST1", "/dev/zero"}), 2, "",
                "vxt-bnf: datasheet '/dev/zero' is not a regular file\n"},
        RunCase{"StandardFileMissing", Given({"--standard", "nope.txt", "24TEST1", "../ds.txt"}), 2, "",
                "vxt-bnf: standard description file 'nope.txt' does not exist\n"},
        RunCase{"PrivateFileMissing", Given({"--private", "nope.txt", "24TEST1", "../ds.txt"}), 2, "",
                "vxt-bnf: private description file 'nope.txt' does not exist\n"},
        RunCase{"BrokenSettingsFile", {"--include-dir", "../inc", "24TEST1", "../ds.txt"}, 2, "",
                "vxt-bnf: settings file {settings}:4: the value's text has no closing double quote\n", "",
                std::string(kToolKey) + "\"BNFLocation16\"=\"/unterminated\n"}),
    test::ByName());

// Status 3 is for a datasheet that stops the scan, with the file and line in front of the message,
// and status 4 for an output folder that cannot be used. The output folder is quoted just as it
// was given, with or without a separator at its end, whereas the messages about the include folder
// add one.
INSTANTIATE_TEST_SUITE_P(
    ScanAndOutput, RunTest,
    ::testing::Values(
        RunCase{"DatasheetStopsTheScan", Given({"24TEST1", "../bad.txt"}), 3, "",
                "vxt-bnf: ../bad.txt:7: '''' is not a valid integer value\n"},
        RunCase{"OutputFolderMissing",
                {"--include-dir", "../inc", "--output-dir", "../out/nope", "24TEST1", "../ds.txt"}, 4, "",
                "vxt-bnf: output folder '../out/nope' does not exist\n"},
        RunCase{"OutputFolderIsAFile", {"--include-dir", "../inc", "--output-dir", "../ds.txt", "24TEST1", "../ds.txt"},
                4, "", "vxt-bnf: output folder '../ds.txt' is a file, not a folder\n"},
        RunCase{"OutputFolderIsAFileWithASeparatorAfterIt",
                {"--include-dir", "../inc", "--output-dir", "../ds.txt/", "24TEST1", "../ds.txt"}, 4, "",
                "vxt-bnf: output folder '../ds.txt/' is a file, not a folder\n"}),
    test::ByName());

// The help is compared with what --help prints, so its wording can change without touching this
// test. No operands are given: the h must take effect before the check for DEVICE and DATASHEET,
// which would otherwise end the run with a usage error.
TEST_F(RunFixture, HelpAmongCombinedShortOptionsPrintsTheHelp) {
  std::ostringstream helpOut, helpErr, out, err;
  ASSERT_EQ(cli::Run({"--help"}, helpOut, helpErr), kExitOk);
  EXPECT_EQ(cli::Run({"-vh"}, out, err), kExitOk);
  EXPECT_EQ(out.str(), helpOut.str());
  EXPECT_EQ(err.str(), "");
}

// The code page names the bytes of the files read and written; a UTF-8 datasheet is read as UTF-8 whatever it is.
TEST_F(RunFixture, TheCodePageOfTheBitNameFile) {
  // A copy, because the other tests need the shared datasheet unchanged. Index 3 must stay the
  // line of bit 0 of CTL, or the expected BitName lines below no longer fit.
  std::vector<std::string> lines = test::kDatasheet;
  lines[3] = "bit 0 EN: Enable bit \xC3\xA9";  // é in UTF-8
  WriteFile(dir / "utf8.txt", CrLf(lines));
  // The same character from the same datasheet, written as byte E9 by default and as byte 82 in
  // code page 850. Only the bytes of the output change with the option.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "EN=CTL.0,\"Enable bit \xE9\""},                         // windows-1252
      {{"--codepage", "ibm-850"}, "EN=CTL.0,\"Enable bit \x82\""},  // the DOS code page
  };
  for (const auto& [option, line] : cases) {
    std::vector<std::string> args = Given(option);
    args.insert(args.end(), {"24TEST1", "../utf8.txt"});
    std::ostringstream out, err;
    ASSERT_EQ(cli::Run(args, out, err), kExitOk) << err.str();
    // Both cases write to the same path, so the file has to be read before the next run replaces
    // it.
    const std::string written = ReadFile(dir / "out" / "P24TEST1.bnf");
    // The line end is part of the search, so nothing may follow the closing quote of the
    // description.
    EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << written;
  }
}

// A folder with content where the file should go: nothing can be renamed over it.
TEST_F(RunFixture, AFileThatCannotBeReplacedIsAnOutputFailure) {
  // The earlier file has to go first, since a folder cannot be created under a name that a file
  // already has.
  fs::remove(dir / "out" / "P24TEST1.bnf");
  // Creates the folder in the file's place and a folder inside it, so that it is not empty and
  // cannot simply be replaced.
  fs::create_directories(dir / "out" / "P24TEST1.bnf" / "keep");
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run(Given({"24TEST1", "../ds.txt"}), out, err), kExitOutput);
  EXPECT_EQ(err.str(), "vxt-bnf: cannot replace '../out/P24TEST1.bnf': Is a directory\n");
  EXPECT_EQ(out.str(), "");
  // The single entry shows that the run has also cleared away whatever it wrote before the rename
  // failed.
  EXPECT_EQ(Entries(dir / "out"), std::vector<std::string>{"P24TEST1.bnf"});
  EXPECT_TRUE(fs::is_directory(dir / "out" / "P24TEST1.bnf" / "keep"));
}

// The path is printed after the file is written: a run that cannot print it says that the file is there.
TEST_F(RunFixture, OutputThatCannotBePrintedIsAnOutputFailure) {
  // A case has only its arguments and its message, because the exit status is the same for all
  // four.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {Given({"24TEST1", "../ds.txt"}),
       "vxt-bnf: the BitName file '../out/P24TEST1.bnf' is written, but its path cannot be printed: write error\n"},
      {Given({"--report", "24TEST1", "../ds.txt"}),
       "vxt-bnf: the BitName file '../out/P24TEST1.bnf' is written, but its path and report cannot be printed: "
       "write error\n"},
      {{"--version"}, "vxt-bnf: cannot print the version: write error\n"},
      {{"--help"}, "vxt-bnf: cannot print the help: write error\n"},
  };
  for (const Case& c : cases) {
    // Put back before each case. Otherwise the file written by the first case would let the second
    // one pass without writing anything.
    WriteFile(dir / "out" / "P24TEST1.bnf", kEarlier);
    std::ostringstream out, err;
    // Set before the run, so that everything written to this stream fails from the start, as it
    // would with a closed pipe or a full disk. Messages go to the other stream and still arrive.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(cli::Run(c.args, out, err), kExitOutput) << c.err;
    EXPECT_EQ(err.str(), c.err);
    // Only the two conversions have more than one argument; --version and --help write no file.
    // For the conversions the new BitName file must be complete, as the message says it is
    // written.
    if (c.args.size() > 1) {
      EXPECT_EQ(ReadFile(dir / "out" / "P24TEST1.bnf"), test::kExpected) << c.err;
    }
  }
}

}  // namespace
}  // namespace vxt::cli
