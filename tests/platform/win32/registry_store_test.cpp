// The settings in the registry: the tool's key written and read back, the IDE's key and the per-user folder read,
// and a value of another type or a damaged one answered with an error, as the settings file answers them on Linux.
// Each test sees a scratch key of its own in the place of HKEY_CURRENT_USER, never the user's own keys.
#include "platform/registry_store.h"

#include "platform/files.h"
#include "platform/locations.h"
#include "platform/user_settings.h"
#include "support/case_names.h"
#include "support/test_support.h"
#include "support/win32_registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace vxt {
namespace {

/// Each test with a scratch key in the place of HKEY_CURRENT_USER.
class RegistryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test writes to the registry when the
  // scratch key could not be set up.
  void SetUp() override { ASSERT_TRUE(registry.ok()); }
  // Takes the exact bytes and their count, so a test can store values that are cut short or of the
  // wrong type. A failed assertion here leaves only this helper, not the calling test.
  void Raw(const std::wstring& key, const std::wstring& name, DWORD type, const void* bytes, size_t size) {
    ASSERT_TRUE(registry.Raw(key, name, type, bytes, size));
  }
  void Text(const std::wstring& key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) {
    ASSERT_TRUE(registry.Text(key, name, text, type));
  }
  DWORD TypeOf(const std::wstring& key, const std::wstring& name) { return registry.TypeOf(key, name); }

  // Declared before the store, so it is constructed first and destroyed last, and the store never
  // outlives the scratch key.
  test::ScratchRegistry registry;
  RegistrySettingsStore store;
};

// The tests plant values through these wide strings and read them through the store, so the
// store's own writing cannot hide a fault in its reading.
const std::wstring kTool = L"Software\\Brimwick\\VXT BNF Tool";
const std::wstring kIde = L"Software\\Tellurane\\VexlarIDE\\Install";

TEST_F(RegistryTest, TheUsersSettingsAreTheRegistry) {
  EXPECT_EQ(UserSettingsPlace(), "the registry");
  // Planted directly in the registry, so reading it back through OpenUserSettings shows that the
  // default store really is the registry.
  Text(kTool, L"BNFLocation16", L"C:\\bnf");
  EXPECT_EQ(OpenUserSettings()->ReadString(kToolKey, u"BNFLocation16"), u16(u"C:\\bnf"));
}

