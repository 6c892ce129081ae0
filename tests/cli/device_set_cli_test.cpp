// The command line with several devices from the same documents: a comma list, "named" and --devices-like, a line
// for each device and a total, the checks before anything is read, and each device's own outcome and status.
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
using test::kExpected;
using test::ReadFile;
using test::WriteFile;

/// Lines a written device of the small device's include file gets.
const std::string kCounts = ": 3 registers (1 from the documents, 0 through their family, 1 by default, 1 without), 2 bit lines\n";

/// An include folder of three devices: 24TEST1 and 24TEST2 share the small device's registers, 24TEST3 has others,
/// which the datasheet does not describe. The datasheet names 24TEST1, 24TEST2 and 24TEST9, which has no include file.
class DeviceSetCliTest : public ::testing::Test {
 protected:
  // Gives 24TEST1 and 24TEST2 identical registers, so both get the counts in kCounts, while the
  // only register of 24TEST3 matches no heading and gets that device refused.
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "one", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
    WriteFile(dir / "inc" / "P24TEST2.PPI", CrLf(test::kInclude));
    WriteFile(dir / "inc" / "P24TEST3.PPI", CrLf({"[REGSTART]", "OTHER EQU 0X0300", "[REGEND]"}));
    std::vector<std::string> datasheet = test::kDatasheet;
    // Three spellings for the "named" test: dsPIC24TEST2 counts as 24TEST2, PIC24TEST9 has no
    // include file, and the X after PIC24TEST3 makes it another name, so 24TEST3 is not taken.
    datasheet.insert(datasheet.begin(), "Devices: dsPIC24TEST2, PIC24TEST9 and PIC24TEST3X (a part number)");
    WriteFile(dir / "ds.txt", CrLf(datasheet));
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"WAIT=Wait state register"}));
  }
  // Puts the folder options in front of the test's own arguments. The output is the name of a
  // folder below dir, so a test can write the same device twice, to "out" and to "one", and
  // compare.
  CliResult Run(std::vector<std::string> args, const std::string& output = "out") {
    args.insert(args.begin(), {"--include-dir", (dir / "inc").string(), "--output-dir", (dir / output).string()});
    return test::RunProgram(test::kProgram, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  std::string Out(const std::string& device) { return (dir / "out" / ("P" + device + ".bnf")).string(); }
  // What follows "written " in the line of a device: the path, then the counts. It fits only
  // devices with the small device's registers, not 24TEST3.
  std::string Written(const std::string& device) { return Out(device) + kCounts; }
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out")) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string ds() { return (dir / "ds.txt").string(); }
  test::ScratchDir dir;
};

TEST_F(DeviceSetCliTest, ACommaListWritesEachDeviceWithTheBytesOfItsOwnRun) {
  // Three entries make two devices: blanks, lower case and the prefix are normalised first, and
  // the repeated 24TEST1 is dropped. The output keeps the order of first mention.
  const CliResult r = Run({"24TEST1, pic24test2,24TEST1", ds()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "24TEST1 written " + Written("24TEST1") + "24TEST2 written " + Written("24TEST2") +
                       "2 devices: 2 written, 0 refused, 0 failed\n");
  for (const char* device : {"24TEST1", "24TEST2"}) {
    // The same device alone, written to the folder "one", has to give the same bytes as in the
    // list, so nothing carries over from one device to the next.
    const CliResult single = Run({device, ds()}, "one");
    ASSERT_EQ(single.code, 0) << single.err;
    EXPECT_EQ(ReadFile(Out(device)), ReadFile(dir / "one" / ("P" + std::string(device) + ".bnf"))) << device;
  }
  EXPECT_EQ(ReadFile(Out("24TEST1")), kExpected);
  EXPECT_EQ(Run({"-q", "24TEST1,24TEST2", ds()}).out, "");
}

TEST_F(DeviceSetCliTest, NamedTakesTheDevicesOfTheIncludeFolderThatTheDocumentsName) {
  const CliResult r = Run({"named", ds()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "24TEST1 written " + Written("24TEST1") + "24TEST2 written " + Written("24TEST2") +
                       "2 devices: 2 written, 0 refused, 0 failed\n");
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"P24TEST1.bnf", "P24TEST2.bnf"}));

  // Near misses only: a heading without a device, a family without a full name, a hyphen after
  // PIC, and a letter in front of it. None counts as naming a device, so the run ends with status
  // 3.
  WriteFile(dir / "none.txt", CrLf({"REGISTER 4-1: CTL: Control register", "PIC24 family, PIC-24TEST1, XPIC24TEST2"}));
  const CliResult none = Run({"named", (dir / "none.txt").string()});
  EXPECT_EQ(none.code, 3);
  EXPECT_EQ(none.err, "vxt-bnf: the documents name no device of include folder '" + (dir / "inc").string() +
                          "/' (as \"PIC\" or \"dsPIC\" and its name)\n");
}

TEST_F(DeviceSetCliTest, DevicesLikeTakesTheDevicesThatFitAndEveryOperandIsADocument) {
  // Brackets are not a set of characters here; otherwise the first pattern would fit 24TEST1 and
  // 24TEST2. One pattern without a device stops the whole run, although *TEST2 fits, and nothing
  // is written.
  const CliResult r = Run({"--devices-like", "24test[12]*,*TEST2", ds()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: no device of include folder '" + (dir / "inc").string() + "/' fits '24test[12]*'\n");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{});

  // The question mark stands for one character and the blanks around the comma are ignored. The
  // datasheet is given twice to show that the first operand is taken as a document, not as a
  // device.
  const CliResult fits = Run({"--devices-like", "24T?ST1 , *TEST2", ds(), ds()});
  ASSERT_EQ(fits.code, 0) << fits.err;
  // Cuts out the last line: the search starts before the final line end, finds the one that
  // precedes it, and the line begins one character later.
  EXPECT_EQ(fits.out.substr(fits.out.rfind('\n', fits.out.size() - 2) + 1), "2 devices: 2 written, 0 refused, 0 failed\n");
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"P24TEST1.bnf", "P24TEST2.bnf"}));
}

