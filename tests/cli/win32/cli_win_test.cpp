// The command line on Windows: its defaults from the registry, its messages and exit statuses as on Linux, and
// the program itself with arguments and paths that are not ASCII, printed in the code page of its output.
#include "cli/run.h"

#include "cli/small_device.h"
#include "common/codepage.h"
#include "platform/files.h"
#include "support/case_names.h"
#include "support/test_support.h"
#include "support/win32_process.h"
#include "support/win32_registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vxt::cli {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::ReadFile;
using test::WriteFile;

const std::string kEarlier = "earlier file\r\n";
const std::wstring kIde = L"Software\\Tellurane\\VexlarIDE\\Install";
const std::wstring kTool = L"Software\\Brimwick\\VXT BNF Tool";

/// The built command line: the tests run in <build>/tests, the programs lie in <build>/bin.
fs::path Program() { return ProgramFolder().parent_path() / L"bin" / L"vxt-bnf.exe"; }

std::wstring Wide(const fs::path& p) { return p.native(); }

/// The small device in a scratch folder whose name is not ASCII: inc\ with its include file, ds.txt, bad.txt
/// (which stops the scan at its line 6), work\ (the current folder, with the standard description file) and
/// out\ (holding an earlier BitName file). The registry is a scratch key of the test's own.
class CliWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry.ok());
    root = scratch.path() / ToPath(u"Donn\u00E9es \u6570");
    for (const wchar_t* d : {L"work", L"inc", L"out"}) fs::create_directories(root / d);
    WriteFile(root / L"inc" / L"P24TEST1.PPI", CrLf(test::kInclude));
    WriteFile(root / L"ds.txt", CrLf(test::kDatasheet));
    std::vector<std::string> bad = test::kDatasheet;
    bad.push_back("bit 7, 6 XY: broken pair");
    WriteFile(root / L"bad.txt", CrLf(bad));
    WriteFile(root / L"work" / L"StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
    WriteFile(root / L"out" / L"P24TEST1.bnf", kEarlier);
    previous = fs::current_path();
    fs::current_path(root / L"work");
  }
  void TearDown() override { fs::current_path(previous); }

  /// The path as the program's arguments carry it (UTF-8) and as its messages name it.
  std::string Text(const fs::path& p) const { return PathText(p); }
  /// Runs the command line in this process.
  int RunHere(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int code = cli::Run(args, o, e);
    out = o.str();
    err = e.str();
    return code;
  }

  test::ScratchDir scratch;
  test::ScratchRegistry registry;
  fs::path root;
  fs::path previous;
};

TEST_F(CliWinTest, DefaultsComeFromTheRegistry) {
  // The IDE's compiler gives the include folder; the desktop program's saved folder is the output folder; the
  // private description file lies in the per-user folder below the application-data folder.
  const fs::path includes = root / L"ide" / L"bin" / L"VXT" / L"Includes" / L"PPI";
  fs::create_directories(includes);
  fs::copy_file(root / L"inc" / L"P24TEST1.PPI", includes / L"P24TEST1.PPI");
  fs::create_directories(root / L"saved");
  const fs::path userFolder = root / L"data" / L"Brimwick" / L"Vexlar BNF Tool";
  fs::create_directories(userFolder);
  WriteFile(userFolder / L"PrivateSFR16.txt", CrLf({"PIN=Pin register "}));
  ASSERT_TRUE(registry.Text(kIde, L"Compiler", Wide(root / L"ide" / L"bin" / L"vxtc.exe")));
  ASSERT_TRUE(registry.Text(kTool, L"BNFLocation16", Wide(root / L"saved")));
  ASSERT_TRUE(registry.Text(L"Volatile Environment", L"APPDATA", Wide(root / L"data")));

  std::string out, err;
  ASSERT_EQ(RunHere({"24TEST1", Text(root / L"ds.txt")}, out, err), kExitOk) << err;
  EXPECT_EQ(err, "");
  // The file goes to the current folder, not to the desktop program's saved folder.
  const fs::path written = root / L"work" / L"P24TEST1.bnf";
  EXPECT_EQ(out, Text(written) + "\n");
  std::string expected = test::kExpected;
  expected.insert(expected.find("WAIT="), CrLf({"PIN1=\"Pin register 1\" 0x0210", ""}));
  EXPECT_EQ(ReadFile(written), expected);
  EXPECT_FALSE(fs::exists(userFolder / L"PrivateBit16.txt"));  // the command line creates no templates
  EXPECT_TRUE(fs::is_empty(root / L"saved"));
}

