/*
 * Checks how folders and saved window positions are derived from settings kept in a registry
 * export file, using real files in a scratch folder. A test writes the file through the fixture's
 * Store, passes the resulting store to the function under test, and compares the returned value or
 * the bytes left on disk. The XDG variables point into the scratch folder, so the per-user folder
 * is computed from there unless the file holds its own APPDATA. Where a test opens a second store
 * over the same file, it is checking what reached the disk rather than what the first store
 * remembers.
 */
#include "platform/locations.h"

#include "platform/reg_file_store.h"

#include "support/case_names.h"
#include "support/env_guard.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vxt {
namespace {

using test::ReadFile;
using test::WriteFile;

class LocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", (dir / "config").string());
    env.Set("XDG_DATA_HOME", (dir / "data").string());
    file = dir / "registry.reg";
  }
  /// A store over a file holding the given sections (after the header line).
  RegFileSettingsStore& Store(const std::string& body) {
    WriteFile(file, "Windows Registry Editor Version 5.00\n\n" + body);
    // This destroys the store of an earlier call, so a reference returned by that call must not be
    // used after it.
    store = std::make_unique<RegFileSettingsStore>(file);
    return *store;
  }
  // Members are destroyed in reverse order: the store goes first and the scratch folder last.
  test::ScratchDir dir;
  test::EnvGuard env;
  std::filesystem::path file;
  std::unique_ptr<RegFileSettingsStore> store;
};

// The line feed at the end lets a test append value lines directly.
const char* const kIde = "[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]\n";
const char* const kTool = "[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n";

struct FolderCase {
  const char* name;
  const char* values;  // value lines of the IDE's key; nullptr: no IDE key at all
  // Expected folders as UTF-8; an empty text means that no folder could be derived.
  const char* include;
  const char* plugin;
};

class IdeFolderTest : public LocationsTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(IdeFolderTest, DerivesIncludeAndPluginFolders) {
  const FolderCase& c = GetParam();
  // A null pointer leaves the key out, while "" writes the key without values. The plugin folder
  // tells the two apart: empty without the key, "/CompilerBitnames/" with it.
  RegFileSettingsStore& s = Store(c.values ? std::string(kIde) + c.values : "");
  EXPECT_EQ(ToUtf8(IncludeFolder(s)), c.include);
  EXPECT_EQ(ToUtf8(PluginBitnameFolder(s)), c.plugin);
}

// Backslashes are escaped twice here, once for C++ and once for the file: C:\\\\IDE in the source
// is C:\\IDE in the file and C:\IDE as the value. The WindowsPaths compiler then gives the folder
// part C:/IDE/bin/, to which VXT/Includes/PPI/ is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdeFolderTest,
    ::testing::Values(
        FolderCase{"NoIdeKey", nullptr, "", ""},
        // No "Compiler" value, or one without a folder part: no include folder, as without the key.
        FolderCase{"NoValues", "", "", "/CompilerBitnames/"},
        FolderCase{"PosixPaths", "\"Compiler\"=\"/opt/ide/bin/vxtc\"\n\"Plugin\"=\"/opt/ide/plugins\"\n",
                   "/opt/ide/bin/VXT/Includes/PPI/", "/opt/ide/plugins/CompilerBitnames/"},
        // Windows-style values: "\" separates folders as "/" does.
        FolderCase{"WindowsPaths",
                   "\"Compiler\"=\"C:\\\\IDE\\\\bin\\\\compiler.exe\"\n\"Plugin\"=\"C:\\\\IDE\\\\Plugins\\\\\"\n",
                   "C:/IDE/bin/VXT/Includes/PPI/", "C:/IDE/Plugins/CompilerBitnames/"},
        FolderCase{"NoFolderPart", "\"Compiler\"=\"compiler.exe\"\n\"Plugin\"=\"   \"\n", "", "/CompilerBitnames/"},
        FolderCase{"BlankCompiler", "\"Compiler\"=\"   \"\n", "", "/CompilerBitnames/"},
        FolderCase{"DriveLetterOnly", "\"Compiler\"=\"C:compiler.exe\"\n", "C:/VXT/Includes/PPI/", "/CompilerBitnames/"},
        // Surrounding blanks and a trailing separator give the folder of the bare name.
        FolderCase{"BlanksAndTrailingSeparator", "\"Plugin\"=\"  /opt/ide/plugins/  \"\n", "",
                   "/opt/ide/plugins/CompilerBitnames/"}),
    test::ByName());

TEST_F(LocationsTest, FolderPartTakesEitherSeparator) {
  // The text is cut after its last separator of either kind, and the separators kept come out as
  // "/".
  EXPECT_EQ(SettingsFolderPart(u"C:\\IDE/bin\\x.exe"), u16(u"C:/IDE/bin/"));
  EXPECT_EQ(SettingsFolderPart(u"/usr/bin/"), u16(u"/usr/bin/"));
  EXPECT_EQ(SettingsFolderPart(u"x.exe"), u16());
  EXPECT_EQ(SettingsFolderPart(u""), u16());
}

