// What the file layer promises when files are shared with other users or a write is cut short: a symbolic link
// that another user may have planted is not written through; the temporary file of an atomic write fits the
// file system's name limit, goes when the program is interrupted, and is cleared away by the next write after a
// kill; the write test of a folder touches nothing that was there.
#include "platform/files.h"

#include "common/errors.h"
#include "common/quoted_text.h"
#include "support/shared_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// The message of the FileError that write throws; empty when it throws none.
std::string ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const FileError& e) {
    return e.what();
  }
  return {};
}

// ------------------------------------------------------------------------------------------ links

/// The message of a link that is not written through.
std::string ForeignLink(const fs::path& path) {
  return "'" + path.string() + "' is a symbolic link owned by another user: not written";
}

/// A scratch folder that the other user may enter, with the victim's file in it.
struct LinkScene {
  ScratchDir dir;
  fs::path target = dir / "victim.txt";
  LinkScene() {
    fs::permissions(dir.path(), fs::perms(0755));
    WriteFile(target, "victim's file\n");
  }
};

// A link in a folder that others than its owner may write into, with the sticky bit or without, is written
// through only when it is the user's own: another user may have planted it there. In a folder that its owner
// alone writes into, every link is followed.
TEST(LinkPolicyTest, ALinkOfAnotherUserInAFolderThatOthersMayWriteIsNotWrittenThrough) {
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  for (const test::SharedFolderMode& m : test::kSharedFolderModes) {
    for (const bool otherUsers : {true, false}) {
      const std::string what = std::string(m.name) + (otherUsers ? ", another user's link" : ", the user's own link");
      LinkScene scene;
      const fs::path shared = scene.dir / "shared", link = shared / "P24TEST1.bnf";
      ASSERT_TRUE(test::MakeSharedFolder(shared, m)) << what;
      ASSERT_TRUE(test::MakeLink(scene.target, link, otherUsers)) << what;

      const std::string error = ErrorOf([&] { WriteFileAtomically(link, "new\r\n"); });
      EXPECT_TRUE(fs::is_symlink(link)) << what;
      EXPECT_EQ(Entries(shared), std::vector<std::string>{"P24TEST1.bnf"}) << what << ": a temporary was left";
      if (otherUsers && m.othersMayWrite) {
        EXPECT_EQ(error, ForeignLink(link)) << what;
        EXPECT_EQ(ReadFile(scene.target), "victim's file\n") << what;
      } else {
        EXPECT_EQ(error, "") << what;
        EXPECT_EQ(ReadFile(scene.target), "new\r\n") << what;
      }
    }
  }
}

// The owner of a folder that others may write into is one of those others to the user: its links are not
// followed either, in a world-writable folder with the sticky bit as in one that a group shares.
TEST(LinkPolicyTest, ALinkOfTheFoldersOwnerIsNotWrittenThroughWhereOthersMayWrite) {
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  for (const mode_t mode : {mode_t{01777}, mode_t{02775}}) {
    LinkScene scene;
    const fs::path shared = scene.dir / "shared", link = shared / "P24TEST1.bnf";
    fs::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
    ASSERT_TRUE(test::MakeLink(scene.target, link, true));
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(link, "new"); }), ForeignLink(link)) << std::oct << mode;
    EXPECT_EQ(ReadFile(scene.target), "victim's file\n") << std::oct << mode;
  }
}

// Each link of a chain is judged in its own folder: the user's own link that leads to a planted one, and a
// planted link on the way to the file's folder, are refused as the planted link at the file's name is.
TEST(LinkPolicyTest, EveryLinkOfAChainIsJudged) {
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  for (const test::SharedFolderMode& m : test::kSharedFolderModes) {
    if (!m.othersMayWrite) continue;
    LinkScene scene;
    const fs::path shared = scene.dir / "shared", mine = scene.dir / "mine";
    ASSERT_TRUE(test::MakeSharedFolder(shared, m)) << m.name;
    fs::create_directories(mine);
    ASSERT_TRUE(test::MakeLink(scene.target, shared / "planted", true)) << m.name;
    fs::create_symlink(shared / "planted", mine / "P24TEST1.bnf");  // the user's own link leads to the planted one
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(mine / "P24TEST1.bnf", "new"); }), ForeignLink(mine / "P24TEST1.bnf"))
        << m.name;
    // A planted link to a folder of the user's, on the way to the file: the file would land in that folder.
    ASSERT_TRUE(test::MakeLink(mine, shared / "out", true)) << m.name;
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(shared / "out" / "P24TEST2.bnf", "new"); }),
              ForeignLink(shared / "out" / "P24TEST2.bnf"))
        << m.name;
    EXPECT_FALSE(fs::exists(mine / "P24TEST2.bnf")) << m.name;
    EXPECT_EQ(ReadFile(scene.target), "victim's file\n") << m.name;
  }
}