TEST_F(RegistryTest, FirstRunCreatesTheToolsKeyAndTheCloseWritesItsValues) {
  // On the first run the load itself creates the key and reports no position at all, which callers
  // must tell apart from the default position.
  ToolSettings first = LoadToolSettings(store);
  EXPECT_TRUE(first.keyCreated);
  EXPECT_FALSE(first.top.has_value());
  EXPECT_TRUE(store.KeyExists(u"Software\\Brimwick\\VXT BNF Tool"));

  // The key now exists but holds no values, so this load gives the defaults: 100 for both
  // positions and an empty folder.
  ToolSettings second = LoadToolSettings(store);
  EXPECT_FALSE(second.keyCreated);
  EXPECT_EQ(second.top, 100);
  EXPECT_EQ(second.left, 100);
  EXPECT_EQ(second.outputFolder, u16());

  // The registry's DWORD has no sign: -40 is stored as 4294967256 and must come back as -40. The
  // folder holds non-ASCII characters to show that the text survives unchanged.
  ASSERT_TRUE(SaveToolSettings(store, 30, -40, u"C:\\Users\\me\\BitNames \u00E9\u6570"));
  EXPECT_EQ(TypeOf(kTool, L"Top16"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(TypeOf(kTool, L"Left16"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(TypeOf(kTool, L"BNFLocation16"), static_cast<DWORD>(REG_SZ));
  ToolSettings third = LoadToolSettings(store);
  EXPECT_EQ(third.top, 30);
  EXPECT_EQ(third.left, -40);
  EXPECT_EQ(third.outputFolder, u16(u"C:\\Users\\me\\BitNames \u00E9\u6570"));

  ASSERT_TRUE(SaveToolSettings(store, 1, 2, u""));  // an empty folder is written too
  EXPECT_TRUE(store.ValueExists(u"software\\brimwick\\vxt bnf tool", u"bnflocation16")) << "letter case ignored";
  // An empty text is a value of its own; a missing one would read as nullopt.
  EXPECT_EQ(store.ReadString(kToolKey, u"BNFLocation16"), u16());
}

TEST_F(RegistryTest, ReadingNeverCreatesTheToolsKey) {
  // Saving needs the key that a load creates: without it the save returns false and writes
  // nothing.
  EXPECT_FALSE(SaveToolSettings(store, 1, 2, u"C:\\x"));
  EXPECT_FALSE(store.KeyExists(u"Software\\Brimwick\\VXT BNF Tool"));
  // A missing key is no error for a read; it gives nullopt, unlike a value of the wrong type,
  // which throws.
  EXPECT_EQ(store.ReadString(u"Software\\Brimwick\\VXT BNF Tool", u"BNFLocation16"), std::nullopt);
  EXPECT_EQ(store.ReadInteger(u"Software\\Brimwick\\VXT BNF Tool", u"Top16"), std::nullopt);
}

TEST_F(RegistryTest, AnExpandableTextIsReadAsItStands) {
  // The variable must stay unexpanded in the result, although the type allows expansion.
  Text(kTool, L"BNFLocation16", L"%USERPROFILE%\\BitNames", REG_EXPAND_SZ);
  EXPECT_EQ(store.ReadString(kToolKey, u"BNFLocation16"), u16(u"%USERPROFILE%\\BitNames"));
}

TEST_F(RegistryTest, ATextStoredWithoutItsTerminatingZeroIsReadWhole) {
  const std::wstring text = L"C:\\bnf";
  // The size leaves out the terminating zero: 6 characters of 2 bytes make 12. The registry does
  // not add one, so a reader that always drops the last character would return "C:\\bn".
  Raw(kTool, L"BNFLocation16", REG_SZ, text.c_str(), text.size() * sizeof(wchar_t));
  EXPECT_EQ(store.ReadString(kToolKey, u"BNFLocation16"), u16(u"C:\\bnf"));
}

TEST_F(RegistryTest, WritingIntoAMissingKeyIsAnError) {
  try {
    // Writing a value does not create its key; the caller gets an exception, and the check after
    // the catch shows that no key was left behind.
    store.WriteString(u"Software\\Nowhere", u"V", u"x");
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_STREQ(e.what(),
                 "cannot write into registry key \"HKEY_CURRENT_USER\\Software\\Nowhere\": it does not exist");
    // The error type also serves settings kept in a file; for the registry there is no file to
    // name.
    EXPECT_EQ(e.file(), "");
  }
  EXPECT_FALSE(store.KeyExists(u"Software\\Nowhere"));
}

TEST_F(RegistryTest, AFailedWriteOfSeveralValuesKeepsWhatWasThere) {
  Text(kTool, L"BNFLocation16", L"C:\\before");
  // A value name longer than the registry takes fails the second write.
  const u16 tooLong(20000, u'n');
  // The first two entries are valid, and the last has a name of 20000 characters, above the
  // registry's limit of 16383. The call must then leave both kinds of value as they were: the
  // overwritten folder has its old text, and Top16, which did not exist before, is absent.
  EXPECT_THROW(store.WriteValues(u"Software\\Brimwick\\VXT BNF Tool",
                                 {{u"BNFLocation16", u16(u"C:\\after")}, {u"Top16", 5}, {tooLong, 6}}),
               SettingsError);
  EXPECT_EQ(store.ReadString(kToolKey, u"BNFLocation16"), u16(u"C:\\before"));
  EXPECT_FALSE(store.ValueExists(u"Software\\Brimwick\\VXT BNF Tool", u"Top16"));
}

/// A value as it may be found in the tool's key, and the error that reading it gives.
struct BadValueCase {
  const char* name;
  const wchar_t* value;
  DWORD type;
  // A string with its own length, since the bytes may hold zeros anywhere.
  std::string bytes;
  std::string error;
};

class BadValueTest : public RegistryTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, IsAnErrorNamingTheValue) {
  const BadValueCase& c = GetParam();
  // Storing the value also creates the key, so the load takes the path that reads values and not
  // the first-run path.
  Raw(kTool, c.value, c.type, c.bytes.data(), c.bytes.size());
  try {
    LoadToolSettings(store);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.what(), c.error);
  }
}

// Begins with the quote that closes the value's name, so each case ends its own part right after
// that name.
const std::string kOfTheToolsKey = "\" of key \"HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool\"";

// The lengths are given because a plain literal would end at its first zero byte. An octal escape
// takes at most three digits, so the first case's "1\0000\0000\0\0\0" is 1, zero, 0, zero, 0 and
// three zeros: the text "100" in UTF-16 with its terminator, 8 bytes. The odd-sized text has two
// whole characters and half of a third, 5 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueTest,
    ::testing::Values(
        BadValueCase{"PositionAsText", L"Top16", REG_SZ, std::string("1\0000\0000\0\0\0", 8),
                     "registry value \"Top16" + kOfTheToolsKey + " is a text, not a 32-bit integer"},
        BadValueCase{"PositionOfTwoBytes", L"Left16", REG_DWORD, std::string("\x64\0", 2),
                     "registry value \"Left16" + kOfTheToolsKey + " is damaged: a 32-bit integer of 2 bytes"},
        BadValueCase{"PositionOf64Bits", L"Top16", REG_QWORD, std::string(8, '\0'),
                     "registry value \"Top16" + kOfTheToolsKey + " is a 64-bit integer, not a 32-bit integer"},
        BadValueCase{"FolderAsInteger", L"BNFLocation16", REG_DWORD, std::string(4, '\0'),
                     "registry value \"BNFLocation16" + kOfTheToolsKey + " is a 32-bit integer, not a text"},
        BadValueCase{"FolderAsBinary", L"BNFLocation16", REG_BINARY, "C:\\x",
                     "registry value \"BNFLocation16" + kOfTheToolsKey + " is binary data, not a text"},
        BadValueCase{"FolderAsList", L"BNFLocation16", REG_MULTI_SZ, std::string("a\0\0\0\0\0", 6),
                     "registry value \"BNFLocation16" + kOfTheToolsKey + " is a list of texts, not a text"},
        BadValueCase{"FolderOfAnOddByteCount", L"BNFLocation16", REG_SZ, std::string("C\0:\0\\", 5),
                     "registry value \"BNFLocation16" + kOfTheToolsKey +
                         " is damaged: a text of 5 bytes, which is no whole number of UTF-16 characters"}),
    test::ByName());

struct IdeCase {
  const char* name;
  const wchar_t* compiler;  // nullptr: no such value
  const wchar_t* plugin;
  const char16_t* include;
  const char16_t* bitnames;
};

class IdeFoldersTest : public RegistryTest, public ::testing::WithParamInterface<IdeCase> {};

TEST_P(IdeFoldersTest, DerivesTheIncludeAndPluginFolders) {
  const IdeCase& c = GetParam();
  // Without this value the case with neither folder would have no key at all, which gives another
  // result for the plugin folder.
  Text(kIde, L"Other", L"");  // the key exists
  if (c.compiler) Text(kIde, L"Compiler", c.compiler);
  // Stored as expandable text while the compiler is plain text, so both types are read here.
  if (c.plugin) Text(kIde, L"Plugin", c.plugin, REG_EXPAND_SZ);
  EXPECT_EQ(IncludeFolder(store), u16(c.include));
  EXPECT_EQ(PluginBitnameFolder(store), u16(c.bitnames));
}

// The include folder replaces the compiler's file name: "C:\\IDE\\bin\\compiler.exe" gives
// "C:\\IDE\\bin" plus "\\VXT\\Includes\\PPI\\". For the plugin folder, outer blanks and a trailing
// separator go before "\\CompilerBitnames\\" is added. Forward slashes become backslashes. With no
// compiler the include folder is empty, but with no plugin value the suffix alone remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdeFoldersTest,
    ::testing::Values(IdeCase{"Installed", L"C:\\IDE\\bin\\compiler.exe", L"C:\\IDE\\Plugins",
                              u"C:\\IDE\\bin\\VXT\\Includes\\PPI\\", u"C:\\IDE\\Plugins\\CompilerBitnames\\"},
                      IdeCase{"BlanksAndTrailingBackslash", L"C:\\IDE\\compiler.exe", L"  C:\\IDE\\Plugins\\  ",
                              u"C:\\IDE\\VXT\\Includes\\PPI\\", u"C:\\IDE\\Plugins\\CompilerBitnames\\"},
                      IdeCase{"ForwardSlashes", L"C:/IDE/bin/compiler.exe", L"C:/IDE/Plugins/",
                              u"C:\\IDE\\bin\\VXT\\Includes\\PPI\\", u"C:\\IDE\\Plugins\\CompilerBitnames\\"},
                      IdeCase{"DriveLetterOnly", L"C:compiler.exe", nullptr, u"C:\\VXT\\Includes\\PPI\\",
                              u"\\CompilerBitnames\\"},
                      IdeCase{"NoValues", nullptr, nullptr, u"", u"\\CompilerBitnames\\"},
                      IdeCase{"NonAsciiFolders", L"D:\\\u00C9diteur\\\u6570\\compiler.exe", nullptr,
                              u"D:\\\u00C9diteur\\\u6570\\VXT\\Includes\\PPI\\", u"\\CompilerBitnames\\"}),
    test::ByName());