// An output that is one of the inputs, by another spelling of its path, is refused before anything is read or
// written, with exit status 1.
TEST_F(CliWinTest, AnOutputThatIsAnInputIsNotWritten) {
  std::string out, err;
  EXPECT_EQ(RunHere({"--dump-text", "..\\INC\\..\\DS.TXT", "24TEST1", "..\\ds.txt"}, out, err), kExitUsage);
  EXPECT_EQ(err, "vxt-bnf: the text dump '..\\INC\\..\\DS.TXT' is the datasheet '..\\ds.txt': nothing written\n");
  EXPECT_EQ(ReadFile(root / L"ds.txt"), CrLf(test::kDatasheet));
  fs::create_hard_link(root / L"inc" / L"P24TEST1.PPI", root / L"work" / L"P24TEST1.bnf");
  EXPECT_EQ(RunHere({"--include-dir", "..\\inc", "24TEST1", "..\\ds.txt"}, out, err), kExitUsage);
  EXPECT_EQ(err, "vxt-bnf: the BitName file '" + Text(root / L"work" / L"P24TEST1.bnf") +
                     "' is the include file '..\\inc\\P24TEST1.PPI': nothing written\n");
  EXPECT_EQ(ReadFile(root / L"inc" / L"P24TEST1.PPI"), CrLf(test::kInclude));
  EXPECT_EQ(out, "");
}

struct RegistryCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string err;
};

class CliRegistryErrorTest : public CliWinTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(CliRegistryErrorTest, TellsWhatIsMissingOrWrong) {
  const DWORD one = 1;
  ASSERT_TRUE(registry.Raw(kTool, L"BNFLocation16", REG_DWORD, &one, sizeof one));
  std::string out, err;
  EXPECT_EQ(RunHere(GetParam().args, out, err), GetParam().code);
  EXPECT_EQ(err, GetParam().err);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile(root / L"out" / L"P24TEST1.bnf"), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRegistryErrorTest,
    ::testing::Values(
        RegistryCase{"NoIncludeFolderConfigured",
                     {"--output-dir", "..\\out", "24TEST1", "..\\ds.txt"},
                     kExitInput,
                     "vxt-bnf: no include folder: give --include-dir DIR, or add the IDE's key "
                     "[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install] with its \"Compiler\" value "
                     "(a path with its folder) to the registry\n"},
        RegistryCase{"UnknownCodePage",
                     {"--include-dir", "..\\inc", "--output-dir", "..\\out", "--codepage", "no-such-page", "24TEST1",
                      "..\\ds.txt"},
                     kExitUsage,
                     "vxt-bnf: unknown code page 'no-such-page'\n"}),
    test::ByName());

TEST_F(CliWinTest, HelpNamesTheRegistryAndTheAnsiCodePage) {
  std::string out, err;
  ASSERT_EQ(RunHere({"--help"}, out, err), kExitOk);
  EXPECT_NE(out.find("\nSettings: the registry\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(default: windows-" + std::to_string(GetACP()) + ")\n"), std::string::npos) << out;
}

// The code page names the bytes of the files read and written, with the same names as on Linux.
TEST_F(CliWinTest, TheCodePageOfTheBitNameFile) {
  std::vector<std::string> lines = test::kDatasheet;
  lines[3] = "bit 0 EN: Enable bit \xC3\xA9";  // é in UTF-8
  WriteFile(root / L"utf8.txt", CrLf(lines));
  const std::pair<const char*, std::string> cases[] = {
      {"windows-1252", "EN=CTL.0,\"Enable bit \xE9\""},
      {"cp1252", "EN=CTL.0,\"Enable bit \xE9\""},
      {"ibm-850", "EN=CTL.0,\"Enable bit \x82\""},  // the DOS code page
      {"iso-8859-15", "EN=CTL.0,\"Enable bit \xE9\""},
  };
  for (const auto& [codepage, line] : cases) {
    std::string out, err;
    ASSERT_EQ(RunHere({"--include-dir", "..\\inc", "--output-dir", "..\\out", "--codepage", codepage, "24TEST1",
                       "..\\utf8.txt"},
                      out, err),
              kExitOk)
        << codepage << ": " << err;
    const std::string written = ReadFile(root / L"out" / L"P24TEST1.bnf");
    EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << codepage << "\n" << written;
  }
}

