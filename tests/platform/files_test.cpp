// The file layer: only regular files are read, a whole write replaces a file, an atomic write either
// replaces it completely or leaves it as it was, and the folders the system names.
#include "platform/files.h"

#include "common/errors.h"
#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

/// Names of the entries of a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  // The iterator leaves out "." and "..", but not other names that begin with a dot, so a
  // temporary file left under such a name would show in the lists the tests compare.
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Folder iteration has no specified order; without the sort, comparing with a literal list would
  // depend on the file system.
  std::sort(names.begin(), names.end());
  return names;
}

/// Every byte a source hands out, block after block.
std::string Drain(ByteSource& source) {
  std::string bytes;
  // An empty block means the end. Each block is appended before the next is asked for, so its view
  // need not stay valid across calls.
  for (std::string_view block = source.NextBlock(); !block.empty(); block = source.NextBlock()) bytes += block;
  return bytes;
}

/// The permission bits of a file.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  // EXPECT rather than ASSERT, which cannot stand in a function that returns a value; after a
  // failed stat the zeroed structure yields mode 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // st_mode also carries the file type; 07777 keeps the permission bits with set-user, set-group
  // and sticky.
  return st.st_mode & 07777;
}

/// Sets the process's umask for one test.
class UmaskGuard {
 public:
  // umask() hands back the previous mask as it sets the new one, so one call both changes and
  // saves it. The mask belongs to the whole process, hence the restore in the destructor.
  explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old_); }
  UmaskGuard(const UmaskGuard&) = delete;
  UmaskGuard& operator=(const UmaskGuard&) = delete;

 private:
  mode_t old_;
};

/// Lets no file grow beyond limit bytes while it lives (a write past it fails as on a full disk).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with EFBIG, which the code under test can report.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    // Only the soft limit drops. An unprivileged process may raise it again up to the hard limit,
    // so the destructor can restore it; a lowered hard limit could not be undone.
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  // The limit goes back before the signal handler, so at no moment is the small limit in force
  // with the old handler back in place.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit saved_ {};
  void (*oldHandler_)(int) = nullptr;
};

// ------------------------------------------------------------------------------------------- reading

struct Reader {
  const char* name;
  // Results are dropped, as only a throw matters. For OpenFileBytes the refusal therefore has to
  // come on opening, since no block is asked for.
  std::function<void(const fs::path&)> read;
};

const Reader kReaders[] = {
    {"ReadFileBytes", [](const fs::path& p) { ReadFileBytes(p); }},
    {"OpenFileBytes", [](const fs::path& p) { OpenFileBytes(p); }},
};

/// Reads path with each reader and expects the FileError message.
void ExpectRefused(const fs::path& path, const std::string& message) {
  for (const Reader& r : kReaders) {
    try {
      r.read(path);
      // ADD_FAILURE does not return, unlike FAIL, so the next reader is still tried.
      ADD_FAILURE() << r.name << " read " << path;
    } catch (const FileError& e) {
      // The whole text is compared, so both readers must word a refusal alike. An exception of
      // another type is not caught here and fails the test by itself.
      EXPECT_EQ(std::string(e.what()), message) << r.name;
      EXPECT_EQ(e.path(), path.string()) << r.name;
    }
  }
}

// A pipe that nobody writes into would make a reader wait for ever, and /dev/zero never ends: both are
// refused at once, as folders and devices are.
TEST(ReadingFilesTest, OnlyRegularFilesAreRead) {
  ScratchDir dir;
  const fs::path fifo = dir / "datasheet.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused(fifo, "cannot read '" + fifo.string() + "': it is not a regular file");
  ExpectRefused("/dev/zero", "cannot read '/dev/zero': it is not a regular file");
  ExpectRefused("/dev/null", "cannot read '/dev/null': it is not a regular file");
  ExpectRefused(dir.path(), "cannot read '" + dir.path().string() + "': it is a folder");
  // An absent path has another wording, "cannot open", followed by the system's text for ENOENT.
  ExpectRefused(dir / "absent.txt", "cannot open '" + (dir / "absent.txt").string() + "': No such file or directory");
}

TEST(ReadingFilesTest, ReadsEveryByteAcrossBlocksAndAgainAfterRewind) {
  ScratchDir dir;
  // Larger than a block, with NUL, CR and bytes above 127 in it.
  std::string bytes;
  // 7 and 256 share no factor, so each run of 256 steps takes in every byte value once: 0, 7, 14
  // and so on to 252 at i = 36, then 259 % 256 = 3.
  for (int i = 0; bytes.size() < 700'000; ++i) bytes += static_cast<char>(i * 7 % 256);
  WriteFile(dir / "big.bin", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "big.bin"), bytes);
  const auto source = OpenFileBytes(dir / "big.bin");
  EXPECT_EQ(Drain(*source), bytes);
  source->Rewind();
  EXPECT_EQ(Drain(*source), bytes);
  WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(ReadFileBytes(dir / "empty.txt"), "");
}

