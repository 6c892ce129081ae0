/*
 * Checks ShellOpen against a fake xdg-open script, written with a chosen exit status into a folder
 * that SetUp puts first on PATH. The script leaves a record file in the scratch folder: its
 * content shows what the opener was given, and its absence shows that no opener ran.
 */
#include "platform/shell_open.h"

#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace vxt {
namespace {

namespace fs = std::filesystem;

// A stand-in opener on PATH that records its working folder and arguments and ends with the given status.
class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "docs");
    // The name looks like an option and holds a blank and quotes, so splitting it or passing it
    // through a shell unquoted would change the record.
    test::WriteFile(dir / "docs" / "-n 'a b'.txt", "x");
    const char* path = std::getenv("PATH");
    env.Set("PATH", (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  }
  void Opener(int status) {
    const fs::path script = dir / "bin" / "xdg-open";
    // Line one of the record is the working folder; then each argument stands in brackets on its
    // own line, so a split path shows as extra lines.
    test::WriteFile(script, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + (dir / "record").string() +
                                "'\nexit " + std::to_string(status) + "\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Record() {
    // Polls for at most 100 x 20 ms = 2 seconds, so the opener need not have finished when
    // ShellOpen returns.
    for (int i = 0; i < 100 && !fs::exists(dir / "record"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return test::ReadFile(dir / "record");
  }
  test::ScratchDir dir;
  test::EnvGuard env;
};

TEST_F(ShellOpenTest, HandsTheAbsolutePathAloneToTheOpenerInTheFilesFolder) {
  Opener(0);
  const fs::path docs = dir / "docs";
  const fs::path old = fs::current_path();
  // The relative path resolves against this folder. The working folder belongs to the whole
  // process, so it is put back before any check.
  fs::current_path(dir.path());
  const ShellOpenResult rc = ShellOpen(u"docs/-n 'a b'.txt");
  fs::current_path(old);
  EXPECT_EQ(rc, ShellOpenResult::Opened);
  EXPECT_EQ(Record(), docs.string() + "\n[" + (docs / "-n 'a b'.txt").string() + "]\n");
}

TEST_F(ShellOpenTest, MapsTheOpenersExitStatus) {
  // xdg-open's statuses: 1 bad arguments, 2 file not found, 3 a tool missing, 4 the action failed.
  const std::string file = (dir / "docs" / "-n 'a b'.txt").string();
  const std::pair<int, ShellOpenResult> cases[] = {{1, ShellOpenResult::BadArguments},
                                                   {2, ShellOpenResult::FileNotFound},
                                                   {3, ShellOpenResult::NoAssociation},
                                                   {4, ShellOpenResult::NoAssociation}};
  for (const auto& [status, code] : cases) {
    Opener(status);
    EXPECT_EQ(ShellOpen(FromUtf8(file)), code) << "opener exit " << status;
  }
}

TEST_F(ShellOpenTest, AMissingOrUnrunnableOpenerIsReported) {
  const std::string file = (dir / "docs" / "-n 'a b'.txt").string();
  // Drops the inherited PATH entries, or an installed xdg-open would be found instead.
  env.Set("PATH", (dir / "bin").string());
  EXPECT_EQ(ShellOpen(FromUtf8(file)), ShellOpenResult::NoAssociation);
  Opener(0);
  // Without an execute bit even root cannot run the script, so this case holds for every user.
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ShellOpen(FromUtf8(file)), ShellOpenResult::AccessDenied);
  EXPECT_FALSE(fs::exists(dir / "record"));
}

TEST_F(ShellOpenTest, RefusesWhatItCannotOpenWithoutStartingAnything) {
  // A working opener is in place, so a missing record proves the refusal came before any start.
  Opener(0);
  EXPECT_EQ(ShellOpen(FromUtf8((dir / "docs" / "missing.txt").string())), ShellOpenResult::FileNotFound);
  EXPECT_EQ(ShellOpen(FromUtf8((dir / "nofolder" / "x.txt").string())), ShellOpenResult::PathNotFound);
  EXPECT_EQ(ShellOpen(u"  "), ShellOpenResult::BadArguments);
  EXPECT_FALSE(fs::exists(dir / "record"));
}

}  // namespace
}  // namespace vxt
