// The catalogue of devices: the include files of a family in the include folder, in the order of the sorted
// lists, and the device name each of them gives.
#include "core/device_catalogue.h"
#include "platform/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::WriteFile;

// Fills a scratch folder with include files of several families and with entries that must not be
// listed, then checks two steps. FamilyIncludeFiles picks and sorts the paths of a family, and
// FamilyDevices turns such paths into device names. Files() shows the result of the first step,
// Devices() that of both in a row.
class DeviceCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"P24EP32MC202.PPI", "P24EP256GP202.PPI", "p24ep64gp202.ppi", "P24FJ64GA002.PPI",
                             "P24FV16KM202.PPI", "P24F.X.PPI", "P33EV256GM002.PPI", "P33EP512MU810.PPI",
                             "P24EP128GP202.txt", "readme.ppi"})
      WriteFile(dir / name, "[REGSTART]\r\n[REGEND]\r\n");
    // A folder named like a 24EP include file: the extension alone must not be enough to get into
    // the list.
    fs::create_directories(dir / "P24EPFOLDER.PPI");
  }

  /// The file names of the family's include files, in their order.
  std::vector<std::string> Files(u16v family) const {
    std::vector<std::string> names;
    for (const fs::path& f : FamilyIncludeFiles(dir.Folder(), family)) {
      EXPECT_EQ(f.parent_path(), dir.path());
      names.push_back(f.filename().string());
    }
    return names;
  }

  std::vector<u16> Devices(u16v family) const {
    std::vector<u16> names;
    for (const CatalogueDevice& d : FamilyDevices(FamilyIncludeFiles(dir.Folder(), family), family)) {
      EXPECT_EQ(d.includeFile.parent_path(), dir.path());
      names.push_back(d.name);
    }
    return names;
  }

  ScratchDir dir;
};

TEST_F(DeviceCatalogueTest, FamiliesInTheirOrder) {
  EXPECT_EQ((std::vector<u16v>(kDeviceFamilies.begin(), kDeviceFamilies.end())),
            (std::vector<u16v>{u"24EP", u"24F", u"24HJ", u"33EP", u"33FJ"}));
}

TEST_F(DeviceCatalogueTest, IncludeFilesOfAFamilySortedWithLetterCaseIgnored) {
  // After the common "P24EP" the characters '2', '3' and '6' decide, so 256 comes before 32 and 32
  // before 64.
  EXPECT_EQ(Files(u"24EP"),
            (std::vector<std::string>{"P24EP256GP202.PPI", "P24EP32MC202.PPI", "p24ep64gp202.ppi"}))
      << "digits compare as characters; the folder and the text file are no include files";
  EXPECT_EQ(Files(u"33EP"), (std::vector<std::string>{"P33EP512MU810.PPI"})) << "no P33EV files";
  EXPECT_TRUE(Files(u"24HJ").empty());
}

TEST_F(DeviceCatalogueTest, DeviceNamesWithoutPAndFromTheFirstDotOn) {
  EXPECT_EQ(Devices(u"24EP"), (std::vector<u16>{u"24EP256GP202", u"24EP32MC202"}))
      << "a lower-case file name passes the folder's filter but not the family test";
  // "P24F.X.PPI" loses its P and all from the first dot on, which leaves "24F".
  EXPECT_EQ(Devices(u"24F"), (std::vector<u16>{u"24F", u"24FJ64GA002", u"24FV16KM202"}))
      << "24F lists the FJ and FV devices; a name with two dots is cut at the first";
}

TEST_F(DeviceCatalogueTest, FamilyMustFollowTheP) {
  // None of these paths exists on disk, so the names alone decide. In "P24EP24EP3" just the
  // leading P goes; the second "24EP" stays in the name.
  const std::vector<CatalogueDevice> devices =
      FamilyDevices({dir / "PX24EP1.PPI", dir / "Q24EP2.PPI", dir / "P24EP24EP3.PPI", dir / "p24ep4.ppi"}, u"24EP");
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, u"24EP24EP3");
  EXPECT_EQ(devices[0].includeFile, dir / "P24EP24EP3.PPI");
}

TEST_F(DeviceCatalogueTest, NoFolderOrAMissingOneGivesNoFiles) {
  EXPECT_TRUE(FamilyIncludeFiles(u"", u"24EP").empty());
  EXPECT_TRUE(FamilyIncludeFiles(dir.Folder() + u"nosuch/", u"24EP").empty());
}

}  // namespace
}  // namespace vxt
