// The command line with several documents of one device and with the include file's own bits and names.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::CrLf;
using test::kDatasheet;
using test::kExpected;
using test::kProgram;
using test::ReadFile;
using test::WriteFile;

// Each test gets a new fixture, so SetUp fills an empty scratch folder before the body runs. A
// body then calls Run to start the built program and Written to read the file that run left
// behind. The tests differ only in the documents and options they pass.
class SeveralDocumentsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is put in config, data and home: Run points the environment at them, which keeps the
    // user's own settings out of the results.
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    // This is a copy, so the shared list stays without bits for the other tests that use it.
    std::vector<std::string> include = test::kInclude;
    // The four bits cover each source: EN and MD are described in ds.txt, LAT only in pin.txt, and
    // WS0 in neither. The expected counts and lists below depend on this split.
    for (const char* bit : {"[BITSTART]", "CTL.EN EQU 0", "CTL.MD EQU 4", "PIN1.LAT EQU 0", "WAIT.WS0 EQU 0", "[BITEND]"})
      include.emplace_back(bit);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(include));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    // This document has its own page footer, so PIN1 is expected with page 3 while CTL keeps page
    // 42 from ds.txt.
    WriteFile(dir / "pin.txt", CrLf({"2012 Microchip Technology Inc. DS9", "DS9-page 3", "REGISTER 2-1: PIN1: Pin register",
                                     "bit 0 LAT: Latch bit"}));
    // WAIT gets its description from here and not from a datasheet, which is why its expected line
    // carries no page.
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"WAIT=Wait state register"}));
  }
  // The folder options go in front of the test's own arguments, so even the runs that expect a
  // usage error carry them.
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--include-dir", (dir / "inc").string(), "--output-dir", (dir / "out").string()});
    return test::RunProgram(kProgram, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  // The name is the same for every run, so a later run in one test replaces the earlier result:
  // call this right after the run it belongs to, once its exit code is checked.
  std::string Written() { return ReadFile(dir / "out" / "P24TEST1.bnf"); }
  test::ScratchDir dir;
};

