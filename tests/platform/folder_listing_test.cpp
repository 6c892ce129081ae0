// Listing the files of a folder by a file-name mask: letter case ignored, folders left out.
#include "platform/folder_listing.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::WriteFile;

// Include files in mixed letter case, other files, folders that match the mask and links.
class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "P24FJ64GA002.PPI", "12345");
    WriteFile(dir / "p24ep256gp202.ppi", "");
    WriteFile(dir / "P33.txt", "x");
    WriteFile(dir / "readme.ppi", "x");
    WriteFile(dir / "P24.PPI.bak", "x");
    fs::create_directories(dir / "psub.ppi");  // a folder matching the mask
    WriteFile(dir / "psub.ppi" / "P30.PPI", "abc");
    fs::create_symlink(dir / "P24FJ64GA002.PPI", dir / "plink.ppi");  // a link to a file counts as the file
    fs::create_directory_symlink(dir / "psub.ppi", dir / "pfolderlink.ppi");
    fs::create_symlink(dir / "gone", dir / "pdangling.ppi");
  }

  /// The names listed, sorted; each listed path must lie in the folder listed.
  std::vector<std::string> Names(const fs::path& folder, u16v mask) {
    std::vector<std::string> names;
    for (const fs::path& p : ListFiles(folder, mask)) {
      EXPECT_EQ(p.parent_path(), folder) << p;
      names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchDir dir;
};

TEST_F(FolderListingTest, MaskIgnoresLetterCaseAndFoldersAreLeftOut) {
  EXPECT_EQ(Names(dir.path(), u"p*.ppi"),
            (std::vector<std::string>{"P24FJ64GA002.PPI", "p24ep256gp202.ppi", "plink.ppi"}));
  EXPECT_EQ(Names(dir.path(), u"P*.PPI"), Names(dir.path(), u"p*.ppi"));
}

TEST_F(FolderListingTest, WildcardsMatchTheWholeName) {
  EXPECT_EQ(Names(dir.path(), u"*"),
            (std::vector<std::string>{"P24.PPI.bak", "P24FJ64GA002.PPI", "P33.txt", "p24ep256gp202.ppi", "plink.ppi",
                                      "readme.ppi"}));
  EXPECT_EQ(Names(dir.path(), u"P3?.TXT"), std::vector<std::string>{"P33.txt"});
  EXPECT_EQ(Names(dir.path(), u"P3?.T"), std::vector<std::string>());
  EXPECT_EQ(Names(dir.path(), u"readme.ppi"), std::vector<std::string>{"readme.ppi"});
}

TEST_F(FolderListingTest, AMissingFolderOrNoMatchListsNothing) {
  EXPECT_TRUE(ListFiles(dir / "nosuch", u"*").empty());
  EXPECT_TRUE(ListFiles(dir / "P33.txt", u"*").empty());
  EXPECT_TRUE(ListFiles(dir.path(), u"z*.zzz").empty());
}

}  // namespace
}  // namespace vxt
