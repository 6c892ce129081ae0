// What the file layer promises when files are shared with other users or a write is cut short: a symbolic link
// that another user may have planted is not written through; the temporary file of an atomic write fits the
// file system's name limit, goes when the program is interrupted, and is cleared away by the next write after a
// kill; the write test of a folder touches nothing that was there.
#include "platform/files.h"

#include "common/errors.h"
#include "common/quoted_text.h"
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

/// A folder of its own for each case: its owner and mode, the links in it and their owners.
struct LinkCase {
  const char* name;
  mode_t folderMode;
  bool folderOfAnotherUser;
  bool linkOfAnotherUser;
  bool writtenThrough;
};

// The rule of the system's protected links: a link in a folder that every user may write into, with the sticky
// bit, is followed only when it belongs to the user who follows it or to the folder's owner.
TEST(LinkPolicyTest, ALinkThatAnotherUserMayHavePlantedIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root";
  const LinkCase cases[] = {
      {"own link, own folder", 0700, false, false, true},
      {"own link, shared sticky folder", 01777, false, false, true},
      {"another user's link, folder not shared", 0755, false, true, true},
      {"another user's link, shared folder without sticky bit", 0777, false, true, true},
      {"another user's link, shared sticky folder", 01777, false, true, false},
      {"link of the folder's owner, shared sticky folder", 01777, true, true, true},
  };
  for (const LinkCase& c : cases) {
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path shared = dir / "shared", target = dir / "victim.txt", link = shared / "P24TEST1.bnf";
    fs::create_directories(shared);
    WriteFile(target, "victim's file\n");
    fs::create_symlink(target, link);
    if (c.linkOfAnotherUser) {
      ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    }
    if (c.folderOfAnotherUser) {
      ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);

    const std::string error = ErrorOf([&] { WriteFileAtomically(link, "new\r\n"); });
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(Entries(shared), std::vector<std::string>{"P24TEST1.bnf"}) << c.name << ": a temporary was left";
    if (c.writtenThrough) {
      EXPECT_EQ(error, "") << c.name;
      EXPECT_EQ(ReadFile(target), "new\r\n") << c.name;
    } else {
      EXPECT_EQ(error, "'" + link.string() + "' is a symbolic link owned by another user: not written") << c.name;
      EXPECT_EQ(ReadFile(target), "victim's file\n") << c.name;
    }
  }
}

TEST(LinkPolicyTest, EveryLinkOfAChainIsJudged) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root";
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  const fs::path shared = dir / "shared", mine = dir / "mine";
  fs::create_directories(shared);
  fs::create_directories(mine);
  WriteFile(dir / "victim.txt", "victim's file\n");
  fs::create_symlink(dir / "victim.txt", shared / "planted");
  ASSERT_EQ(::lchown((shared / "planted").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_symlink(shared / "planted", mine / "P24TEST1.bnf");  // the user's own link leads to the planted one
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(mine / "P24TEST1.bnf", "new"); }),
            "'" + (mine / "P24TEST1.bnf").string() + "' is a symbolic link owned by another user: not written");
  EXPECT_EQ(ReadFile(dir / "victim.txt"), "victim's file\n");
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
