// Whatever a PDF converter or a user hands vxt-bnf: odd bytes, pages of tables, giant lines, cut files, the
// wrong file, full tables, files and folders it may not read or write, a full disk. The program must
// end with one line and its documented exit status, or write the file and report what it dropped; it
// never crashes, never waits for ever, and never spoils an earlier BitName file or leaves a temporary.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// The user and group that the permission test runs the program as when the test itself is root.
constexpr unsigned kNobody = 65534;

// What a datasheet that describes nothing gives when it is written all the same.
const std::string kNothingDescribed = CrLf({"** BITNAMES **", "", "WAIT=\"Wait state register\" 0x0230", ""});
// Planted as the BitName file before a run. After a success it must have been replaced, after a
// refusal it must still be there byte for byte.
const std::string kEarlier = "earlier file\r\n";

/// Bytes of a fixed pseudo-random sequence (the same on every platform).
std::string RandomBytes(size_t n, unsigned seed) {
  // The C++ standard fixes the output of std::mt19937 but not that of the distributions, so the
  // low byte of each number is taken directly.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

/// The number that the report prints after label, or -1 when the report has no such line.
long long ReportValue(const std::string& report, const std::string& label) {
  // The two spaces before the label and the one after it keep it from matching inside a longer
  // word. The value is the last word of the line: in "  Bit lines written  2" the text after the
  // last space is "2". The substring may run on past the line, but stoll stops at the first
  // character that is no digit.
  const size_t at = report.find("  " + label + " ");
  if (at == std::string::npos) return -1;
  const size_t end = report.find('\n', at);
  return std::stoll(report.substr(report.find_last_of(' ', end) + 1, end));
}

/// A datasheet that opens the bit table's every row: one register, 70000 single bits of bit 0.
std::string FillingDatasheet() {
  // The bits share position 0 but each has its own name, B0 to B69999, so no two lines are the
  // same.
  std::string s = "PIC24TEST1\r\nREGISTER 4-1: CTL: Control register\r\n";
  for (int i = 0; i < 70000; ++i) s += "bit 0 B" + std::to_string(i) + ": Bit " + std::to_string(i) + "\r\n";
  return s;
}

/// The warning of a run whose bit table was full.
std::string BitRowsLeftOut(const std::string& rows) {
  // The tests compare the whole standard error with this text, so the wording, the count and the
  // final line feed must match the program's exactly.
  return "vxt-bnf: warning: P24TEST1.bnf is incomplete: the tables were full: " + rows +
         " bit row(s) of the datasheet were left out\n";
}

// Each test gets a fresh folder tree with a valid include file, datasheet and standard description
// file. A test then replaces or adds the one odd input it is about, runs the program through
// Run(Args(...)) and checks exit status, both output streams and the output folder.
class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    // Run() starts the program in work, where it picks this file up without an option. It supplies
    // the WAIT line of the expected files; a run with another --standard file loses that line.
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
  }

  /// Runs the program in work with its own settings, data and home folders.
  CliResult Run(const std::vector<std::string>& args, const test::RunAs& how = {}) {
    // Settings, data and home folders point into the scratch folder, so that the files of the user
    // who runs the tests cannot change a result.
    return test::RunProgramAs(kProgram, args, dir / "work",
                              {{"XDG_CONFIG_HOME", (dir / "config").string()},
                               {"XDG_DATA_HOME", (dir / "data").string()},
                               {"HOME", (dir / "home").string()}},
                              how);
  }
  /// The include and output folders given, then the rest.
  std::vector<std::string> Args(std::vector<std::string> rest, const fs::path& out = {}) {
    // An empty out means the fixture's own out folder. The options come first and the caller's
    // arguments follow in the order given.
    std::vector<std::string> a{"--include-dir", (dir / "inc").string(), "--output-dir",
                               (out.empty() ? dir / "out" : out).string()};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
  }
  // The output's name is P, the device name and .bnf, so this is the file for device 24TEST1 only.
  fs::path Bnf() const { return dir / "out" / "P24TEST1.bnf"; }
  /// The folder's entries' names.
  static std::vector<std::string> Entries(const fs::path& folder) {
    // A directory iterator gives the entries in no particular order; sorting makes the list
    // comparable with a fixed one.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  /// After a failed run: the earlier BitName file byte for byte, and nothing beside it.
  void ExpectEarlierKept(const std::string& what, const fs::path& folder = {}) {
    // The caller must have written kEarlier to the file before the run. The list of entries must
    // hold that one name, so a leftover temporary of whatever name fails the check.
    const fs::path f = folder.empty() ? dir / "out" : folder;
    EXPECT_EQ(ReadFile(f / "P24TEST1.bnf"), kEarlier) << what;
    EXPECT_EQ(Entries(f), std::vector<std::string>{"P24TEST1.bnf"}) << what << ": a temporary was left behind";
  }

  test::ScratchDir dir;
};

