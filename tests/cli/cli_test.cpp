// The command line's contract, run against the built program in scratch folders.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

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

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
  }
  // Every run sees its own settings, data and home folders, never the real ones.
  CliResult Run(const std::vector<std::string>& args, const fs::path& program = kProgram) {
    return test::RunProgram(program, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  std::vector<std::string> Explicit(const std::string& device, const std::string& datasheet) {
    return {"--include-dir", (dir / "inc").string(), "--output-dir", (dir / "out").string(), device, datasheet};
  }
  std::string Out(const std::string& name = "P24TEST1.bnf") { return (dir / "out" / name).string(); }
  void Settings(const std::string& body) {
    fs::create_directories(dir / "config" / "vxt-bnf-tool");
    WriteFile(dir / "config" / "vxt-bnf-tool" / "registry.reg", "Windows Registry Editor Version 5.00\n\n" + body);
  }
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
  EXPECT_EQ(h.out.rfind("Usage: vxt-bnf [options] DEVICE DATASHEET [DOCUMENT...]\n", 0), 0u) << h.out;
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
  EXPECT_EQ(FilesIn(dir / "out"), 1);
}

TEST_F(CliTest, DefaultsComeFromTheSettingsFile) {
  // The IDE's compiler gives the include folder; the desktop program's saved folder is the output folder;
  // the private description file lies in the per-user folder below the data folder.
  fs::create_directories(dir / "ide" / "bin" / "VXT" / "Includes" / "PPI");
  fs::copy_file(dir / "inc" / "P24TEST1.PPI", dir / "ide" / "bin" / "VXT" / "Includes" / "PPI" / "P24TEST1.PPI");
  fs::create_directories(dir / "saved");
  Settings("[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]\n\"Compiler\"=\"" + (dir / "ide" / "bin").string() +
           "/vxtc.exe\"\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n\"BNFLocation16\"=\"" +
           (dir / "saved").string() + "\"\n");
  const fs::path userFolder = dir / "data" / "Brimwick" / "Vexlar BNF Tool";
  fs::create_directories(userFolder);
  WriteFile(userFolder / "PrivateSFR16.txt", CrLf({"PIN=Pin register "}));
  CliResult r = Run({"24TEST1", (dir / "ds.txt").string()});
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.code, 0);
  const fs::path written = dir / "saved" / "P24TEST1.bnf";
  EXPECT_EQ(r.out, written.string() + "\n");
  std::string expected = kExpected;
  expected.insert(expected.find("WAIT="), CrLf({"PIN1=\"Pin register 1\" 0x0210", ""}));
  EXPECT_EQ(ReadFile(written), expected);
  EXPECT_FALSE(fs::exists(userFolder / "PrivateBit16.txt"));  // the command line creates no templates
}

TEST_F(CliTest, StandardFileBesideTheProgramWhenTheCurrentFolderHasNone) {
  fs::create_directories(dir / "inst");
  fs::copy_file(kProgram, dir / "inst" / "vxt-bnf");
  WriteFile(dir / "inst" / "StandardSFR16.txt", CrLf({"WAIT=Installed wait"}));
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
    std::string err;
  };
  std::vector<std::string> bad = kDatasheet;
  bad.push_back("bit 7, 6 XY: broken pair");
  WriteFile(dir / "bad.txt", CrLf(bad));
  const std::string ds = (dir / "ds.txt").string();
  const std::vector<Case> cases{
      {"usage", {"--bogus"}, 1, "vxt-bnf: unknown option '--bogus'\n"},
      {"input", Explicit("24TEST1", ds + ".missing"), 2, "vxt-bnf: datasheet '" + ds + ".missing' does not exist\n"},
      {"scan", Explicit("24TEST1", (dir / "bad.txt").string()), 3,
       "vxt-bnf: " + (dir / "bad.txt").string() + ":7: '''' is not a valid integer value\n"},
      {"output", {"--include-dir", (dir / "inc").string(), "--output-dir", ds, "24TEST1", ds}, 4,
       "vxt-bnf: output folder '" + ds + "' is a file, not a folder\n"},
  };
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
  for (const char* line : {"  Registers in the include file                      3\n",
                           "    described by the datasheet under their own name  1\n",
                           "    described by a default description               1\n",
                           "    without a description                            1\n",
                           "  Bit lines written                                  2\n",
                           "Registers without a description (1)\n  PIN1\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n---\n" << r.out;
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
  EXPECT_EQ(ReadFile(written).rfind("** BITNAMES **\r\n\r\n", 0), 0u);
}

}  // namespace
}  // namespace vxt