// A small file (one block) is read again after a rewind as well, whether the first reading ended or not, as often as
// the reader wants; so is an empty one.
TEST(ReadingFilesTest, ASmallFileIsReadAgainAfterEveryRewind) {
  ScratchDir dir;
  // The length 13 (5 + 2 + 4 + 1 + 1) keeps the NUL and the byte after it, where a plain literal
  // would stop.
  for (const std::string& bytes : {std::string("small\r\nfile\0\xFF", 13), std::string("x"), std::string()}) {
    WriteFile(dir / "small.txt", bytes);
    const auto source = OpenFileBytes(dir / "small.txt");
    EXPECT_EQ(Drain(*source), bytes);
    EXPECT_TRUE(source->NextBlock().empty()) << "the end stays the end";
    for (int again = 0; again < 3; ++again) {
      source->Rewind();
      EXPECT_EQ(Drain(*source), bytes) << again;
    }
    // The single NextBlock call below must return the whole content, so the rewind after it comes
    // with the end not yet reported. For the empty string that call is itself the end.
    source->Rewind();
    EXPECT_EQ(std::string(source->NextBlock()), bytes);  // a rewind before the end was seen
    source->Rewind();
    EXPECT_EQ(Drain(*source), bytes);
  }
}

// ------------------------------------------------------------------------------------------- writing

TEST(WriteFileBytesTest, CreatesOrReplacesTheWholeFile) {
  ScratchDir dir;
  WriteFileBytes(dir / "a.txt", std::string("one\0two\r\n", 9));
  EXPECT_EQ(ReadFile(dir / "a.txt"), std::string("one\0two\r\n", 9));
  // 1000 bytes are replaced by 2, so a write that did not cut the file down would leave 998 old
  // ones.
  WriteFile(dir / "b.txt", std::string(1000, 'x'));
  WriteFileBytes(dir / "b.txt", "ab");
  EXPECT_EQ(ReadFile(dir / "b.txt"), "ab");
  WriteFileBytes(dir / "c.txt", "");
  EXPECT_TRUE(fs::is_regular_file(dir / "c.txt"));
  EXPECT_EQ(ReadFile(dir / "c.txt"), "");
}

TEST(WriteFileBytesTest, AMissingFolderIsAnErrorNamingTheFile) {
  ScratchDir dir;
  const fs::path p = dir / "nosuch" / "out.txt";
  try {
    WriteFileBytes(p, "a");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot create '" + p.string() + "': No such file or directory");
  }
  // The write must not create the parent folder on its way to the error.
  EXPECT_FALSE(fs::exists(dir / "nosuch"));
}

TEST(WriteFileAtomicallyTest, ReplacesTheFileAndLeavesNoTemporary) {
  ScratchDir dir;
  // The old content is longer than the new, so writing over it in place would leave a tail behind.
  WriteFile(dir / "out.bnf", "old content that is longer\r\n");
  WriteFileAtomically(dir / "out.bnf", "new\r\n\xFF\r\n");
  EXPECT_EQ(ReadFile(dir / "out.bnf"), "new\r\n\xFF\r\n");
  WriteFileAtomically(dir / "new.bnf", "");
  EXPECT_EQ(ReadFile(dir / "new.bnf"), "");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"new.bnf", "out.bnf"}));
}

TEST(WriteFileAtomicallyTest, AReplacedFileKeepsItsPermissions) {
  ScratchDir dir;
  // A fixed mask makes the result independent of the caller's. Under 022 a file created with 0666
  // would get 0644, which is none of the modes below, so a lost mode cannot pass by chance.
  UmaskGuard mask(022);
  for (unsigned mode : {0600u, 0640u, 0444u, 0755u}) {
    const fs::path p = dir / "out.bnf";
    WriteFile(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    WriteFileAtomically(p, "new");
    EXPECT_EQ(ReadFile(p), "new");
    EXPECT_EQ(Mode(p), mode) << std::oct << mode;
    // Each round starts without the file: an ordinary user could not open the 0444 one for writing
    // in the next round.
    fs::remove(p);
  }
}

TEST(WriteFileAtomicallyTest, ANewFileGetsTheModeLessTheUmask) {
  ScratchDir dir;
  // 0666 less 027 is 0640: the group loses its write bit and others lose everything.
  UmaskGuard mask(027);
  WriteFileAtomically(dir / "default.bnf", "x");
  EXPECT_EQ(Mode(dir / "default.bnf"), 0640u);
  // 0600 has no group or other bits, so the mask takes nothing from it.
  WriteFileAtomically(dir / "private.reg", "x", 0600);
  EXPECT_EQ(Mode(dir / "private.reg"), 0600u);
}

TEST(WriteFileAtomicallyTest, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  ScratchDir dir;
  fs::create_directories(dir / "real");
  WriteFile(dir / "real" / "out.bnf", "old");
  fs::create_symlink(dir / "real" / "out.bnf", dir / "link.bnf");
  WriteFileAtomically(dir / "link.bnf", "new");
  // Renaming a new file over the link itself would turn it into a regular file and leave the old
  // content in "real".
  EXPECT_TRUE(fs::is_symlink(dir / "link.bnf"));
  EXPECT_EQ(ReadFile(dir / "real" / "out.bnf"), "new");
  EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"out.bnf"});
}