// ---------------------------------------------------------- odd datasheets: the file is written

struct OddCase {
  std::string name;
  // A function rather than a string, so that the input is put together only when its case runs;
  // some are megabytes long.
  std::function<std::string()> bytes;
  std::string bnf;                   // the file expected; empty: only the report values are checked
  std::vector<std::pair<std::string, long long>> report;  // report label and value
  std::string warning{};             // the warning line on the standard error; empty: none
};

// Each case must end with exit status 0 and a new BitName file. Where the whole file is
// predictable it is compared byte for byte; for the others the report's counts and the start of
// the file are checked.
TEST_F(BadInputTest, OddDatasheetsStillGiveTheFileAndTheReportCountsWhatWasDropped) {
  std::string noFinalLineFeed = CrLf(kDatasheet);
  // Takes off the last CR LF, two characters.
  noFinalLineFeed.resize(noFinalLineFeed.size() - 2);
  // The mark FF FE announces little-endian UTF-16, in which an ASCII character is its own byte
  // followed by a zero byte. The loop is right for ASCII text only.
  std::string utf16 = "\xFF\xFE";
  for (char c : CrLf(kDatasheet)) utf16 += std::string{c, '\0'};
  // The length is given because a string built from "\0" alone would end at the zero byte and be
  // empty.
  const std::string nul("\0", 1);
  const std::string giantHeading(8'000'000, 'x'), giantBit(5'000'000, 'y');
  const std::vector<OddCase> cases{
      {"NUL bytes inside the lines (kept as they are)",
       [&] {
         // A zero byte in a description comes out unchanged. One inside a bit's name makes the
         // line no bit line, so "bit 1" is missing from the expected file, as is the line of three
         // zero bytes.
         return CrLf({kDatasheet[0], kDatasheet[1], "REGISTER 4-1: CTL: Control" + nul + " register",
                      "bit 0 EN: Enable" + nul + " bit", "bit 1 M" + nul + "D: no name", nul + nul + nul,
                      kDatasheet.back()});
       },
       CrLf({"** BITNAMES **", "", "CTL=\"Control" + nul + " register\" 0x0200 (page 42)",
             "EN=CTL.0,\"Enable" + nul + " bit\"", "", "WAIT=\"Wait state register\" 0x0230", ""}),
       {}},
      {"no line feed after the last line", [&] { return noFinalLineFeed; }, kExpected, {}},
      {"UTF-16 text with its byte-order mark", [&] { return utf16; }, kExpected, {}},
      {"lines of several megabytes: 999 characters are taken",
       [&] {
         // The expected lengths fit a limit of 999 characters that for the heading starts after
         // "REGISTER ": 10 for "4-1: CTL: ", 8 for "Control " and 981 of the x make 999. The bit's
         // description has 999 characters to itself.
         return CrLf({kDatasheet[0], kDatasheet[1], "REGISTER 4-1: CTL: Control " + giantHeading,
                      "bit 0 EN: " + giantBit, kDatasheet.back()});
       },
       CrLf({"** BITNAMES **", "", "CTL=\"Control " + std::string(981, 'x') + "\" 0x0200 (page 42)",
             "EN=CTL.0,\"" + std::string(999, 'y') + "\"", "", "WAIT=\"Wait state register\" 0x0230", ""}),
       {}},
      {"a page of tables",
       [&] {
         // The first five lines and the last come from the good datasheet. The table rows between
         // them, split by tabs, bars and colons, look much like register and bit lines but must
         // add nothing: the report still counts one register and two bits.
         return CrLf({kDatasheet[0], kDatasheet[1], kDatasheet[2], kDatasheet[3], kDatasheet[4],
                      "TABLE 4-1: CPU CORE REGISTER MAP",
                      "File Name\tAddr\tBit 15\tBit 14\tBit 13\tBit 12\tBit 11\tBit 10\tBit 9\tBit 8\tAll Resets",
                      "CTL\t0200\t—\t—\t—\tEN\tMD\t—\t—\t—\t0000", "PIN1 | 0210 | x | x | x | : | : | xxxx",
                      "bit 15 bit 14 bit 13 bit 12 bit 11 bit 10 bit 9 bit 8", "Legend: x = unknown value on Reset",
                      "\t\t\t\t", "::::::::", "DS12345B-page 43", kDatasheet.back()});
       },
       // The bit lines of the kept ones; the diagram's header row "bit 15 bit 14 ..." names no bit.
       "", {{"described by the datasheet under their own name", 1}, {"Bit lines written", 2}}},
      {"70000 bits: the bit table is full", FillingDatasheet, "",
       {{"Bit lines written", 65536}, {"bit table: rows dropped", 70000 - 65535}},
       BitRowsLeftOut("4465")},
      {"a bit field of 2147483648 bits",
       [] { return CrLf({"PIC24TEST1", "REGISTER 4-1: CTL: Control register", "bit 2147483647-0 AB<1:0>: Wide"}); }, "",
       {{"Bit lines written", 65536}, {"bit table: rows dropped", 2147483648LL - 65536 + 1}},
       BitRowsLeftOut("2147418113")},
      {"a bit field of a hundred million bits",
       [] { return CrLf({"PIC24TEST1", "REGISTER 4-1: CTL: Control register", "bit 99999999-0 V<1:0>: Value"}); }, "",
       {{"Bit lines written", 65536}, {"bit table: rows dropped", 100000000 - 65536 + 1}},
       BitRowsLeftOut("99934465")},
  };
  for (const OddCase& c : cases) {
    WriteFile(dir / "odd.txt", c.bytes());
    // Planted anew for each case, so that a run which writes nothing cannot pass on the file of
    // the case before.
    WriteFile(Bnf(), kEarlier);
    CliResult r = Run(Args({"--report", "24TEST1", (dir / "odd.txt").string()}));
    EXPECT_EQ(r.code, 0) << c.name << "\n" << r.err;
    // The whole stream is compared: a case without a warning must leave the standard error empty.
    EXPECT_EQ(r.err, c.warning) << c.name;
    // rfind with position 0 looks at the start of the string only, so it returns 0 exactly when
    // the output begins with this text: the path, an empty line, then the report's title.
    EXPECT_EQ(r.out.rfind(Bnf().string() + "\n\nCoverage report\n", 0), 0u) << c.name;
    if (!c.bnf.empty()) {
      EXPECT_EQ(ReadFile(Bnf()), c.bnf) << c.name;
    } else {
      EXPECT_EQ(ReadFile(Bnf()).rfind("** BITNAMES **\r\n\r\nCTL=\"Control register\" 0x0200", 0), 0u) << c.name;
    }
    // The dropped rows in the report equal the number in the warning: for 70000 bits, 70000 -
    // 65535 = 4465.
    for (const auto& [label, value] : c.report) EXPECT_EQ(ReportValue(r.out, label), value) << c.name << ": " << label;
    EXPECT_EQ(Entries(dir / "out"), std::vector<std::string>{"P24TEST1.bnf"}) << c.name;
  }
}