/// What the program printed, decoded from the code page of its output: without a console, the ANSI code page.
std::string Shown(const std::string& bytes) { return ToUtf8(Codepage::SystemDefault().Decode(bytes)); }

TEST_F(CliWinTest, TheProgramTakesAndPrintsPathsThatAreNotAscii) {
  test::ChildProcess run(Program(),
                         {L"--include-dir", Wide(root / L"inc"), L"--output-dir", Wide(root / L"out"), L"pic24test1",
                          Wide(root / L"ds.txt")},
                         root / L"work");
  ASSERT_TRUE(run.started()) << PathText(Program());
  EXPECT_EQ(run.Wait(), kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const fs::path written = root / L"out" / L"P24TEST1.bnf";
  EXPECT_EQ(ReadFile(written), test::kExpected);
  // The CJK character is not in the ANSI code page: it is printed as "?".
  std::string shown = Text(written);
  shown.replace(shown.find("\xE6\x95\xB0"), 3, "?");
  EXPECT_EQ(Shown(run.out), shown + "\n");
}

struct ProgramCase {
  const char* name;
  std::vector<std::wstring> args;  // "{root}" stands for the scratch folder
  int code;
  std::string err;  // "{root}" as in args, UTF-8
};

class CliProgramTest : public CliWinTest, public ::testing::WithParamInterface<ProgramCase> {};

std::wstring ExpandWide(std::wstring s, const std::wstring& root) {
  for (size_t at = s.find(L"{root}"); at != std::wstring::npos; at = s.find(L"{root}", at + root.size()))
    s.replace(at, 6, root);
  return s;
}

// Each exit status reaches the caller of the program, with its one line on the standard error; an earlier
// BitName file stays as it was.
TEST_P(CliProgramTest, ExitStatusAndMessage) {
  const ProgramCase& c = GetParam();
  std::vector<std::wstring> args;
  for (const std::wstring& a : c.args) args.push_back(ExpandWide(a, Wide(root)));
  test::ChildProcess run(Program(), args, root / L"work");
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.Wait(), c.code);
  std::string expected = c.err;
  const std::string rootText = Text(root);
  for (size_t at = expected.find("{root}"); at != std::string::npos; at = expected.find("{root}", at + rootText.size()))
    expected.replace(at, 6, rootText);
  std::string shownRoot = rootText;
  shownRoot.replace(shownRoot.find("\xE6\x95\xB0"), 3, "?");
  for (size_t at = expected.find(rootText); at != std::string::npos; at = expected.find(rootText, at + 1))
    expected.replace(at, rootText.size(), shownRoot);
  EXPECT_EQ(Shown(run.err), expected);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(root / L"out" / L"P24TEST1.bnf"), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliProgramTest,
    ::testing::Values(ProgramCase{"Usage", {L"--bogus"}, kExitUsage, "vxt-bnf: unknown option '--bogus'\n"},
                      ProgramCase{"DatasheetMissing",
                                  {L"--include-dir", L"{root}\\inc", L"--output-dir", L"{root}\\out", L"24TEST1",
                                   L"{root}\\nope.txt"},
                                  kExitInput,
                                  "vxt-bnf: datasheet '{root}\\nope.txt' does not exist\n"},
                      ProgramCase{"DatasheetStopsTheScan",
                                  {L"--include-dir", L"{root}\\inc", L"--output-dir", L"{root}\\out", L"24TEST1",
                                   L"{root}\\bad.txt"},
                                  kExitScan,
                                  "vxt-bnf: {root}\\bad.txt:7: '''' is not a valid integer value\n"},
                      ProgramCase{"OutputFolderIsAFile",
                                  {L"--include-dir", L"{root}\\inc", L"--output-dir", L"{root}\\ds.txt", L"24TEST1",
                                   L"{root}\\ds.txt"},
                                  kExitOutput,
                                  "vxt-bnf: output folder '{root}\\ds.txt' is a file, not a folder\n"}),
    test::ByName());

}  // namespace
}  // namespace vxt::cli