TEST(WriteFileAtomicallyTest, AMissingFolderIsAnErrorAndCreatesNothing) {
  ScratchDir dir;
  const fs::path p = dir / "nosuch" / "out.bnf";
  try {
    WriteFileAtomically(p, "a");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot create '" + p.string() + "': No such file or directory");
  }
  EXPECT_FALSE(fs::exists(dir / "nosuch"));
}

TEST(WriteFileAtomicallyTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  ScratchDir dir;
  const fs::path p = dir / "out.bnf";
  WriteFile(p, "old file\r\n");
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  bool threw = false;
  {
    // The old file has 10 bytes and fits within 16, the 4096 new ones do not. The limit covers the
    // whole process, so its scope holds just the write and its handler.
    FileSizeLimit limit(16);
    try {
      WriteFileAtomically(p, std::string(4096, 'n'));
    } catch (const FileError& e) {
      threw = true;
      // The message names the target the caller gave, not a temporary file; the ending is the
      // system's text for EFBIG.
      EXPECT_EQ(std::string(e.what()), "cannot write '" + p.string() + "': File too large");
    }
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadFile(p), "old file\r\n");
  EXPECT_EQ(Mode(p), 0640u);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.bnf"});
}

/// Bytes handed out in the blocks given; after the last one, the error given, if any, instead of the end.
class BlocksOf : public ByteSource {
 public:
  // The object owns the blocks, and NextBlock returns views into them, which hold as long as the
  // object lives. A block given as an empty string would read as the end.
  explicit BlocksOf(std::vector<std::string> blocks, std::string error = {})
      : blocks_(std::move(blocks)), error_(std::move(error)) {}
  std::string_view NextBlock() override {
    if (next_ < blocks_.size()) return blocks_[next_++];
    // next_ stays at the end here, so further calls throw again until Rewind.
    if (!error_.empty()) throw std::runtime_error(error_);
    return {};
  }
  void Rewind() override { next_ = 0; }

 private:
  std::vector<std::string> blocks_;
  std::string error_;
  size_t next_ = 0;
};

TEST(WriteFileAtomicallyTest, BlocksOfASourceAreWrittenInOrder) {
  ScratchDir dir;
  WriteFile(dir / "out.bnf", "old content that is longer than the new one\r\n");
  // The blocks differ widely in size, from 2 bytes to 70002, and the last holds a byte that is not
  // UTF-8; all must arrive unchanged.
  BlocksOf source({"** BITNAMES **\r\n", "\r\n", std::string(70000, 'x') + "\r\n", "\xFF\r\n"});
  WriteFileAtomically(dir / "out.bnf", source);
  EXPECT_EQ(ReadFile(dir / "out.bnf"), "** BITNAMES **\r\n\r\n" + std::string(70000, 'x') + "\r\n\xFF\r\n");
  BlocksOf none({});
  WriteFileAtomically(dir / "empty.bnf", none);
  EXPECT_EQ(ReadFile(dir / "empty.bnf"), "");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"empty.bnf", "out.bnf"}));
}

TEST(WriteFileAtomicallyTest, ASourceThatFailsHalfWayKeepsTheOldFileAndLeavesNoTemporary) {
  ScratchDir dir;
  const fs::path p = dir / "out.bnf";
  WriteFile(p, "old file\r\n");
  // The error comes after 16 + 70000 bytes have been handed out, when writing may well have begun.
  BlocksOf source({"** BITNAMES **\r\n", std::string(70000, 'x')}, "out of memory");
  try {
    WriteFileAtomically(p, source);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The source's own exception must come through with its text, not reworded as a failure to
    // write the file.
    EXPECT_EQ(std::string(e.what()), "out of memory");
  }
  EXPECT_EQ(ReadFile(p), "old file\r\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.bnf"});
}