TEST_F(SeveralDocumentsCliTest, TheBitSectionLeavesTheFileOfOneDocumentAsItWas) {
  const CliResult r = Run({"24TEST1", (dir / "ds.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Written(), kExpected);
}

TEST_F(SeveralDocumentsCliTest, EveryDocumentIsReadAndTheReportNamesThem) {
  const CliResult r = Run({"--report", "24TEST1", (dir / "ds.txt").string(), (dir / "pin.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // With pin.txt added, PIN1 and LAT appear between CTL and WAIT. WS0 stays out, since
  // --include-bits is not given.
  EXPECT_EQ(Written(), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)", "EN=CTL.0,\"Enable bit\"",
                             "MD=CTL.4,\"Mode bit\"", "", "PIN1=\"Pin register\" 0x0210 (page 3)",
                             "LAT=PIN1.0,\"Latch bit\"", "", "WAIT=\"Wait state register\" 0x0230", ""}));
  EXPECT_NE(r.out.find("Documents (2)\n  1. " + (dir / "ds.txt").string() +
                       ": 1 headings read, 1 matched a register\n  CTL\n  2. " + (dir / "pin.txt").string() +
                       ": 1 headings read, 1 matched a register\n  PIN1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  CTL   page 42  document 1\n  PIN1  page 3   document 2\n"), std::string::npos) << r.out;
  // Of the four include file bits, the two documents describe EN, MD and LAT, which leaves one:
  // WS0 in WAIT.
  EXPECT_NE(r.out.find("Include file bits that no bit line gives (1, in 1 registers)\n  WAIT (1)\n    WS0\n"),
            std::string::npos)
      << r.out;
}

TEST_F(SeveralDocumentsCliTest, IncludeBitsAddsTheBitsNoDocumentGives) {
  const CliResult r = Run({"--include-bits", "24TEST1", (dir / "ds.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // "PIN1.LAT EQU 0" becomes LAT=PIN1.0 with an empty description. PIN1 has no description in this
  // run, so its bit stands without a register line above it, whereas WS0 follows the line of WAIT.
  EXPECT_EQ(Written(), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)", "EN=CTL.0,\"Enable bit\"",
                             "MD=CTL.4,\"Mode bit\"", "", "LAT=PIN1.0,\"\"", "", "WAIT=\"Wait state register\" 0x0230",
                             "", "WS0=WAIT.0,\"\"", ""}));
  // The document "x" was never created, yet the option's message is the whole error output.
  EXPECT_EQ(Run({"--include-bits=yes", "24TEST1", "x"}).err, "vxt-bnf: --include-bits takes no value\n");
}

TEST_F(SeveralDocumentsCliTest, IncludeNamesGivesTheLinesTheIncludeFilesNamesAndTheReportListsThem) {
  // Bit 0 of CTL is called ENABLE here but EN in the include file, while Lat differs from LAT only
  // in letter case. Both headings follow the footer of page 7.
  WriteFile(dir / "named.txt",
            CrLf({"2011 Microchip Technology Inc. DS1", "DS1-page 7", "REGISTER 4-1: CTL: Control register",
                  "bit 0 ENABLE: Enable bit", "bit 4 MD: Mode bit", "REGISTER 4-2: PIN1: Pin register",
                  "bit 0 Lat: Latch bit", "PIC24TEST1 FAMILY"}));
  const std::string named = (dir / "named.txt").string();
  const CliResult r = Run({"--include-names", "--report", "24TEST1", named});
  ASSERT_EQ(r.code, 0) << r.err;
  // Lat is the include file's LAT in another letter case: it stays.
  EXPECT_EQ(Written(), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 7)",
                             "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "",
                             "PIN1=\"Pin register\" 0x0210 (page 7)", "Lat=PIN1.0,\"Latch bit\"", "",
                             "WAIT=\"Wait state register\" 0x0230", ""}));
  // ENABLE moves from the list of differing names to the renamed list, so the first count is 0.
  // Lat is in neither list.
  EXPECT_NE(r.out.find("Bit lines whose name differs from the include file's (0)\n  none\n\n"
                       "Bit lines renamed to the include file's names (1)\n  ENABLE=CTL.0  written as EN\n\n"
                       "Include file bits that no bit line gives (1, in 1 registers)\n"),
            std::string::npos)
      << r.out;

  // With the include file's bits as well, no bit is written twice; the report for scripts lists the renamed bits.
  const CliResult json = Run({"--include-names", "--include-bits", "--report=json", "24TEST1", named});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_EQ(Written(), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 7)",
                             "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "",
                             "PIN1=\"Pin register\" 0x0210 (page 7)", "Lat=PIN1.0,\"Latch bit\"", "",
                             "WAIT=\"Wait state register\" 0x0230", "", "WS0=WAIT.0,\"\"", ""}));
  // WS0 now counts as added, so the number given by no line drops from 1 to 0 and the missing list
  // is empty.
  EXPECT_NE(json.out.find("\"addedFromIncludeFile\": 1, \"givenByNoLine\": 0,\n    \"misnamed\": [],\n"
                          "    \"renamed\": [{\"register\": \"CTL\", \"bit\": 0, \"datasheetName\": \"ENABLE\", "
                          "\"includeName\": \"EN\"}],\n    \"missing\": []},\n"),
            std::string::npos)
      << json.out;

  // Without the option the lines keep the datasheet's names, and the reports are as they were.
  const CliResult plain = Run({"--report=json", "24TEST1", named});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(Written().find("ENABLE=CTL.0,\"Enable bit\""), std::string::npos);
  // The key itself must be absent, not merely hold an empty list.
  EXPECT_EQ(plain.out.find("renamed"), std::string::npos) << plain.out;
  EXPECT_EQ(Run({"--report", "24TEST1", named}).out.find("renamed"), std::string::npos);

  EXPECT_EQ(Run({"--include-names=x", "24TEST1", "x"}).err, "vxt-bnf: --include-names takes no value\n");
  EXPECT_NE(Run({"--help"}).out.find("  --include-names    give a bit line the include file's name"),
            std::string::npos);
}

}  // namespace
}  // namespace vxt
