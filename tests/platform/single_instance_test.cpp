#include "platform/single_instance.h"

#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxt {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { env.Set("XDG_RUNTIME_DIR", dir.path().string()); }
  test::ScratchDir dir;
  test::EnvGuard env;
};

TEST_F(SingleInstanceTest, ASecondStartIsDetectedWhileTheFirstRuns) {
  SingleInstanceGuard first;
  ASSERT_TRUE(first.Acquired()) << first.error();
  EXPECT_EQ(first.lockFile(), (dir / "VexlarKeldaneCreator.lock").string());
  SingleInstanceGuard second;
  EXPECT_EQ(second.state(), SingleInstanceGuard::State::HeldElsewhere);
  SingleInstanceGuard otherName("SomethingElse");
  EXPECT_TRUE(otherName.Acquired());
  first.Release();
  SingleInstanceGuard third;
  EXPECT_TRUE(third.Acquired());
}

TEST_F(SingleInstanceTest, ALeftoverLockFileDoesNotBlock) {
  test::WriteFile(dir / "VexlarKeldaneCreator.lock", "");
  SingleInstanceGuard guard;
  EXPECT_TRUE(guard.Acquired()) << guard.error();
}

TEST_F(SingleInstanceTest, AKilledHolderDoesNotBlockANewStart) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstanceGuard held;
    char c = held.Acquired() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();  // killed by the parent without any clean-up
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(c, 'y');
  {
    SingleInstanceGuard whileHeld;
    EXPECT_EQ(whileHeld.state(), SingleInstanceGuard::State::HeldElsewhere);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  SingleInstanceGuard after;
  EXPECT_TRUE(after.Acquired()) << after.error();
}

TEST_F(SingleInstanceTest, AProgramStartedByACrashedHolderDoesNotKeepTheGuard) {
  // The holder starts a long-running program (as opening a file in an editor does) and dies without clean-up.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    SingleInstanceGuard guard;
    pid_t sleeper = 0;
    char sleep[] = "sleep", secs[] = "5";
    char* argv[] = {sleep, secs, nullptr};
    if (!guard.Acquired() || ::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ) != 0) sleeper = 0;
    (void)!::write(report[1], &sleeper, sizeof sleeper);
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t sleeper = 0;
  ASSERT_EQ(::read(report[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  ::close(report[0]);
  ::waitpid(holder, nullptr, 0);
  ASSERT_GT(sleeper, 0);
  SingleInstanceGuard next;
  EXPECT_TRUE(next.Acquired()) << "the started program inherited the lock";
  ::kill(sleeper, SIGKILL);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheTemporaryFolderServesPerUser) {
  env.Set("XDG_RUNTIME_DIR", std::nullopt);
  env.Set("TMPDIR", dir.path().string());
  EXPECT_EQ(SingleInstanceGuard::LockFileFor("VexlarKeldaneCreator"),
            (dir / ("VexlarKeldaneCreator-" + std::to_string(::getuid()) + ".lock")).string());
  SingleInstanceGuard a, b;
  EXPECT_TRUE(a.Acquired()) << a.error();
  EXPECT_EQ(b.state(), SingleInstanceGuard::State::HeldElsewhere);
}

TEST_F(SingleInstanceTest, ANameThatCouldLeaveTheFolderIsRefused) {
  SingleInstanceGuard g("../escape");
  EXPECT_EQ(g.state(), SingleInstanceGuard::State::Unavailable);
  EXPECT_EQ(g.error(), "invalid guard name \"../escape\"");
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.lock"));
}

}  // namespace
}  // namespace vxt