TEST_F(DeviceSetCliTest, AnIncludeFolderThatIsAFileSaysSo) {
  // Replaces the folder by a file of the same name, so the path given by Run exists but cannot be
  // listed.
  fs::remove_all(dir / "inc");
  WriteFile(dir / "inc", "not a folder");
  for (const char* devices : {"named", "--devices-like=*"}) {
    const CliResult r = Run({devices, ds()});
    EXPECT_EQ(r.code, 2) << devices;
    EXPECT_EQ(r.err, "vxt-bnf: include folder '" + (dir / "inc").string() + "/' is a file, not a folder\n") << devices;
  }
}

TEST_F(DeviceSetCliTest, AnUnknownOrBadDeviceStopsTheRunBeforeAnythingIsRead) {
  // The datasheet does not exist: the device is what the run stops at.
  const std::string missing = (dir / "missing.pdf").string();
  const CliResult r = Run({"24TEST1,24TEXT2", missing});
  EXPECT_EQ(r.code, 2);
  // The nearest name comes first: 24TEXT2 differs from 24TEST2 in one character and from 24TEST1
  // and 24TEST3 in two.
  EXPECT_EQ(r.err, "vxt-bnf: no include file for device 24TEXT2: looked for P24TEXT2.PPI in '" + (dir / "inc").string() +
                       "/'\nvxt-bnf: did you mean 24TEST2, 24TEST1 or 24TEST3? (vxt-bnf --list-devices lists them all)\n");
  EXPECT_EQ(r.out, "");
  // The empty entry between the commas is an error of usage, status 1, and is not skipped.
  const CliResult bad = Run({"24TEST1,,24TEST2", missing});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "vxt-bnf: the device name is empty\n");
  // The counterpart: with two known devices the run does get as far as the missing datasheet, so
  // the runs above did stop at the device.
  EXPECT_NE(Run({"24TEST1,24TEST2", missing}).err.find("missing.pdf"), std::string::npos);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{});
}

TEST_F(DeviceSetCliTest, ARefusedDeviceLeavesTheOthersWrittenAndGivesItsStatus) {
  // The refused device stands in the middle, so 24TEST2 shows that the run goes on after a
  // refusal. The exit status is still 3, that of the refused device.
  const CliResult r = Run({"24TEST1,24TEST3,24TEST2", ds()});
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_EQ(r.out, "24TEST1 written " + Written("24TEST1") + "24TEST3 refused: " + ds() +
                       ": no register heading matched a register of 24TEST3 (1 headings read): is it the datasheet of "
                       "this device, converted as plain text in reading order?\n24TEST2 written " +
                       Written("24TEST2") + "3 devices: 2 written, 1 refused, 0 failed\n");
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"P24TEST1.bnf", "P24TEST2.bnf"}));
}

TEST_F(DeviceSetCliTest, AFileThatCannotBeWrittenFailsItsDeviceAlone) {
  // A folder with something in it stands where the file should go, and a file cannot take its
  // place. Unlike a write-protected folder, this also works when the tests run as root.
  fs::create_directories(dir / "out" / "P24TEST2.bnf" / "in-the-way");
  const CliResult r = Run({"24TEST1,24TEST2", ds()});
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "24TEST1 written " + Written("24TEST1"));
  // The line for 24TEST2 has to begin right after the first line end. The reason after "failed: "
  // is left open.
  EXPECT_EQ(r.out.find("24TEST2 failed: "), r.out.find('\n') + 1) << r.out;
  EXPECT_NE(r.out.find("\n2 devices: 1 written, 0 refused, 1 failed\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(Out("24TEST1")), kExpected);
}

TEST_F(DeviceSetCliTest, TheReportsOfEveryDevice) {
  const CliResult json = Run({"--report=json", "24TEST1,24TEST3", ds()});
  EXPECT_EQ(json.code, 3) << json.err;
  // One array holds an object for each device, with its state and exit status around the report
  // that a single run prints. The refused 24TEST3 has its own entry, and its status 3 is also that
  // of the run.
  ASSERT_TRUE(json.out.starts_with("[\n{\"device\": \"24TEST1\", \"state\": \"written\", \"exitStatus\": 0, "
                                   "\"reason\": null,\n\"report\": {\n  \"counts\": {\"registers\": 3,"))
      << json.out;
  EXPECT_NE(json.out.find("},\n{\"device\": \"24TEST3\", \"state\": \"refused\", \"exitStatus\": 3, \"reason\": \""),
            std::string::npos)
      << json.out;
  EXPECT_TRUE(json.out.ends_with("}\n]\n")) << json.out;
  // The line with the total is left out, because it would break the JSON document.
  EXPECT_EQ(json.out.find("devices:"), std::string::npos);

  const CliResult text = Run({"--report", "24TEST1,24TEST2", ds()});
  ASSERT_EQ(text.code, 0) << text.err;
  // In text form the total comes first, then a blank line and the report of each device under its
  // name and state.
  EXPECT_NE(text.out.find("2 devices: 2 written, 0 refused, 0 failed\n\n24TEST1 (written)\n"), std::string::npos);
  EXPECT_NE(text.out.find("\n24TEST2 (written)\n"), std::string::npos);
}

}  // namespace
}  // namespace vxt