// The user's own links are followed wherever they lie and whatever they lead through, ".." after a link
// included, which goes up from the folder the link named.
TEST(LinkPolicyTest, TheUsersOwnLinksAreFollowedAllTheWay) {
  LinkScene scene;
  const fs::path deep = scene.dir / "a" / "b", out = scene.dir / "out";
  fs::create_directories(deep);
  fs::create_directories(out);
  fs::create_symlink(deep, scene.dir / "to-b");                              // a folder link
  fs::create_symlink(fs::path("..") / ".." / "out" / "P.bnf", deep / "P.bnf");  // relative, through ".."
  fs::create_symlink(scene.dir / "to-b" / "P.bnf", scene.dir / "P.bnf");     // a chain
  WriteFile(out / "P.bnf", "old");
  WriteFileAtomically(scene.dir / "P.bnf", "new");
  EXPECT_EQ(ReadFile(out / "P.bnf"), "new");
  WriteFileAtomically(scene.dir / "to-b" / ".." / "b" / "P.bnf", "newer");
  EXPECT_EQ(ReadFile(out / "P.bnf"), "newer");
  EXPECT_TRUE(fs::is_symlink(scene.dir / "P.bnf"));
  EXPECT_TRUE(fs::is_symlink(deep / "P.bnf"));
  EXPECT_EQ(Entries(out), std::vector<std::string>{"P.bnf"});
}

TEST(LinkPolicyTest, ALoopOfLinksIsToldAsSuch) {
  ScratchDir dir;
  fs::create_symlink(dir / "b", dir / "a");
  fs::create_symlink(dir / "a", dir / "b");
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(dir / "a", "x"); }),
            "cannot create '" + (dir / "a").string() + "': Too many levels of symbolic links");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// ------------------------------------------------------------------------------------------ temporaries

TEST(TemporaryFileTest, AnyNameThatFitsTheFileSystemCanBeWritten) {
  ScratchDir dir;
  for (size_t length : {200u, 238u, 250u, 255u}) {
    const std::string name = "P" + std::string(length - 5, 'A') + ".bnf";
    WriteFileAtomically(dir / name, "x");
    EXPECT_EQ(ReadFile(dir / name), "x") << length;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{name}) << length;
    fs::remove(dir / name);
  }
  const std::string tooLong = "P" + std::string(251, 'A') + ".bnf";
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(dir / tooLong, "x"); }),
            "cannot create " + QuotedText((dir / tooLong).string()) + ": File name too long");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

/// A process id that no process has: of a child that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(TemporaryFileTest, AWriteClearsAwayTheTemporariesThatEndedWritersOfItsFileLeft) {
  ScratchDir dir;
  const std::string gone = std::to_string(EndedProcess()), alive = std::to_string(::getppid());
  WriteFile(dir / "P24TEST1.bnf", "old");
  // Of this file by an ended writer (removed); of another file, of a writer that still runs, and names of
  // another form (kept).
  for (const std::string& name : std::vector<std::string>{".P24TEST1.bnf." + gone + ".0.tmp", ".P24TEST1.bnf." + gone + ".17.tmp",
                                  ".P24TEST2.bnf." + gone + ".0.tmp", ".P24TEST1.bnf." + alive + ".3.tmp",
                                  ".P24TEST1.bnf.x.3.tmp", "P24TEST1.bnf." + gone + ".0.tmp"})
    WriteFile(dir / name, "left over");
  fs::create_directories(dir / (".P24TEST1.bnf." + gone + ".1.tmp"));  // not a file
  WriteFileAtomically(dir / "P24TEST1.bnf", "new");
  std::vector<std::string> kept{".P24TEST1.bnf." + gone + ".1.tmp", ".P24TEST1.bnf." + alive + ".3.tmp",
                                ".P24TEST1.bnf.x.3.tmp", ".P24TEST2.bnf." + gone + ".0.tmp", "P24TEST1.bnf",
                                "P24TEST1.bnf." + gone + ".0.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries(dir.path()), kept);
  EXPECT_EQ(ReadFile(dir / "P24TEST1.bnf"), "new");
}