TEST(WriteFileAtomicallyTest, AFailedRenameKeepsTheTargetAndLeavesNoTemporary) {
  // A folder with content stands where the file should go: nothing can be renamed over it.
  ScratchDir dir;
  fs::create_directories(dir / "out.bnf");
  WriteFile(dir / "out.bnf" / "keep.txt", "keep");
  try {
    WriteFileAtomically(dir / "out.bnf", "a");
    FAIL() << "no error";
  } catch (const FileError& e) {
    // rfind with position 0 tests for a prefix. The system's reason after the colon is left open,
    // as it can differ between systems.
    EXPECT_EQ(std::string(e.what()).rfind("cannot replace '" + (dir / "out.bnf").string() + "': ", 0), 0u) << e.what();
  }
  EXPECT_EQ(ReadFile(dir / "out.bnf" / "keep.txt"), "keep");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.bnf"});
}

TEST(WriteFileAtomicallyTest, AFileOfAReadOnlyFileSystemStaysIntact) {
  // Its folder takes no temporary file, even for the superuser.
  const fs::path p = "/proc/version";
  if (!fs::exists(p)) GTEST_SKIP() << "no /proc";
  const std::string before = ReadFile(p);
  EXPECT_THROW(WriteFileAtomically(p, "overwritten"), FileError);
  EXPECT_EQ(ReadFile(p), before);
}

// ------------------------------------------------------------------------------------ paths and folders

TEST(PathsTest, TextAndPathRoundTripThroughUtf8) {
  const u16 text = u"/tmp/caf\u00E9 \u20AC/P24FJ.bnf";
  // U+00E9 becomes the two bytes C3 A9 and U+20AC the three bytes E2 82 AC.
  EXPECT_EQ(ToPath(text).string(), "/tmp/caf\xC3\xA9 \xE2\x82\xAC/P24FJ.bnf");
  EXPECT_EQ(FromPath(ToPath(text)), text);
  EXPECT_EQ(PathText(ToPath(text)), "/tmp/caf\xC3\xA9 \xE2\x82\xAC/P24FJ.bnf");
}

TEST(PathsTest, ExistenceOfFilesAndFolders) {
  ScratchDir dir;
  WriteFile(dir / "file.txt", "x");
  fs::create_symlink(dir / "gone.txt", dir / "dangling");
  EXPECT_TRUE(FileExists(dir / "file.txt"));
  EXPECT_FALSE(IsFolder(dir / "file.txt"));
  // FileExists is true for folders too; IsFolder tells the two apart.
  EXPECT_TRUE(FileExists(dir.path()));
  EXPECT_TRUE(IsFolder(dir.path()));
  EXPECT_FALSE(FileExists(dir / "absent"));
  EXPECT_FALSE(IsFolder(dir / "absent"));
  // The link itself is there, but the check follows it to a target that is not.
  EXPECT_FALSE(FileExists(dir / "dangling"));
  // A path that runs through a regular file must give a plain false, not an error.
  EXPECT_FALSE(FileExists(dir / "file.txt" / "below"));
}

TEST(FoldersTest, TheWorkingFolderEndsWithASeparator) {
  ScratchDir dir;
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  const u16 working = WorkingFolder();
  // The working folder belongs to the whole process, so it is put back before the check and before
  // the scratch folder's object goes.
  fs::current_path(old);
  EXPECT_EQ(working, dir.Folder());
}

TEST(FoldersTest, TheProgramFolderHoldsTheRunningProgram) {
  const fs::path folder = ProgramFolder();
  // An assertion, because fs::equivalent below throws for a path that does not exist.
  ASSERT_FALSE(folder.empty());
  // equivalent() compares the folders themselves, not their spelling, so links and trailing
  // separators do not matter.
  EXPECT_TRUE(fs::equivalent(folder, fs::path(VXT_BIN_DIR).parent_path() / "tests")) << folder;
}

TEST(FoldersTest, TheTemporaryFolderFollowsTheSystemSetting) {
  ScratchDir dir;
  test::EnvGuard env;
  env.Set("TMPDIR", dir.path().string());
  EXPECT_EQ(TemporaryFolder(), dir.Folder());
  // A separator already present must not be doubled: both spellings give the same folder.
  env.Set("TMPDIR", dir.path().string() + "/");
  EXPECT_EQ(TemporaryFolder(), dir.Folder());
  // Unset or empty: the system's default folder.
  env.Set("TMPDIR", std::nullopt);
  EXPECT_EQ(TemporaryFolder(), u16(u"/tmp/"));
  env.Set("TMPDIR", "");
  EXPECT_EQ(TemporaryFolder(), u16(u"/tmp/"));
  // A folder that is not there, or a file, names no temporary folder.
  env.Set("TMPDIR", (dir / "absent").string());
  EXPECT_EQ(TemporaryFolder(), u16());
  WriteFile(dir / "file", "x");
  env.Set("TMPDIR", (dir / "file").string());
  EXPECT_EQ(TemporaryFolder(), u16());
}

}  // namespace
}  // namespace vxt