// ---------------------------------------------------------- no datasheet of the device: refused

TEST_F(BadInputTest, TextsThatDescribeNoRegisterOfTheDeviceAreRefusedUnlessForced) {
  // A text without a matching register heading ends with exit status 3 and leaves the earlier file
  // alone. With --force the same text gives a file that holds just what the standard description
  // file knows.
  const std::string include = CrLf(kInclude);
  const fs::path odd = dir / "odd.txt";
  // The number of headings read stands between these two pieces. It depends on the text, so the
  // test checks the start and the end of the line and leaves the number open.
  const std::string unmatched = "vxt-bnf: " + odd.string() + ": no register heading matched a register of 24TEST1 (";
  const std::string question = " headings read): is it the datasheet of this device, converted as plain text in "
                               "reading order?\n";
  struct Case {
    std::string name;
    std::function<std::string()> bytes;
    std::string refusal;  // the whole line; empty: the unmatched headings' line
  };
  // An empty file has a message of its own; the include file is readable text and therefore gets
  // the question about the headings.
  const std::vector<Case> cases{
      {"empty file", [] { return std::string(); }, "vxt-bnf: datasheet '" + odd.string() + "' is empty\n"},
      {"the include file instead of the datasheet", [&] { return include; }, ""},
  };
  for (const Case& c : cases) {
    WriteFile(odd, c.bytes());
    WriteFile(Bnf(), kEarlier);
    CliResult r = Run(Args({"24TEST1", odd.string()}));
    EXPECT_EQ(r.code, 3) << c.name;
    if (c.refusal.empty()) {
      EXPECT_EQ(r.err.rfind(unmatched, 0), 0u) << c.name << "\n" << r.err;
      EXPECT_TRUE(r.err.ends_with(question)) << c.name << "\n" << r.err;
    } else {
      EXPECT_EQ(r.err, c.refusal) << c.name;
    }
    // With the prefix and the ending both found, a single line feed proves that they belong to one
    // line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // Must come before the forced run, which replaces the earlier file.
    ExpectEarlierKept(c.name);

    r = Run(Args({"--force", "24TEST1", odd.string()}));
    EXPECT_EQ(r.code, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(ReadFile(Bnf()), kNothingDescribed) << c.name;
  }
}

// Bytes that are no text are refused as such, forced or not.
TEST_F(BadInputTest, BytesThatAreNoTextAreRefusedAsNeitherAPdfNorText) {
  // The tested program's own file serves as a binary that is sure to be there.
  const std::string program = ReadFile(kProgram);
  const std::vector<std::pair<std::string, std::function<std::string()>>> cases{
      {"random bytes", [] { return RandomBytes(256 * 1024, 1); }},
      {"a program instead of the datasheet", [&] { return program; }},
  };
  const fs::path odd = dir / "odd.pdf";
  for (const auto& [name, bytes] : cases) {
    WriteFile(odd, bytes());
    WriteFile(Bnf(), kEarlier);
    // Both runs must refuse, so the earlier file planted once above serves for both. The exit
    // status is 2 here, unlike the 3 of a text that matches no register, and --force changes
    // nothing.
    for (const bool force : {false, true}) {
      std::vector<std::string> args{"24TEST1", odd.string()};
      // Put in front, so that the option precedes the device name as in the other tests.
      if (force) args.insert(args.begin(), "--force");
      const CliResult r = Run(Args(args));
      EXPECT_EQ(r.code, 2) << name;
      EXPECT_EQ(r.err, "vxt-bnf: datasheet '" + odd.string() + "' is neither a PDF nor a text file\n") << name;
      EXPECT_EQ(r.out, "") << name;
      ExpectEarlierKept(name);
    }
  }
}

// ---------------------------------------------------------- odd include files

struct IncludeCase {
  std::string name;
  // A function and not a string of bytes, because two of the cases put a folder or a pipe there
  // instead of a file.
  std::function<void(const fs::path& file)> make;  // puts something at inc/P24TEST1.PPI
  int code;
  std::string bnf;  // code 0: the file expected; empty: only the report is checked
  std::vector<std::pair<std::string, long long>> report;
  std::string warning{};  // code 0: the warning line on the standard error; empty: none
};

// The datasheet is the good one throughout; only what stands at the include file's place changes.
// Exit status 0 means the file is written, 3 that no heading found its register, 2 that no include
// file was found.
TEST_F(BadInputTest, OddIncludeFiles) {
  const std::string nul("\0", 1);
  std::string cut = CrLf(kInclude);
  cut.resize(cut.find("[REGEND]") - 2);  // neither an end marker nor a line feed after the last register
  // CTL and R1 to R5000 make 5001 registers. The table takes 4096, which leaves 5001 - 4096 = 905
  // dropped.
  std::string many = "[REGSTART]\r\nCTL EQU 0X0200\r\n";
  for (int i = 1; i <= 5000; ++i) many += "R" + std::to_string(i) + " EQU 0X1000\r\n";
  many += "[REGEND]\r\n";
  const std::vector<IncludeCase> cases{
      {"5000 registers: the register table is full", [&](const fs::path& f) { WriteFile(f, many); }, 0, "",
       {{"Registers in the include file", 4096}, {"register table: rows dropped", 905}},
       "vxt-bnf: warning: P24TEST1.bnf is incomplete: the tables were full: 905 register(s) of the include file "
       "were left out\n"},
      // Without registers no heading of the datasheet can match: it is refused as none of the device's.
      {"random bytes", [](const fs::path& f) { WriteFile(f, RandomBytes(64 * 1024, 2)); }, 3, "", {}},
      {"NUL bytes inside the lines (kept as they are)",
       [&](const fs::path& f) {
         // The zero byte in the address is carried into the output. The one in the name makes it
         // differ from WAIT, so the standard description no longer applies and the expected file
         // has no WAIT line.
         WriteFile(f, CrLf({"[REGSTART]", "CTL EQU 0X02" + nul + "0", "W" + nul + "AIT EQU 0X0230", "[REGEND]"}));
       },
       0,
       CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x02" + nul + "0 (page 42)", "EN=CTL.0,\"Enable bit\"",
             "MD=CTL.4,\"Mode bit\"", ""}),
       {}},
      {"no end marker and no final line feed", [&](const fs::path& f) { WriteFile(f, cut); }, 0, kExpected, {}},
      {"empty file", [](const fs::path& f) { WriteFile(f, ""); }, 3, "", {}},
      {"a line of several megabytes",
       [](const fs::path& f) {
         // The eight million characters follow a semicolon and are a comment: the registers before
         // and after them must come out as usual.
         WriteFile(f, CrLf({"[REGSTART]", "CTL EQU 0X0200 ; " + std::string(8'000'000, 'c'), "PIN1 EQU 0X0210",
                            "WAIT EQU 0X0230", "[REGEND]"}));
       },
       0, kExpected, {}},
      {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, 2, "", {}},
      {"a pipe in its place", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, 2, "", {}},
  };
  const fs::path file = dir / "inc" / "P24TEST1.PPI";
  for (const IncludeCase& c : cases) {
    // Clears whatever the case before left, be it file, folder or pipe. Making the pipe would fail
    // on an existing name, and writing a file over a leftover pipe would wait for a reader.
    fs::remove_all(file);
    c.make(file);
    WriteFile(Bnf(), kEarlier);
    CliResult r = Run(Args({"--report", "24TEST1", (dir / "ds.txt").string()}));
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
    if (c.code != 0) {
      // The good datasheet has one register heading, hence the fixed count. A folder or a pipe
      // under the include file's name is reported as if no such file were there.
      EXPECT_EQ(r.err, c.code == 3 ? "vxt-bnf: " + (dir / "ds.txt").string() +
                                         ": no register heading matched a register of 24TEST1 (1 headings read): is "
                                         "it the datasheet of this device, converted as plain text in reading order?\n"
                                   : "vxt-bnf: no include file for device 24TEST1: looked for P24TEST1.PPI in '" +
                                         (dir / "inc").string() + "/'\n")
          << c.name;
      EXPECT_EQ(r.out, "") << c.name;
      ExpectEarlierKept(c.name);
      continue;
    }
    EXPECT_EQ(r.err, c.warning) << c.name;
    if (!c.bnf.empty()) {
      EXPECT_EQ(ReadFile(Bnf()), c.bnf) << c.name;
    }
    for (const auto& [label, value] : c.report) EXPECT_EQ(ReportValue(r.out, label), value) << c.name << ": " << label;
  }
}