// A missing key gives two empty folders, whereas a key without values still gives
// "\\CompilerBitnames\\" for the plugins.
TEST_F(RegistryTest, WithoutTheIdesKeyItsFoldersAreEmpty) {
  EXPECT_EQ(IncludeFolder(store), u16());
  EXPECT_EQ(PluginBitnameFolder(store), u16());
}

TEST_F(RegistryTest, PerUserFolderIsBelowTheApplicationDataFolder) {
  EXPECT_EQ(UserFilesFolder(store, false), u16()) << "no \"Volatile Environment\" key";
  test::ScratchDir dir;
  const u16 appData = FromPath(dir.path() / L"Roaming \u00E9\u6570");
  std::filesystem::create_directories(ToPath(appData));
  // The trailing backslash is added on purpose: the expected path has a single separator after the
  // application data folder. Copying character by character works because wchar_t has 16 bits on
  // Windows.
  Text(L"Volatile Environment", L"APPDATA", std::wstring(appData.begin(), appData.end()) + L"\\");
  const u16 expected = appData + u"\\Brimwick\\Vexlar BNF Tool";
  // With false the path is only worked out; the check below shows that nothing was made on disk.
  EXPECT_EQ(UserFilesFolder(store, false), expected);
  EXPECT_FALSE(IsFolder(ToPath(expected)));
  // With true the same path comes back and the folder is created, including the Brimwick level
  // above it, which did not exist either.
  EXPECT_EQ(UserFilesFolder(store, true), expected);
  EXPECT_TRUE(IsFolder(ToPath(expected)));
}

}  // namespace
}  // namespace vxt
