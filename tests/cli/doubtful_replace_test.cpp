// The command line never replaces a BitName file with a doubtful one: a run whose
// datasheet never names the device, or that has fewer registers from the datasheet
// than the file there, keeps that file and exits 3; --force replaces it. With no
// file there, a doubtful run is written, with its warning.
#include "cli/run.h"

#include "small_device.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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

/// A file there with two registers from the datasheet: more than the small device's run gives (one).
const std::string kRicher = CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)", "",
                                  "PIN1=\"Pin register\" 0x0210 (page 43)", ""});

struct ReplaceCase {
  std::string name;
  friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
  bool namesDevice;      // the datasheet names 24TEST1
  std::string there;     // the file in the output folder before the run; empty: none
  bool force;
  int status;
  std::string err;       // {out}: the BitName file's path
  bool replaced;         // the file holds the run's result afterwards
};

class DoubtfulReplace : public ::testing::TestWithParam<ReplaceCase> {
 protected:
  void SetUp() override {
    for (const char* d : {"inc", "out"}) fs::create_directories(dir.path() / d);
    WriteFile(dir.path() / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
    std::vector<std::string> lines = test::kDatasheet;
    if (!GetParam().namesDevice) lines.back() = "A FAMILY REFERENCE MANUAL";
    WriteFile(dir.path() / "ds.txt", CrLf(lines));
    // Both description files named: the run reads no settings, on either system.
    WriteFile(dir.path() / "standard.txt", CrLf({"; standard", "WAIT=Wait state register"}));
    WriteFile(dir.path() / "private.txt", "");
  }

  test::ScratchDir dir;
};

TEST_P(DoubtfulReplace, KeepsTheFileThereUnlessForced) {
  const ReplaceCase& c = GetParam();
  const fs::path bnf = dir.path() / "out" / "P24TEST1.bnf";
  if (!c.there.empty()) WriteFile(bnf, c.there);
  std::vector<std::string> args{"--include-dir", (dir.path() / "inc").string(),
                                "--output-dir",  (dir.path() / "out").string(),
                                "--standard",    (dir.path() / "standard.txt").string(),
                                "--private",     (dir.path() / "private.txt").string(),
                                "24TEST1",       (dir.path() / "ds.txt").string()};
  if (c.force) args.insert(args.begin(), "--force");
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  EXPECT_EQ(status, c.status);
  std::string expectedErr = c.err;
  for (size_t at = expectedErr.find("{out}"); at != std::string::npos; at = expectedErr.find("{out}"))
    expectedErr.replace(at, 5, bnf.string());
  for (size_t at = expectedErr.find("{ds}"); at != std::string::npos; at = expectedErr.find("{ds}"))
    expectedErr.replace(at, 4, (dir.path() / "ds.txt").string());
  EXPECT_EQ(err.str(), expectedErr);
  if (c.replaced) {
    EXPECT_EQ(out.str(), bnf.string() + "\n");
    EXPECT_NE(ReadFile(bnf), c.there);
  } else {
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadFile(bnf), c.there) << "the file there is kept as it was";
  }
}

const std::string kNeverNamed =
    "vxt-bnf: warning: datasheet '{ds}' never names 24TEST1: is it this device's datasheet? (A family reference "
    "manual names no device.)\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, DoubtfulReplace,
    ::testing::Values(
        ReplaceCase{"fewer registers from the datasheet kept", true, kRicher, false, 3,
                    "vxt-bnf: {out} is kept: it would replace P24TEST1.bnf, which has 2 registers from the datasheet, "
                    "with one that has 1 (--force replaces it)\n",
                    false},
        ReplaceCase{"fewer registers from the datasheet forced", true, kRicher, true, 0, "", true},
        ReplaceCase{"never named kept", false, "earlier file\r\n", false, 3,
                    "vxt-bnf: {out} is kept: the datasheet never names 24TEST1 (--force replaces it)\n", false},
        ReplaceCase{"never named forced", false, "earlier file\r\n", true, 0, kNeverNamed, true},
        ReplaceCase{"never named with no file there is written", false, "", false, 0, kNeverNamed, true},
        ReplaceCase{"named and richer replaces a poorer file", true, "earlier file\r\n", false, 0, "", true}),
    test::ByName());

// In a run of several devices each device's file is kept or written by the same rule, and the run ends with the
// highest status.
TEST(DoubtfulReplaceOfSeveralDevices, KeepsTheRicherFileAndWritesTheOthers) {
  test::ScratchDir dir;
  for (const char* d : {"inc", "out"}) fs::create_directories(dir.path() / d);
  WriteFile(dir.path() / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
  WriteFile(dir.path() / "inc" / "P24TEST2.PPI", CrLf(test::kInclude));
  std::vector<std::string> lines = test::kDatasheet;
  lines.push_back("PIC24TEST1 and PIC24TEST2");
  WriteFile(dir.path() / "ds.txt", CrLf(lines));
  WriteFile(dir.path() / "standard.txt", CrLf({"; standard", "WAIT=Wait state register"}));
  WriteFile(dir.path() / "private.txt", "");
  const fs::path kept = dir.path() / "out" / "P24TEST1.bnf";
  WriteFile(kept, kRicher);
  std::ostringstream out, err;
  const int status = cli::Run({"--include-dir", (dir.path() / "inc").string(), "--output-dir",
                               (dir.path() / "out").string(), "--standard", (dir.path() / "standard.txt").string(),
                               "--private", (dir.path() / "private.txt").string(), "24TEST1,24TEST2",
                               (dir.path() / "ds.txt").string()},
                              out, err);
  EXPECT_EQ(status, 3) << err.str();
  EXPECT_EQ(ReadFile(kept), kRicher);
  EXPECT_TRUE(fs::exists(dir.path() / "out" / "P24TEST2.bnf"));
  EXPECT_NE(out.str().find("24TEST1 refused: " + kept.string() +
                           " is kept: it would replace P24TEST1.bnf, which has 2 registers from the datasheet, with "
                           "one that has 1 (--force replaces it)"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace vxt::cli