// ---------------------------------------------------------- odd description files and special files

struct RefusedCase {
  std::string name;
  // The test of a full standard output stores the complete argument list here instead, since
  // --help and --version take no folders.
  std::vector<std::string> args;  // after the include and output folders
  int code;
  std::string err;
};

// A description table that overflows costs a warning, not the run: of 5000 keys 4096 are kept and
// 5000 - 4096 = 904 dropped. The --standard file takes the place of the one in work, so the WAIT
// line is missing from the first expected file.
TEST_F(BadInputTest, DescriptionFilesOverTheTableStillGiveTheFile) {
  std::string many;
  for (int i = 1; i <= 5000; ++i) many += "K" + std::to_string(i) + "=Key " + std::to_string(i) + "\r\n";
  WriteFile(dir / "many.txt", many);
  WriteFile(dir / "random.txt", RandomBytes(64 * 1024, 3));
  CliResult r = Run(Args({"--report", "--standard", (dir / "many.txt").string(), "24TEST1", (dir / "ds.txt").string()}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "vxt-bnf: warning: P24TEST1.bnf is incomplete: the tables were full: 904 line(s) of the "
                   "description files were left out\n");
  EXPECT_EQ(ReportValue(r.out, "default description table: lines dropped"), 5000 - 4096) << r.out;
  EXPECT_EQ(ReadFile(Bnf()), CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)",
                                   "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", ""}));
  // Random bytes as the private file: whatever lines of it hold an equals sign become keys that match nothing.
  CliResult rnd = Run(Args({"--report", "--private", (dir / "random.txt").string(), "24TEST1", (dir / "ds.txt").string()}));
  EXPECT_EQ(rnd.code, 0) << rnd.err;
  EXPECT_EQ(rnd.err, "");
  // -1 means that the report has no such line, so nothing was dropped from the table.
  EXPECT_EQ(ReportValue(rnd.out, "default description table: lines dropped"), -1) << rnd.out;
  EXPECT_EQ(ReadFile(Bnf()), kExpected);
}

