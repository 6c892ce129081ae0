/*
 * Checks that SingleInstanceGuard lets one holder at a time have a name, and that it refuses lock
 * files and folders it should not use. Guards are taken in this process and in forked children,
 * which report through a pipe once they are ready, so the parent never checks too early. SetUp
 * points XDG_RUNTIME_DIR at a scratch folder, which keeps the tests apart from a running program's
 * guard; tests of other folders change the environment before they create a guard.
 */
#include "platform/single_instance.h"

#include "support/env_guard.h"
#include "support/shared_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawnp below hands it on to the started
// program.
extern char** environ;

namespace vxt {
namespace {

namespace fs = std::filesystem;

// Serves as both the user id and the group id that the child takes on to act as another user.
constexpr unsigned kNobody = 65534;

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
  // Both guards live in one process, so the lock must tell them apart there too; a POSIX record
  // lock, owned by the process, would be granted twice.
  SingleInstanceGuard second;
  EXPECT_EQ(second.state(), SingleInstanceGuard::State::HeldElsewhere);
  SingleInstanceGuard otherName("SomethingElse");
  EXPECT_TRUE(otherName.Acquired());
  // Release gives the name up while the object still exists, so the third guard succeeds before
  // the first is destroyed.
  first.Release();
  SingleInstanceGuard third;
  EXPECT_TRUE(third.Acquired());
}

TEST_F(SingleInstanceTest, ALeftoverLockFileDoesNotBlock) {
  // The file's existence means nothing by itself; only a lock held on it blocks a start.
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
    // The byte goes out only after the guard was tried, so the parent's read doubles as the signal
    // that the lock is in place.
    char c = held.Acquired() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();  // killed by the parent without any clean-up
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  // The parent has closed its own write end, so a child that dies early gives end of file and a
  // failed assertion, not an endless wait.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(c, 'y');
  {
    // The inner block ends this guard before the child is killed, so it cannot disturb the last
    // check.
    SingleInstanceGuard whileHeld;
    EXPECT_EQ(whileHeld.state(), SingleInstanceGuard::State::HeldElsewhere);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // waitpid has returned, so the child is gone and its descriptors are closed; trying right after
  // the kill would race with that.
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
    // No file actions are given, so a lock descriptor without close-on-exec would live on in the
    // sleeper and keep the lock. A pid of 0 tells the parent that the guard or the start failed.
    if (!guard.Acquired() || ::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ) != 0) sleeper = 0;
    (void)!::write(report[1], &sleeper, sizeof sleeper);
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t sleeper = 0;
  // Reads exactly one pid and does not wait for end of file: the sleeper inherits the pipe's write
  // end and keeps it open for its 5 seconds.
  ASSERT_EQ(::read(report[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  ::close(report[0]);
  ::waitpid(holder, nullptr, 0);
  ASSERT_GT(sleeper, 0);
  // The holder is dead and reaped while the sleeper still runs, so only an inherited descriptor
  // could hold the lock now.
  SingleInstanceGuard next;
  EXPECT_TRUE(next.Acquired()) << "the started program inherited the lock";
  ::kill(sleeper, SIGKILL);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateFolderOfTheUsersServes) {
  env.Set("XDG_RUNTIME_DIR", std::nullopt);
  struct Case {
    const char* name;
    std::optional<std::string> cache, home;
    fs::path lockFile;
  };
  // The first case sets both variables and expects the cache path, so XDG_CACHE_HOME goes before
  // HOME. The second leaves the cache variable out and expects .cache below the home folder.
  const Case cases[] = {
      {"cache folder", (dir / "cache").string(), (dir / "home").string(),
       dir / "cache" / "vxt-bnf-tool" / "VexlarKeldaneCreator.lock"},
      {"home folder", std::nullopt, (dir / "home").string(),
       dir / "home" / ".cache" / "vxt-bnf-tool" / "VexlarKeldaneCreator.lock"},
  };
  for (const Case& c : cases) {
    env.Set("XDG_CACHE_HOME", c.cache);
    env.Set("HOME", c.home);
    EXPECT_EQ(SingleInstanceGuard::LockFileFor("VexlarKeldaneCreator"), c.lockFile.string()) << c.name;
    // Members of one declaration are constructed from left to right, so a takes the lock and b
    // finds it held.
    SingleInstanceGuard a, b;
    EXPECT_TRUE(a.Acquired()) << c.name << ": " << a.error();
    EXPECT_EQ(b.state(), SingleInstanceGuard::State::HeldElsewhere) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(c.lockFile.parent_path().c_str(), &st), 0) << c.name;
    // The mask also covers the set-id and sticky bits, so the mode must be 0700 exactly. Nothing
    // in the test makes this folder, so it exists only because the guard created it.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name << ": the folder is the user's alone";
  }
  // Without any home folder the temporary folder serves, one file per user.
  env.Set("XDG_CACHE_HOME", std::nullopt);
  env.Set("HOME", std::nullopt);
  env.Set("TMPDIR", dir.path().string());
  // The user id keeps users apart in a shared temporary folder: user 1000 gets
  // VexlarKeldaneCreator-1000.lock.
  EXPECT_EQ(SingleInstanceGuard::LockFileFor("VexlarKeldaneCreator"),
            (dir / ("VexlarKeldaneCreator-" + std::to_string(::getuid()) + ".lock")).string());
}

TEST_F(SingleInstanceTest, APrivateFolderThatOthersMayWriteIntoIsNotUsed) {
  env.Set("XDG_RUNTIME_DIR", std::nullopt);
  env.Set("XDG_CACHE_HOME", (dir / "cache").string());
  fs::create_directories(dir / "cache" / "vxt-bnf-tool");
  // Set explicitly because the umask would trim the mode at creation. The guard must refuse such a
  // folder, not tighten its mode and go on.
  fs::permissions(dir / "cache" / "vxt-bnf-tool", fs::perms(0777));
  SingleInstanceGuard guard;
  EXPECT_EQ(guard.state(), SingleInstanceGuard::State::Unavailable);
  EXPECT_EQ(guard.error(), "'" + (dir / "cache" / "vxt-bnf-tool").string() + "' is not a private folder of this user's");
}

// Another user who makes the guard file first in a folder open to all, and holds it, must not keep the program
// from starting: a file of another user's is no guard.
TEST_F(SingleInstanceTest, AGuardFileOfAnotherUserIsNotTaken) {
  const fs::path shared = dir / "shared";
  fs::create_directories(shared);
  // Anyone may create files here, but the sticky bit lets only a file's owner, the folder's owner
  // or root remove them, as in /tmp.
  fs::permissions(shared, fs::perms(01777));
  // The other user must be able to pass through the scratch folder to reach the shared one.
  fs::permissions(dir.path(), fs::perms(0755));
  env.Set("XDG_RUNTIME_DIR", shared.string());
  const std::string lockFile = (shared / "VexlarKeldaneCreator.lock").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {  // the other user: makes the file open to all and holds a lock on it
    char c = 'n';
    // The group has to change first: once the user id is given up, the process may no longer
    // change its group.
    if (::geteuid() == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
      const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
      // fchmod undoes the umask's effect on 0666, so the file's mode alone gives no reason to
      // refuse it.
      if (fd >= 0 && ::fchmod(fd, 0666) == 0 && ::flock(fd, LOCK_EX) == 0) c = 'y';
    }
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  // The child waits in pause, so it must be killed and reaped before the skip leaves the test.
  if (c != 'y') {
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    GTEST_SKIP() << "needs root: the other user, " << kNobody << ", holds the guard file, and this process cannot act "
                    "as that user";
  }
  {
    SingleInstanceGuard guard;
    // The file is locked, yet the answer must not be HeldElsewhere, which would claim that this
    // user's program already runs.
    EXPECT_EQ(guard.state(), SingleInstanceGuard::State::Unavailable);
    EXPECT_EQ(guard.error(), "'" + lockFile + "' is not a file of this user's");
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
}

TEST_F(SingleInstanceTest, ALinkPlantedUnderTheGuardsNameIsNotFollowed) {
  test::WriteFile(dir / "target", "keep");
  // The link leads to an existing file that could be opened, so only a refusal to follow links
  // gives this error, the system's text for ELOOP.
  fs::create_symlink(dir / "target", dir / "VexlarKeldaneCreator.lock");
  SingleInstanceGuard guard;
  EXPECT_EQ(guard.state(), SingleInstanceGuard::State::Unavailable);
  EXPECT_EQ(guard.error(), "cannot open '" + (dir / "VexlarKeldaneCreator.lock").string() +
                               "': Too many levels of symbolic links");
  EXPECT_EQ(test::ReadFile(dir / "target"), "keep");
}

// The guard follows no link at its name, the user's own neither: a link that another user planted, in a folder
// that others may write into or not, never makes the guard open or lock the file it names.
TEST_F(SingleInstanceTest, NoLinkAtTheGuardsNameIsFollowedInAnyFolder) {
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  fs::permissions(dir.path(), fs::perms(0755));
  test::WriteFile(dir / "target", "keep");
  int n = 0;
  for (const test::SharedFolderMode& m : test::kSharedFolderModes) {
    for (const bool otherUsers : {true, false}) {
      const std::string what = std::string(m.name) + (otherUsers ? ", another user's link" : ", the user's own link");
      // The counter gives each pair of folder mode and link owner a fresh folder, so no link or
      // lock is left from an earlier round.
      const fs::path shared = dir / ("shared" + std::to_string(n++)), lock = shared / "VexlarKeldaneCreator.lock";
      ASSERT_TRUE(test::MakeSharedFolder(shared, m)) << what;
      ASSERT_TRUE(test::MakeLink(dir / "target", lock, otherUsers)) << what;
      env.Set("XDG_RUNTIME_DIR", shared.string());
      SingleInstanceGuard guard;
      EXPECT_EQ(guard.state(), SingleInstanceGuard::State::Unavailable) << what;
      // The system's own protection of links in a sticky folder (fs.protected_symlinks) may refuse it first.
      const std::string refused = "cannot open '" + lock.string() + "': ";
      EXPECT_TRUE(guard.error() == refused + "Too many levels of symbolic links" ||
                  (m.mode == 01777 && otherUsers && guard.error() == refused + "Permission denied"))
          << what << ": " << guard.error();
      EXPECT_EQ(test::ReadFile(dir / "target"), "keep") << what;
      // The link must still be there: the guard may not remove or replace it to get its name.
      EXPECT_TRUE(fs::is_symlink(lock)) << what;
    }
  }
}

// The name becomes part of the lock file's path, so "../escape" would put escape.lock next to the
// scratch folder.
TEST_F(SingleInstanceTest, ANameThatCouldLeaveTheFolderIsRefused) {
  SingleInstanceGuard g("../escape");
  EXPECT_EQ(g.state(), SingleInstanceGuard::State::Unavailable);
  EXPECT_EQ(g.error(), "invalid guard name \"../escape\"");
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.lock"));
}

}  // namespace
}  // namespace vxt
