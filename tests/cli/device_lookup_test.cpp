// The devices of an include folder as the command line shows them: --list-devices by family, and the closest
// names offered for a device that has no include file.
#include "cli/device_lookup.h"
#include "cli/run.h"

#include "small_device.h"
#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace vxt::cli {
namespace {

namespace fs = std::filesystem;
using test::CrLf;
using test::WriteFile;

// Calls the command line's Run inside the test process, with string streams in place of the
// terminal, and checks the device listing and the hints for an unknown device. SetUp fills an
// include folder with names that should and should not be listed, and points the settings and data
// variables into the scratch folder before any call, since the code under test shares this
// process's environment. ClosestNames, the ranking by edits, is also tested directly on a fixed
// list.
class DeviceLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "inc");
    fs::create_directories(dir / "empty");
    // Families 24EP, 24F and 33FJ; a file of no family; a lower-case name that the catalogue does not take;
    // a folder that looks like an include file.
    for (const char* name : {"P24EP64GP202.PPI", "P24EP256GP202.PPI", "P24FJ64GA002.PPI", "P24FJ64GA004.PPI",
                             "P24FJ32GA002.PPI", "P33FJ16GS502.PPI", "P30F2010.PPI", "p24ep32mc202.ppi"})
      WriteFile(dir / "inc" / name, CrLf(test::kInclude));
    fs::create_directories(dir / "inc" / "P24HJ12GP201.PPI");
    WriteFile(dir / "ds.txt", CrLf(test::kDatasheet));
    env.Set("XDG_CONFIG_HOME", (dir / "config").string());
    env.Set("XDG_DATA_HOME", (dir / "data").string());
  }
  int Run(const std::vector<std::string>& args) {
    // Emptied before each call, so a test that calls Run twice compares only the output of the
    // latest one.
    out.str("");
    err.str("");
    // The qualification is needed: inside the class, plain Run would find this member and not the
    // function under test.
    return cli::Run(args, out, err);
  }
  test::ScratchDir dir;
  test::EnvGuard env;
  std::ostringstream out, err;
};

TEST_F(DeviceLookupTest, ListsTheDevicesByFamilyAsTheDesktopProgramDoes) {
  ASSERT_EQ(Run({"--include-dir", (dir / "inc").string(), "--list-devices"}), kExitOk) << err.str();
  // Names are in character order, not by size: 24EP256GP202 precedes 24EP64GP202 because '2' sorts
  // before '6'.
  EXPECT_EQ(out.str(),
            "24EP\n  24EP256GP202\n  24EP64GP202\n"
            "24F\n  24FJ32GA002\n  24FJ64GA002\n  24FJ64GA004\n"
            "33FJ\n  33FJ16GS502\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(DeviceLookupTest, ListingAFolderWithoutDevicesIsAnInputError) {
  const std::string empty = (dir / "empty").string();
  EXPECT_EQ(Run({"--include-dir", empty, "--list-devices"}), kExitInput);
  EXPECT_EQ(err.str(), "vxt-bnf: no include files of the families 24EP, 24F, 24HJ, 33EP or 33FJ in '" + empty + "/'\n");
  EXPECT_EQ(Run({"--include-dir", empty + "/nope", "--list-devices"}), kExitInput);
  EXPECT_EQ(err.str(), "vxt-bnf: include folder '" + empty + "/nope/' does not exist\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(DeviceLookupTest, AnUnknownDeviceGetsTheThreeClosestNames) {
  struct Case {
    const char* given;
    std::string hint;
  };
  // Edits decide, and ties keep list order. For 24FJ64GA003 the names ending in 002 and 004 are 1
  // edit away and 24FJ32GA002 is 3. For 24EP64GP203 the distances are 1, 4 and 5; the last name
  // comes from the lower-case file that the listing leaves out. 33FJ16GS50 lacks one character of
  // the first name, while the other two tie at 7.
  const Case cases[] = {
      {"24FJ64GA003", "did you mean 24FJ64GA002, 24FJ64GA004 or 24FJ32GA002?"},
      {"pic24ep64gp203", "did you mean 24EP64GP202, 24EP256GP202 or 24EP32MC202?"},
      {"33FJ16GS50", "did you mean 33FJ16GS502, 24FJ32GA002 or 24FJ64GA002?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"--include-dir", (dir / "inc").string(), "-o", dir.path().string(), c.given,
                   (dir / "ds.txt").string()}),
              kExitInput)
        << c.given;
    const std::string err2 = err.str();
    // The first line reports the missing include file; the hint is everything after its line end,
    // so the comparison also rules out a third line.
    const size_t second = err2.find('\n') + 1;
    EXPECT_EQ(err2.substr(second), "vxt-bnf: " + c.hint + " (vxt-bnf --list-devices lists them all)\n") << err2;
  }
  // A folder without include files has nothing to offer.
  EXPECT_EQ(Run({"--include-dir", (dir / "empty").string(), "-o", dir.path().string(), "24FJ64GA003",
                 (dir / "ds.txt").string()}),
            kExitInput);
  EXPECT_EQ(err.str(), "vxt-bnf: no include file for device 24FJ64GA003: looked for P24FJ64GA003.PPI in '" +
                           (dir / "empty").string() + "/'\n");
}

TEST(ClosestNamesTest, FewestEditsFirstThenListOrder) {
  const std::vector<u16> names{u"24FJ64GA002", u"24FJ64GA004", u"24FJ32GA002", u"33FJ16GS502"};
  // Case is ignored, and both results are one added character away, so they stay in list order.
  EXPECT_EQ(ClosestNames(names, u"24fj64ga00", 2), (std::vector<u16>{u"24FJ64GA002", u"24FJ64GA004"}));
  EXPECT_EQ(ClosestNames(names, u"33FJ16GS502", 1), (std::vector<u16>{u"33FJ16GS502"}));
  // There is no limit on distance: "X" shares nothing with these names, yet all four come back,
  // and a count of 9 beyond the list's size is harmless.
  EXPECT_EQ(ClosestNames(names, u"X", 9).size(), names.size());
  EXPECT_TRUE(ClosestNames({}, u"X", 3).empty());
}

}  // namespace
}  // namespace vxt::cli