TEST_F(LocationsTest, FirstRunCreatesTheToolsKeyAndReadsNothing) {
  RegFileSettingsStore& s = Store("");
  ToolSettings t = LoadToolSettings(s);
  EXPECT_TRUE(t.keyCreated);
  // Unset positions mark the run that created the key; the default of 100 applies once the key
  // exists.
  EXPECT_FALSE(t.top.has_value());
  EXPECT_FALSE(t.left.has_value());
  EXPECT_TRUE(t.outputFolder.empty());
  EXPECT_NE(ReadFile(file).find("[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"), std::string::npos);
  // The next start finds the key: positions default to 100.
  ToolSettings next = LoadToolSettings(*std::make_unique<RegFileSettingsStore>(file));
  EXPECT_FALSE(next.keyCreated);
  EXPECT_EQ(next.top, 100);
  EXPECT_EQ(next.left, 100);
}

TEST_F(LocationsTest, ReadsTheSavedPositionAndFolder) {
  RegFileSettingsStore& s = Store(std::string(kTool) + "\"Top16\"=dword:fffffff6\n\"BNFLocation16\"=\"/home/me/bnf\"\n");
  ToolSettings t = LoadToolSettings(s);
  EXPECT_FALSE(t.keyCreated);
  // fffffff6 is 10 below 2^32, so as a signed 32-bit number it is -10. Left16 is not in the file
  // and falls back to 100.
  EXPECT_EQ(t.top, -10);
  EXPECT_EQ(t.left, 100);
  EXPECT_EQ(t.outputFolder, u16(u"/home/me/bnf"));
}

TEST_F(LocationsTest, APositionStoredAsTextIsAnError) {
  RegFileSettingsStore& s = Store(std::string(kTool) + "\"Top16\"=\"100\"\n");
  // A text that looks like a number is not converted, nor replaced by the default.
  EXPECT_THROW(LoadToolSettings(s), SettingsError);
}

TEST_F(LocationsTest, SavingNeedsTheToolsKeyAndWritesAllThreeValues) {
  RegFileSettingsStore& none = Store("");
  EXPECT_FALSE(SaveToolSettings(none, 1, 2, u"/x"));
  EXPECT_EQ(ReadFile(file).find("Brimwick"), std::string::npos);  // reading never creates the key

  // This call replaces the store behind "none", which is not used from here on.
  RegFileSettingsStore& s = Store(kTool);
  ASSERT_TRUE(SaveToolSettings(s, 30, -40, u""));
  // 30 is 1e in hexadecimal, and -40 is stored as 2^32 - 40, which is ffffffd8. An empty folder is
  // still written, as an empty text.
  EXPECT_EQ(ReadFile(file),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
            "\"Top16\"=dword:0000001e\n"
            "\"Left16\"=dword:ffffffd8\n"
            "\"BNFLocation16\"=\"\"\n");
  ToolSettings t = LoadToolSettings(*std::make_unique<RegFileSettingsStore>(file));
  EXPECT_EQ(t.top, 30);
  EXPECT_EQ(t.left, -40);
  EXPECT_EQ(t.outputFolder, u16());
}

TEST_F(LocationsTest, PerUserFolderIsBelowTheApplicationDataFolder) {
  RegFileSettingsStore& s = Store("");
  const std::string expected = (dir / "data").string() + "/Brimwick/Vexlar BNF Tool";
  EXPECT_EQ(ToUtf8(UserFilesFolder(s, false)), expected);
  // With false the path is only computed: not even its parent folder appears on disk.
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
  // The folder is created with its parents, the application-data folder included (a fresh account has none).
  EXPECT_EQ(ToUtf8(UserFilesFolder(s, true)), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(LocationsTest, PerUserFolderFromAStoredApplicationDataFolder) {
  // The stored value wins over XDG_DATA_HOME from the fixture, and its trailing backslash must not
  // lead to "//" in the result.
  RegFileSettingsStore& s = Store("[HKEY_CURRENT_USER\\Volatile Environment]\n\"APPDATA\"=\"C:\\\\Users\\\\me\\\\AppData\\\\Roaming\\\\\"\n");
  EXPECT_EQ(UserFilesFolder(s, false), u16(u"C:/Users/me/AppData/Roaming/Brimwick/Vexlar BNF Tool"));
}

TEST_F(LocationsTest, PerUserFolderWithoutADoubledSeparator) {
  env.Set("XDG_DATA_HOME", (dir / "data").string() + "//");
  EXPECT_EQ(ToUtf8(UserFilesFolder(Store(""), false)), (dir / "data").string() + "/Brimwick/Vexlar BNF Tool");
}

TEST_F(LocationsTest, AKeyThatCannotBeCreatedIsAnError) {
  // The file is broken by hand after it was read: the key cannot be stored, and the file stays as it is.
  RegFileSettingsStore& s = Store("");
  const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\n";
  WriteFile(file, broken);
  try {
    LoadToolSettings(s);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()), file.string() + ":4: the value's text has no closing double quote");
  }
  EXPECT_EQ(ReadFile(file), broken);
}

TEST_F(LocationsTest, ASaveThatCannotBeWrittenSavesNothing) {
  RegFileSettingsStore& s = Store(std::string(kTool) + "\"Top16\"=dword:00000001\n");
  const std::string broken = ReadFile(file) + "\"BNFLocation16\"=\"/open\n";
  WriteFile(file, broken);
  // The new values are valid; the save fails because the file is parsed again before it is
  // changed.
  EXPECT_THROW(SaveToolSettings(s, 5, 6, u"/x"), SettingsError);
  EXPECT_EQ(ReadFile(file), broken);
}

}  // namespace
}  // namespace vxt