TEST_F(BadInputTest, FoldersPipesAndDevicesAreRefusedAtOnce) {
  // Opening a pipe that nobody writes into would wait for ever; /dev/zero never ends.
  const fs::path pipe = dir / "pipe.txt";
  // Nothing ever opens this pipe for writing. A program that opened it for plain reading would
  // hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path userFolder = dir / "data" / "Brimwick" / "Vexlar BNF Tool";
  const std::string ds = (dir / "ds.txt").string();
  const std::vector<RefusedCase> cases{
      {"datasheet is a pipe", {"24TEST1", pipe.string()}, 2,
       "vxt-bnf: datasheet '" + pipe.string() + "' is not a regular file\n"},
      {"datasheet is a device", {"24TEST1", "/dev/zero"}, 2, "vxt-bnf: datasheet '/dev/zero' is not a regular file\n"},
      {"datasheet is a folder", {"24TEST1", (dir / "inc").string()}, 2,
       "vxt-bnf: datasheet '" + (dir / "inc").string() + "' is a folder, not a file\n"},
      {"standard file is a pipe", {"--standard", pipe.string(), "24TEST1", ds}, 2,
       "vxt-bnf: standard description file '" + pipe.string() + "' is not a regular file\n"},
      {"standard file is a folder", {"--standard", (dir / "inc").string(), "24TEST1", ds}, 2,
       "vxt-bnf: standard description file '" + (dir / "inc").string() + "' is a folder, not a file\n"},
      {"private file is a device", {"--private", "/dev/zero", "24TEST1", ds}, 2,
       "vxt-bnf: private description file '/dev/zero' is not a regular file\n"},
      {"output folder is a file", {"24TEST1", ds}, 4,
       "vxt-bnf: output folder '" + ds + "' is a file, not a folder\n"},
  };
  for (const RefusedCase& c : cases) {
    WriteFile(Bnf(), kEarlier);
    // The one case whose output folder is wrong is picked by its name and gets the datasheet's
    // path as its folder. The name here and in the table must stay the same.
    CliResult r = Run(c.name == "output folder is a file" ? Args(c.args, ds) : Args(c.args));
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    ExpectEarlierKept(c.name);
  }
  // The default private file, looked for in the per-user folder, in place but a pipe: refused, not waited on.
  fs::create_directories(userFolder);
  // Made after the loop on purpose: the program looks here whenever no --private is given, so the
  // pipe would have changed the outcome of the runs above.
  ASSERT_EQ(::mkfifo((userFolder / "PrivateSFR16.txt").c_str(), 0644), 0);
  CliResult r = Run(Args({"24TEST1", ds}));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: cannot read '" + (userFolder / "PrivateSFR16.txt").string() +
                       "': it is not a regular file\n");
  ExpectEarlierKept("default private file is a pipe");
}