/// Runs a write of size bytes over path in a child process and sends it sig as soon as its temporary file
/// appears; the child's wait status, or nothing when the write was done before the signal could be sent.
std::optional<int> InterruptedWrite(const fs::path& path, size_t size, int sig, bool ignored) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, path.parent_path().c_str(), IN_CREATE) < 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(sig, ignored ? SIG_IGN : SIG_DFL);  // as a program started in the foreground has it
    try {
      WriteFileAtomically(path, std::string(size, 'n'));
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  alignas(inotify_event) char events[4096];
  bool sent = false;
  while (!sent) {
    const ssize_t n = ::read(watch, events, sizeof events);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && std::string(e->name).find(".tmp") != std::string::npos) {
        ::kill(child, sig);
        sent = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  ::close(watch);
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(TemporaryFileTest, AnInterruptedWriteRemovesItsTemporaryAndKeepsTheOldFile) {
  for (int sig : {SIGINT, SIGTERM}) {
    ScratchDir dir;
    const fs::path file = dir / "P24TEST1.bnf";
    WriteFile(file, "old");
    std::optional<int> status;
    // The signal must come while the file is written: a larger file gives it more time, should it be late.
    for (size_t size : {size_t{64} << 20, size_t{256} << 20}) {
      status = InterruptedWrite(file, size, sig, false);
      if (!status || WIFSIGNALED(*status) || ReadFile(file) == "old") break;
      WriteFile(file, "old");
    }
    ASSERT_TRUE(status) << "no inotify here";
    ASSERT_TRUE(WIFSIGNALED(*status)) << strsignal(sig) << ": the write ended before the signal came";
    EXPECT_EQ(WTERMSIG(*status), sig) << "the signal still ends the program";
    EXPECT_EQ(ReadFile(file), "old") << strsignal(sig);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P24TEST1.bnf"}) << strsignal(sig);
  }
}

TEST(TemporaryFileTest, TheTemporaryOfAKilledWriteGoesWithTheNextWrite) {
  for (const std::string& name : std::vector<std::string>{"P24TEST1.bnf", "P" + std::string(250, 'L') + ".bnf"}) {
    ScratchDir dir;
    const fs::path file = dir / name;
    WriteFile(file, "old");
    const std::optional<int> status = InterruptedWrite(file, size_t{64} << 20, SIGKILL, false);
    ASSERT_TRUE(status) << "no inotify here";
    if (!WIFSIGNALED(*status)) continue;  // the write was done before the kill: nothing was left
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(Entries(dir.path()).size(), 2u) << "a kill leaves the temporary";
    WriteFileAtomically(file, "new");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{name}) << name.size();
    EXPECT_EQ(ReadFile(file), "new");
  }
}

TEST(TemporaryFileTest, AnIgnoredSignalStaysIgnored) {
  ScratchDir dir;
  const fs::path file = dir / "P24TEST1.bnf";
  WriteFile(file, "old");
  const std::optional<int> status = InterruptedWrite(file, size_t{16} << 20, SIGTERM, true);
  ASSERT_TRUE(status) << "no inotify here";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(ReadFile(file).size(), size_t{16} << 20);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P24TEST1.bnf"});
}

// ------------------------------------------------------------------------------------------ the write test

TEST(ProbeTest, MakesAFileOfItsOwnAndRemovesOnlyThat) {
  ScratchDir dir;
  WriteFile(dir / "_____test.txt", "the user's own file");
  // Links at every name the test may pick, dangling: were one followed, the file it names would appear.
  const std::string prefix = "_____test." + std::to_string(::getpid()) + ".";
  for (int n = 0; n < 20; ++n)
    fs::create_symlink(dir / ("made-" + std::to_string(n)), dir / (prefix + std::to_string(n) + ".txt"));
  fs::create_directories(dir / "folder");
  EXPECT_TRUE(ProbeWithTestFile(dir / "folder", u"_____test", "test accessibility\r\n"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  const std::vector<std::string> before = Entries(dir.path());
  EXPECT_TRUE(ProbeWithTestFile(dir.path(), u"_____test", "test accessibility\r\n"));
  EXPECT_EQ(Entries(dir.path()), before) << "a file was made through a link, or one was removed";
  EXPECT_EQ(ReadFile(dir / "_____test.txt"), "the user's own file");
}

TEST(ProbeTest, AFolderThatTakesNoFileFailsTheTest) {
  ScratchDir dir;
  EXPECT_FALSE(ProbeWithTestFile(dir / "absent", u"_____test", "x"));
  WriteFile(dir / "file", "x");
  EXPECT_FALSE(ProbeWithTestFile(dir / "file", u"_____test", "x"));
  if (fs::exists("/proc/self")) {
    EXPECT_FALSE(ProbeWithTestFile("/proc/self", u"_____test", "x"));
  }
}

}  // namespace
}  // namespace vxt
