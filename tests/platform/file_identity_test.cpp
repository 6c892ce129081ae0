// The identity of a file, on both systems: two paths are one file however they reach it (another spelling, "..",
// a second hard link, a symbolic link), and two files are two however alike they are.
#include "platform/file_identity.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::WriteFile;

/// A folder with one file, "folder/P24TEST1.bnf", and a file of the same bytes beside the folder.
struct TwoFiles {
  ScratchDir dir;
  fs::path file = dir / "folder" / "P24TEST1.bnf";
  fs::path twin = dir / "twin.bnf";
  TwoFiles() {
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "other");
    WriteFile(file, "same bytes");
    WriteFile(twin, "same bytes");
  }
};

TEST(FileIdentityTest, PathsThatReachOneFileAreTheSameFile) {
  TwoFiles t;
  fs::create_hard_link(t.file, t.dir / "second-name.bnf");
  struct Case {
    const char* name;
    fs::path path;
  };
  const Case cases[] = {
      {"the path itself", t.file},
      {"through \"..\"", t.dir / "other" / ".." / "folder" / "P24TEST1.bnf"},
      {"through \".\"", t.dir / "folder" / "." / "P24TEST1.bnf"},
      {"a second hard link", t.dir / "second-name.bnf"},
#ifdef _WIN32
      {"in other letters", t.dir / "FOLDER" / "p24test1.BNF"},
#else
      {"a symbolic link", t.dir / "link.bnf"},
      {"through a link to its folder", t.dir / "folder-link" / "P24TEST1.bnf"},
#endif
  };
#ifndef _WIN32
  fs::create_symlink(t.file, t.dir / "link.bnf");
  fs::create_symlink(t.dir / "folder", t.dir / "folder-link");
#endif
  for (const Case& c : cases) {
    EXPECT_TRUE(SameFile(t.file, c.path)) << c.name;
    EXPECT_TRUE(SameFile(c.path, t.file)) << c.name;
    EXPECT_EQ(IdentityOf(c.path), IdentityOf(t.file)) << c.name;
  }
}

TEST(FileIdentityTest, OtherFilesAreOtherFiles) {
  TwoFiles t;
  ASSERT_TRUE(IdentityOf(t.file).has_value());
  EXPECT_FALSE(SameFile(t.file, t.twin)) << "a file of the same bytes";
  EXPECT_FALSE(SameFile(t.file, t.dir / "folder")) << "its folder";
  EXPECT_TRUE(SameFile(t.dir / "folder", t.dir / "other" / ".." / "folder")) << "a folder has an identity too";
  const fs::path copy = t.dir / "copy.bnf";
  fs::copy_file(t.file, copy);
  EXPECT_FALSE(SameFile(t.file, copy)) << "a copy";
}

TEST(FileIdentityTest, NothingThereHasNoIdentity) {
  TwoFiles t;
  const fs::path missing = t.dir / "missing.bnf";
  EXPECT_FALSE(IdentityOf(missing).has_value());
  EXPECT_FALSE(IdentityOf(t.dir / "missing" / "P24TEST1.bnf").has_value());
  EXPECT_FALSE(IdentityOf(fs::path()).has_value());
  EXPECT_FALSE(SameFile(missing, missing)) << "two missing files are not one file";
  EXPECT_FALSE(SameFile(missing, t.file));
  EXPECT_FALSE(SameFile(t.file, missing));
#ifndef _WIN32
  fs::create_symlink(missing, t.dir / "dangling.bnf");
  EXPECT_FALSE(IdentityOf(t.dir / "dangling.bnf").has_value()) << "a link to no file";
#endif
}

}  // namespace
}  // namespace vxt