TEST_F(BadInputTest, DeviceNamesThatWouldLeaveTheFolders) {
  const std::string ds = (dir / "ds.txt").string();
  // The device name becomes part of file names, so separators and ".." are refused with exit
  // status 1. Some names break two rules and show which is reported first: "x/.." has a separator
  // and two dots and gets the separator's message, and the name with a line feed gets the one for
  // control characters, which does not repeat the name.
  const std::vector<RefusedCase> cases{
      {"backslash", {"24\\TEST1", ds}, 1,
       "vxt-bnf: invalid device name '24\\TEST1': it must not contain a path separator\n"},
      {"three dots", {"...", ds}, 1, "vxt-bnf: invalid device name '...': it must not contain \"..\"\n"},
      {"parent at the end", {"x/..", ds}, 1, "vxt-bnf: invalid device name 'x/..': it must not contain a path separator\n"},
      {"tab", {"24\tTEST1", ds}, 1, "vxt-bnf: invalid device name: it must not contain control characters\n"},
      {"line feed", {"24TEST1\n/../x", ds}, 1, "vxt-bnf: invalid device name: it must not contain control characters\n"},
      // One dot stays in the folders: the files are named P..PPI and P..bnf.
      {"one dot", {".", ds}, 2,
       "vxt-bnf: no include file for device .: looked for P..PPI in '" + (dir / "inc").string() + "/'\n"
       "vxt-bnf: did you mean 24TEST1? (vxt-bnf --list-devices lists them all)\n"},
  };
  WriteFile(Bnf(), kEarlier);
  for (const RefusedCase& c : cases) {
    CliResult r = Run(Args(c.args));
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
  ExpectEarlierKept("device names");
  // Lists the whole scratch folder, not just out, so a file written one level up by one of these
  // names would show.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"config", "data", "ds.txt", "home", "inc", "out", "work"}));
}

// ---------------------------------------------------------- files the user may not read or write

/// Lets the test folder be entered and read by every user, as a user's folders normally are.
void OpenToAll(const fs::path& root) {
  // Reaches only what exists at the time of the call, so the test creates its files first. Folders
  // need the execute bit to be entered, files do not.
  fs::permissions(root, fs::perms(0755));
  for (const auto& e : fs::recursive_directory_iterator(root))
    fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
}

TEST_F(BadInputTest, FilesAndFoldersWithoutPermission) {
  // As root, permissions stop nothing: the runs then drop to user and group 65534.
  const fs::path userFolder = dir / "data" / "Brimwick" / "Vexlar BNF Tool";
  fs::create_directories(userFolder);
  fs::create_directories(dir / "inc2");
  WriteFile(dir / "inc2" / "P24TEST1.PPI", CrLf(kInclude));
  WriteFile(dir / "closed.txt", "WAIT=Wait\r\n");
  WriteFile(Bnf(), kEarlier);
  OpenToAll(dir.path());
  const test::RunAs nobody{kNobody, ""};
  // --version needs none of the test's files, so a failure here is about the change of user or
  // about starting the program, and the test is skipped.
  CliResult probe = Run({"--version"}, nobody);
  if (probe.code == test::kCannotDropPrivileges)
    GTEST_SKIP() << "needs root that can act as user 65534, whom permissions stop: " << probe.err;
  if (probe.code != 0)
    GTEST_SKIP() << "as root, the runs are user 65534's, who cannot run " << kProgram << " (exit " << probe.code
                 << "): its folders must be open to all users";

  const std::string ds = (dir / "ds.txt").string();
  const std::string inc = (dir / "inc").string();
  struct PermissionCase {
    std::string name;
    // Taken away just before the case's run and given back after it, so each case has a single
    // obstacle.
    fs::path closed;  // for the run: a file 0000, a folder 0000, the output folder 0555
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::vector<PermissionCase> cases{
      {"datasheet", dir / "ds.txt", Args({"24TEST1", ds}), 2,
       "vxt-bnf: cannot read datasheet '" + ds + "': Permission denied\n"},
      {"include file", dir / "inc" / "P24TEST1.PPI", Args({"24TEST1", ds}), 2,
       "vxt-bnf: cannot open '" + inc + "/P24TEST1.PPI': Permission denied\n"},
      {"include folder", dir / "inc2",
       {"--include-dir", (dir / "inc2").string(), "--output-dir", (dir / "out").string(), "24TEST1", ds}, 2,
       "vxt-bnf: cannot read include folder '" + (dir / "inc2").string() + "/': Permission denied\n"},
      {"standard file", dir / "closed.txt", Args({"--standard", (dir / "closed.txt").string(), "24TEST1", ds}), 2,
       "vxt-bnf: cannot read standard description file '" + (dir / "closed.txt").string() + "': Permission denied\n"},
      {"default private file", userFolder / "PrivateSFR16.txt", Args({"24TEST1", ds}), 2,
       "vxt-bnf: cannot open '" + (userFolder / "PrivateSFR16.txt").string() + "': Permission denied\n"},
      {"output folder", dir / "out", Args({"24TEST1", ds}), 4,
       "vxt-bnf: cannot create '" + Bnf().string() + "': Permission denied\n"},
  };
  for (const PermissionCase& c : cases) {
    // This file exists during its own case only. Left in place, its WAIT=Private would be read by
    // the other runs and could change the last one's result.
    if (c.name == "default private file") WriteFile(c.closed, "WAIT=Private\r\n");
    const bool folder = fs::is_directory(c.closed);
    // The output folder stays readable and open at 0555 but takes no new file, which is the
    // failure wanted. It also lets ExpectEarlierKept read the folder before the permissions are
    // put back.
    fs::permissions(c.closed, c.closed == dir / "out" ? fs::perms(0555) : fs::perms::none);
    CliResult r = Run(c.args, nobody);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    ExpectEarlierKept(c.name);
    fs::permissions(c.closed, folder ? fs::perms(0755) : fs::perms(0644));
    if (c.name == "default private file") fs::remove(c.closed);
  }
  // With every permission back, the same user writes the file into a folder of its own.
  fs::create_directories(dir / "mine");
  // As root this hands the folder to user 65534, whom the run acts as. For an ordinary user it
  // names the present owner again, which changes nothing and is allowed.
  ASSERT_EQ(::chown((dir / "mine").c_str(), geteuid() == 0 ? kNobody : geteuid(), geteuid() == 0 ? kNobody : getegid()), 0);
  CliResult ok = Run(Args({"24TEST1", ds}, dir / "mine"), nobody);
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ReadFile(dir / "mine" / "P24TEST1.bnf"), kExpected);
}

// ---------------------------------------------------------- a full disk

TEST_F(BadInputTest, FullDiskKeepsTheEarlierFileAndLeavesNoTemporary) {
  // A 16 KiB file system of its own, in a private mount namespace, takes no 2 MB BitName file.
  WriteFile(dir / "fill.txt", FillingDatasheet());
  const fs::path tiny = dir / "tiny";
  fs::create_directories(tiny);
  // The parameters are $1 the small file system, $2 the program, $3 the include folder, $4 the
  // datasheet and $5 the scratch folder. The mount is visible inside the namespace only and ends
  // with it, so the script copies the exit status, both streams, the listing and the file's
  // content to $5 for the checks below.
  const std::string script =
      "mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 99\n"
      "printf 'earlier file\\r\\n' > \"$1/P24TEST1.bnf\"\n"
      "\"$2\" --include-dir \"$3\" --output-dir \"$1\" 24TEST1 \"$4\" > \"$5/run.out\" 2> \"$5/run.err\"\n"
      "echo $? > \"$5/run.code\"\n"
      "ls -A \"$1\" > \"$5/listing\"\n"
      "cat \"$1/P24TEST1.bnf\" > \"$5/after\"\n";
  // The "sh" after the script becomes $0, so the paths start at $1.
  CliResult r = test::RunProgramAs("/usr/bin/unshare",
                                   {"-m", "sh", "-c", script, "sh", tiny.string(), kProgram.string(),
                                    (dir / "inc").string(), (dir / "fill.txt").string(), dir.path().string()},
                                   dir / "work", {}, {});
  // This is the script's status, not the program's, which is in run.code. 99 means the mount was
  // refused; another value can come from unshare itself.
  if (r.code != 0)
    GTEST_SKIP() << "needs root: no private mount namespace with a file system of 16 KiB here (exit " << r.code
                 << "): " << r.err;
  EXPECT_EQ(ReadFile(dir / "run.code"), "4\n");
  // The datasheet also overflows the bit table, yet the failed write is the only line: the warning
  // about an incomplete file does not appear when there is no file.
  EXPECT_EQ(ReadFile(dir / "run.err"),
            "vxt-bnf: cannot write '" + (tiny / "P24TEST1.bnf").string() + "': No space left on device\n");
  EXPECT_EQ(ReadFile(dir / "run.out"), "");
  EXPECT_EQ(ReadFile(dir / "after"), kEarlier);
  // ls -A lists names that begin with a dot too, so a hidden temporary would be seen.
  EXPECT_EQ(ReadFile(dir / "listing"), "P24TEST1.bnf\n") << "a temporary was left behind";
}

// Every write to /dev/full fails with "No space left on device". The BitName file goes to the
// ordinary out folder and is complete, but the run still ends with 4, since its caller never got
// the path.
TEST_F(BadInputTest, StandardOutputOnAFullDiskIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string ds = (dir / "ds.txt").string();
  const std::vector<RefusedCase> cases{
      {"path", Args({"24TEST1", ds}), 4,
       "vxt-bnf: the BitName file '" + Bnf().string() + "' is written, but its path cannot be printed: "
       "No space left on device\n"},
      {"path and report", Args({"--report", "24TEST1", ds}), 4,
       "vxt-bnf: the BitName file '" + Bnf().string() + "' is written, but its path and report cannot be printed: "
       "No space left on device\n"},
      {"help", {"--help"}, 4, "vxt-bnf: cannot print the help: No space left on device\n"},
      {"version", {"--version"}, 4, "vxt-bnf: cannot print the version: No space left on device\n"},
  };
  for (const RefusedCase& c : cases) {
    // Removed before each run, so that a file found afterwards can only come from this run.
    fs::remove(Bnf());
    // No change of user, and the standard output goes to the device. The standard error is still
    // captured.
    CliResult r = Run(c.args, {std::nullopt, "/dev/full"});
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    // Covers "path" and "path and report". The help and version runs write no file.
    if (c.name.rfind("path", 0) == 0) {
      EXPECT_EQ(ReadFile(Bnf()), kExpected) << c.name << ": the file itself is written";
    }
  }
}

}  // namespace
}  // namespace vxt
