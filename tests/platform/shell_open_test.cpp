#include "platform/shell_open.h"

#include "env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vxt {
namespace {

namespace fs = std::filesystem;

// A stand-in opener on PATH that records its working folder and arguments and ends with the given status.
class ExecuteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "docs");
    test::WriteFile(dir / "docs" / "-n 'a b'.txt", "x");
    const char* path = std::getenv("PATH");
    env.Set("PATH", (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  }
  void Opener(int status) {
    const fs::path script = dir / "bin" / "xdg-open";
    test::WriteFile(script, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + (dir / "record").string() +
                                "'\nexit " + std::to_string(status) + "\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Record() {
    for (int i = 0; i < 100 && !fs::exists(dir / "record"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return test::ReadFile(dir / "record");
  }
  test::ScratchDir dir;
  test::EnvGuard env;
};

TEST_F(ExecuteFileTest, HandsTheAbsolutePathAloneToTheOpenerInTheFilesFolder) {
  Opener(0);
  const fs::path docs = dir / "docs";
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  int rc = ExecuteFile(u"docs/-n 'a b'.txt", u"", 1);
  fs::current_path(old);
  EXPECT_EQ(rc, kExecOk);
  EXPECT_GT(rc, 32);
  EXPECT_EQ(Record(), docs.string() + "\n[" + (docs / "-n 'a b'.txt").string() + "]\n");
}

TEST_F(ExecuteFileTest, MapsTheOpenersFailures) {
  const std::string file = (dir / "docs" / "-n 'a b'.txt").string();
  Opener(3);
  EXPECT_EQ(ExecuteFile(FromUtf8(file)), kExecNoAssociation);
  Opener(2);
  EXPECT_EQ(ExecuteFile(FromUtf8(file)), kExecFileNotFound);
  fs::remove(dir / "bin" / "xdg-open");
  env.Set("PATH", (dir / "bin").string());
  EXPECT_EQ(ExecuteFile(FromUtf8(file)), kExecNoAssociation);
}

TEST_F(ExecuteFileTest, RefusesWhatItCannotOpenWithoutStartingAnything) {
  Opener(0);
  EXPECT_EQ(ExecuteFile(FromUtf8((dir / "docs" / "missing.txt").string())), kExecFileNotFound);
  EXPECT_EQ(ExecuteFile(FromUtf8((dir / "nofolder" / "x.txt").string())), kExecPathNotFound);
  EXPECT_EQ(ExecuteFile(FromUtf8((dir / "docs" / "-n 'a b'.txt").string()), u"--extra"), kExecBadArguments);
  EXPECT_EQ(ExecuteFile(u"  "), kExecBadArguments);
  EXPECT_FALSE(fs::exists(dir / "record"));
}

}  // namespace
}  // namespace vxt
