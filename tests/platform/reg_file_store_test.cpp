/*
 * Tests the settings store that keeps registry-style keys and values in one export file, by
 * comparing its answers and the exact bytes it leaves on disk. A store loads the file when
 * constructed and answers from that copy. A write reads the file again, changes only what was
 * asked and replaces the file, so edits made meanwhile survive and a file that no longer parses is
 * left alone. The later tests bring in failing disks, concurrent processes, links, pipes and
 * oversized files, and check in each case both the error and what is left in the folder.
 */
#include "platform/reg_file_store.h"

#include "support/case_names.h"
#include "support/env_guard.h"
#include "support/shared_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <tuple>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vxt {
namespace {

using test::ReadFile;
using test::WriteFile;

// Callers name keys below HKEY_CURRENT_USER, without the root itself.
const u16 kTool = u"Software\\Brimwick\\VXT BNF Tool";

/// Names of the files in a folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator gives names in no particular order, so they are sorted before a test
  // compares them.
  std::sort(names.begin(), names.end());
  return names;
}

class RegFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", (dir / "config").string());
    env.Set("XDG_DATA_HOME", (dir / "data").string());
    // Only the path is set. Until a test writes the file it does not exist, which a store takes as
    // empty.
    file = dir / "registry.reg";
  }
  test::ScratchDir dir;
  test::EnvGuard env;
  std::filesystem::path file;
};

TEST_F(RegFileStoreTest, WritesTheExportFormatAndReadsItBack) {
  {
    RegFileSettingsStore store(file);
    EXPECT_FALSE(store.KeyExists(kTool));
    store.CreateKey(kTool);
    store.WriteInteger(kTool, u"Top16", -5);
    store.WriteInteger(kTool, u"Left16", 100);
    store.WriteString(kTool, u"BNFLocation16", u"C:\\out \"new\"\\é");
  }
  // -5 is stored as 2^32 - 5, which is fffffffb. Quotes and backslashes in the text are escaped,
  // and é becomes its two UTF-8 bytes. The blank line at the end came with CreateKey; the values
  // are inserted before it.
  EXPECT_EQ(ReadFile(file),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
            "\"Top16\"=dword:fffffffb\n"
            "\"Left16\"=dword:00000064\n"
            "\"BNFLocation16\"=\"C:\\\\out \\\"new\\\"\\\\\xC3\xA9\"\n"
            "\n");
  RegFileSettingsStore again(file);
  // The key and value names are looked up in another letter case than they were written in.
  EXPECT_TRUE(again.KeyExists(u"software\\brimwick\\vxt bnf tool"));
  EXPECT_EQ(again.ReadInteger(kTool, u"top16"), -5);
  EXPECT_EQ(again.ReadInteger(kTool, u"Left16"), 100);
  EXPECT_EQ(again.ReadString(kTool, u"BNFLocation16"), u16(u"C:\\out \"new\"\\é"));
  EXPECT_EQ(again.ReadString(kTool, u"Missing"), std::nullopt);
  // A missing key reads like a missing value. Only writing into one is an error.
  EXPECT_EQ(again.ReadInteger(u"Software\\Nothing", u"Top16"), std::nullopt);
}

TEST_F(RegFileStoreTest, ReadsWhatTheRegistryEditorExports) {
  // CR LF line ends, comments, escapes, a default value, an expandable string split over lines, other hives.
  WriteFile(file,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "; exported by hand\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
            "\"Compiler\"=\"not this one\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]\r\n"
            "@=\"the default\"\r\n"
            "\"Compiler\"=\"C:\\\\IDE\\\\bin\\\\compiler.exe\"\r\n"
            "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
            "\"Lone\"=\"a\\tb\"\r\n"
            "\"Plugin\"=hex(2):25,00,50,00,\\\r\n"
            "  46,00,25,00,00,00\r\n"
            "\"Size\"=dword:0000ABCD\r\n"
            "\"Blob\"=hex:01,02\r\n");
  RegFileSettingsStore store(file);
  const u16 ide = u"Software\\Tellurane\\VexlarIDE\\Install";
  // No line names this key, but a key exists as soon as one below it is listed.
  EXPECT_TRUE(store.KeyExists(u"Software\\Tellurane"));
  // Parents match by whole path parts, so the beginning of "Tellurane" is not a key.
  EXPECT_FALSE(store.KeyExists(u"Software\\Tell"));
  // This key is listed under HKEY_LOCAL_MACHINE, and the store answers only for the current user.
  EXPECT_FALSE(store.KeyExists(u"Software\\Other"));
  EXPECT_EQ(store.ReadString(ide, u""), u16(u"the default"));
  EXPECT_EQ(store.ReadString(ide, u"Compiler"), u16(u"C:\\IDE\\bin\\compiler.exe"));
  EXPECT_EQ(store.ReadString(ide, u"Quoted"), u16(u"say \"hi\""));
  EXPECT_EQ(store.ReadString(ide, u"Lone"), u16(u"a\\tb"));
  // The hex(2) bytes 25,00,50,00,46,00,25,00 spell %PF%, and the final 00,00 is dropped.
  EXPECT_EQ(store.ReadString(ide, u"Plugin"), u16(u"%PF%"));  // read unexpanded
  EXPECT_EQ(store.ReadInteger(ide, u"Size"), 0xABCD);
  // A value of a type that the store cannot return as a text or an integer still counts as
  // present.
  EXPECT_TRUE(store.ValueExists(ide, u"Blob"));
}

TEST_F(RegFileStoreTest, ReadsAUtf16ExportWithByteOrderMark) {
  std::string utf16 = "\xFF\xFE";
  // The text is pure ASCII, so a zero byte after each character makes it UTF-16 with the low byte
  // first.
  for (char c : std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  WriteFile(file, utf16);
  RegFileSettingsStore store(file);
  EXPECT_EQ(store.ReadString(u"K", u"V"), u16(u"x"));
}

TEST_F(RegFileStoreTest, AWriteChangesOnlyItsOwnLine) {
  const std::string before =
      "Windows Registry Editor Version 5.00\n"
      "; my settings\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
      "\"Top16\"=dword:00000001\n"
      "; keep this note\n"
      "\"Blob\"=hex:01,02,\\\n"
      "  03\n"
      "\n"
      "; about the IDE\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "\"x\"=\"y\"\n";
  WriteFile(file, before);
  RegFileSettingsStore store(file);
  // The name is given as TOP16, but the line keeps the spelling that the file has, Top16.
  store.WriteInteger(kTool, u"TOP16", 7);
  store.WriteString(kTool, u"BNFLocation16", u"/out");
  std::string expected = before;
  // 14 is the length of "dword:00000001", so the replacement covers exactly the old data.
  expected.replace(expected.find("dword:00000001"), 14, "dword:00000007");
  // A new value goes behind the last line of its section, here the continued hex data, and before
  // the blank line that sets off the next section. The + 1 steps over the line feed that ends the
  // hex data.
  expected.insert(expected.find("\n\n; about") + 1, "\"BNFLocation16\"=\"/out\"\n");
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(RegFileStoreTest, KeepsEditsMadeByHandWhileRunning) {
  WriteFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n");
  RegFileSettingsStore store(file);
  // The file changes behind the store's back. The write below must start from these bytes, not
  // from the copy loaded above, or the added value would be lost.
  WriteFile(file,
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
            "\"Added\"=\"by hand\"\n");
  store.WriteInteger(kTool, u"Top16", 3);
  RegFileSettingsStore again(file);
  EXPECT_EQ(again.ReadString(kTool, u"Added"), u16(u"by hand"));
  EXPECT_EQ(again.ReadInteger(kTool, u"Top16"), 3);
}

TEST_F(RegFileStoreTest, LaterValuesOfTheSameNameWin) {
  // The same key appears in two sections that differ in letter case. They act as one key, and the
  // later value is the one in force.
  WriteFile(file,
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"first\"\n\n"
            "[HKEY_CURRENT_USER\\k]\n\"v\"=\"second\"\n");
  RegFileSettingsStore store(file);
  EXPECT_EQ(store.ReadString(u"K", u"V"), u16(u"second"));
  // The write has to change the value that readers take. Changing only "first" would leave
  // "second" in force.
  store.WriteString(u"K", u"V", u"third");
  EXPECT_EQ(RegFileSettingsStore(file).ReadString(u"K", u"V"), u16(u"third"));
}

TEST_F(RegFileStoreTest, ATextWithALineBreakSurvivesTheRoundTrip) {
  RegFileSettingsStore store(file);
  store.CreateKey(u"K");
  // Quoted text cannot hold a line break, so this value goes to the file as hex data and must come
  // back as a text.
  store.WriteString(u"K", u"V", u"two\r\nlines");
  EXPECT_EQ(RegFileSettingsStore(file).ReadString(u"K", u"V"), u16(u"two\r\nlines"));
}

// Keys and names are found as written, escapes read and doubled "\" made single, without letter case also
// beyond ASCII.
TEST_F(RegFileStoreTest, FindsKeysAndNamesAsTheFileSpellsThem) {
  // Some literals are split, as in "\xAA" "ey": in one piece the e would be read as another digit
  // of the hexadecimal escape.
  WriteFile(file,
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\\\Software\\\\Odd\\]\n"
            "\"say \\\"hi\\\"\"=\"quoted\"\n"
            "\"back\\\\slash\"=dword:00000002\n"
            "[HKEY_CURRENT_USER\\\xC3\x84rger\\\xE2\x84\xAA" "ey]\n"
            "\"Stra\xC3\x9F" "e\"=\"street\"\n"
            "[HKEY_CURRENT_USER\\\xE2\x84\xAA" "elvin]\n"  // with the Kelvin sign
            "\"T\"=dword:00000003\n"
            "[HKEY_CURRENT_USER\\Tail]\n");
  RegFileSettingsStore store(file);
  EXPECT_TRUE(store.KeyExists(u"software\\odd"));
  // The key asked for is normalised as well, so doubled and trailing backslashes make no
  // difference.
  EXPECT_TRUE(store.KeyExists(u"Software\\\\Odd\\"));
  EXPECT_EQ(store.ReadString(u"Software\\Odd", u"SAY \"HI\""), u16(u"quoted"));
  EXPECT_EQ(store.ReadInteger(u"Software\\Odd", u"back\\slash"), 2);
  // Value names are not paths: two backslashes in a name are not merged, and the name in the file
  // has one.
  EXPECT_FALSE(store.ValueExists(u"Software\\Odd", u"back\\\\slash"));
  EXPECT_TRUE(store.KeyExists(u"\u00E4RGER"));
  // Upper case finds the key spelled with the Kelvin sign, and "strasse" finds the name written
  // with a sharp s, so the comparison must not rely on equal lengths.
  EXPECT_EQ(store.ReadString(u"\u00E4rger\\KEY", u"strasse"), u16(u"street"));
  // A match may not stop inside a path part, also where letters are folded.
  EXPECT_FALSE(store.KeyExists(u"\u00E4rger\\Ke"));
  EXPECT_EQ(store.ReadInteger(u"kelvin", u"t"), 3);
  // A key line at the very end, with no value below it, still makes a key.
  EXPECT_TRUE(store.KeyExists(u"Tail"));
  // The lookup stays within its own key; this name belongs to Software\Odd.
  EXPECT_FALSE(store.ValueExists(u"Tail", u"say \"hi\""));
}

// The store reads in blocks: characters cut between two blocks read whole, and a fault far into the file names
// its own line.
TEST_F(RegFileStoreTest, ALargeFileReadsWholeCharactersAndNamesItsFaultsLine) {
  // The pattern mixes characters of 2, 3 and 4 bytes and comes to 270,000 bytes, so the text
  // cannot fit in a small read buffer.
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";  // 9 bytes of 4 characters
  u16 expected;
  for (int i = 0; i < 30000; ++i) expected += u"\u00E9\u20AC\U0001D11E";
  // The notes push the last value thousands of lines down, so a wrong line count across blocks
  // would show.
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "; \xE2\x82\xAC note\n";
  const std::string head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"x" + text + "\"\n";
  WriteFile(file, head + lines + "\"B\"=\"" + text + "\"\n");
  RegFileSettingsStore store(file);
  EXPECT_EQ(store.ReadString(u"K", u"A"), u"x" + expected);
  EXPECT_EQ(store.ReadString(u"K", u"B"), expected);

  // The byte E9 would start a character of three bytes, but a quote follows it, so the text is not
  // UTF-8 there.
  WriteFile(file, head + lines + "\"B\"=\"caf\xE9\"\n");
  try {
    RegFileSettingsStore broken(file);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.line(), 4 + 20000 + 1);  // after the four lines of the head and the notes
    EXPECT_EQ(e.reason(), "the text is not UTF-8");
  }
}

// A store answers from the file as it last read or wrote it.
TEST_F(RegFileStoreTest, AStoreReadsWhatItWroteAndWhatItFoundWhenItCameToWrite) {
  RegFileSettingsStore store(file);
  store.CreateKey(kTool);
  EXPECT_TRUE(store.KeyExists(kTool));
  // Values of both types go into one call, and the same store then answers with them without a
  // Reload.
  store.WriteValues(kTool, {{u"Top16", 4}, {u"BNFLocation16", u16(u"/out")}});
  EXPECT_EQ(store.ReadInteger(kTool, u"Top16"), 4);
  EXPECT_EQ(store.ReadString(kTool, u"BNFLocation16"), u16(u"/out"));

  // Another program created the key meanwhile: nothing is written, and its values are read.
  const std::string byHand = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Other]\n\"V\"=dword:00000009\n";
  WriteFile(file, byHand);
  // The file already has this key, but the store still answers from its earlier copy.
  EXPECT_FALSE(store.KeyExists(u"Other"));
  // CreateKey reads the file first and finds the key there. It writes nothing, but the store keeps
  // what it has just read.
  store.CreateKey(u"Other");
  EXPECT_EQ(ReadFile(file), byHand);
  EXPECT_EQ(store.ReadInteger(u"Other", u"V"), 9);
  // The key that this store created itself is gone, because the other program's file replaced its
  // copy.
  EXPECT_FALSE(store.KeyExists(kTool));
}

// One faulty file, with the line, counted from 1, and the reason that the error must carry.
struct BadFile {
  const char* name;
  const char* text;
  int line;
  const char* reason;
};

class RegFileParseErrorTest : public RegFileStoreTest, public ::testing::WithParamInterface<BadFile> {};

// Loading happens in the constructor, so a faulty file gives no store at all. The error offers the
// file, line and reason separately, and what() joins them as file:line: reason.
TEST_P(RegFileParseErrorTest, NamesTheLineAtFault) {
  WriteFile(file, GetParam().text);
  try {
    RegFileSettingsStore store(file);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.file(), file.string());
    EXPECT_EQ(e.line(), GetParam().line);
    EXPECT_EQ(e.reason(), GetParam().reason);
    EXPECT_EQ(std::string(e.what()), file.string() + ":" + std::to_string(GetParam().line) + ": " + GetParam().reason);
  }
}

const char* const kHead = "Windows Registry Editor Version 5.00\n\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileParseErrorTest,
    ::testing::Values(
        BadFile{"NoHeaderLine", "\n[HKEY_CURRENT_USER\\K]\n", 2,
                "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\""},
        BadFile{"ValueBeforeAnyKey", "Windows Registry Editor Version 5.00\n\"V\"=\"x\"\n", 2,
                "a value line must follow a key line such as [HKEY_CURRENT_USER\\Software\\...]"},
        BadFile{"UnclosedQuote", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"open\n", 3,
                "the value's text has no closing double quote"},
        BadFile{"TextAfterTheQuote", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"a\" b\n", 3,
                "unexpected text after the closing double quote"},
        BadFile{"DwordTooLong", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:123456789\n", 3,
                "a dword value needs 1 to 8 hexadecimal digits"},
        BadFile{"DwordNotHex", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:12g\n", 3,
                "a dword value needs 1 to 8 hexadecimal digits"},
        BadFile{"NoEqualsSign", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\" \"x\"\n", 3,
                "expected \"=\" after the value name"},
        BadFile{"BadHexByte", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=hex:1,zz\n", 3,
                "hex data must be two-digit hexadecimal bytes separated by commas"},
        BadFile{"ValueDeletion", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=-\n", 3,
                "deleting a value (\"=-\") is not supported here"},
        BadFile{"UnknownValueData", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=42\n", 3,
                "unrecognised value data: expected \"text\", dword:xxxxxxxx or hex:.."},
        BadFile{"UnclosedKeyLine", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K\n", 3,
                "a key line must end with \"]\""},
        BadFile{"KeyDeletion", "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER\\K]\n", 3,
                "deleting a key (\"[-...]\") is not supported here"},
        BadFile{"UnknownRootKey", "Windows Registry Editor Version 5.00\n\n[HKCU\\K]\n", 3,
                "unknown root key \"HKCU\" (expected HKEY_CURRENT_USER)"},
        BadFile{"UnquotedValueName", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\nTop16=5\n", 3,
                "unrecognised line: expected a key line \"[...]\", a value line \"\"Name\"=...\" or a comment \";...\""},
        BadFile{"NotUtf8", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\n\"V\"=\"caf\xE9\"\n", 4,
                "the text is not UTF-8"}),
    test::ByName());

TEST_F(RegFileStoreTest, AFileBrokenByHandIsNeverOverwritten) {
  WriteFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n");
  RegFileSettingsStore store(file);
  const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\n";
  WriteFile(file, broken);
  try {
    store.WriteString(u"K", u"W", u"y");
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.line(), 4);
  }
  // Creating a key takes the same path and leaves the broken file alone too.
  EXPECT_THROW(store.CreateKey(u"Other"), SettingsError);
  EXPECT_EQ(ReadFile(file), broken);
  // What was read before stays readable.
  EXPECT_EQ(store.ReadString(u"K", u"V"), u16(u"x"));
}

TEST_F(RegFileStoreTest, AValueOfAnotherTypeIsAnErrorOfTheStore) {
  WriteFile(file,
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
            "\"Top16\"=\"100\"\n\"BNFLocation16\"=dword:00000001\n\"Blob\"=hex:00\n");
  RegFileSettingsStore store(file);
  try {
    // The text "100" is not converted to a number, so a wrongly typed value shows up instead of
    // being guessed at.
    store.ReadInteger(kTool, u"Top16");
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()),
              file.string() + ":4: value \"Top16\" of key \"Software\\Brimwick\\VXT BNF Tool\" is a text, not a 32-bit integer");
  }
  try {
    store.ReadString(kTool, u"BNFLocation16");
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    // The error points at the line of the value, although the mismatch is found only when it is
    // read and not while parsing.
    EXPECT_EQ(e.line(), 5);
    EXPECT_EQ(e.reason(), "value \"BNFLocation16\" of key \"Software\\Brimwick\\VXT BNF Tool\" is a 32-bit integer, not a text");
  }
  EXPECT_THROW(store.ReadString(kTool, u"Blob"), SettingsError);
}

TEST_F(RegFileStoreTest, WritingIntoAMissingKeyIsAnError) {
  RegFileSettingsStore store(file);
  try {
    store.WriteString(u"Software\\Nowhere", u"V", u"x");
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.reason(), "cannot write into key \"Software\\Nowhere\": it does not exist");
  }
  // The refused write must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RegFileStoreTest, AnswersAppDataFromTheDataFolderUnlessTheFileHoldsIt) {
  RegFileSettingsStore store(file);
  // There is no file yet: the store itself supplies this key and its APPDATA value from the
  // environment.
  EXPECT_TRUE(store.KeyExists(u"Volatile Environment"));
  EXPECT_EQ(store.ReadString(u"Volatile Environment", u"APPDATA"), FromUtf8((dir / "data").string()));

  env.Set("XDG_DATA_HOME", std::nullopt);
  env.Set("HOME", dir.path().string());
  // The same store gives a new answer after the variables change, so the folder is worked out at
  // each read. Without XDG_DATA_HOME it is .local/share below HOME.
  EXPECT_EQ(store.ReadString(u"Volatile Environment", u"appdata"), FromUtf8((dir / ".local/share").string()));
  // The XDG rules accept only absolute paths, so a relative one is treated as if it were not set.
  env.Set("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(store.ReadString(u"Volatile Environment", u"APPDATA"), FromUtf8((dir / ".local/share").string()));

  WriteFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Volatile Environment]\n\"APPDATA\"=\"/roaming\"\n");
  // A read does not look at the file again, so the new content counts only after this call. From
  // then on the stored value wins over the environment.
  store.Reload();
  EXPECT_EQ(store.ReadString(u"Volatile Environment", u"APPDATA"), u16(u"/roaming"));
}

TEST_F(RegFileStoreTest, DefaultFileFollowsTheConfigFolder) {
  // The path follows XDG_CONFIG_HOME, and further down, once that is unset, .config below HOME.
  EXPECT_EQ(RegFileSettingsStore::DefaultPath(), dir / "config" / "vxt-bnf-tool" / "registry.reg");
  env.Set("XDG_CONFIG_HOME", std::nullopt);
  env.Set("HOME", dir.path().string());
  EXPECT_EQ(RegFileSettingsStore::DefaultPath(), dir / ".config" / "vxt-bnf-tool" / "registry.reg");
  // The first write creates the folders.
  RegFileSettingsStore store;
  store.CreateKey(kTool);
  EXPECT_TRUE(std::filesystem::exists(dir / ".config" / "vxt-bnf-tool" / "registry.reg"));
}

TEST_F(RegFileStoreTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"old\"\n";
  WriteFile(file, old);
  RegFileSettingsStore store(file);
  // Let the file system refuse any file longer than the old one while the write runs.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write call fails with an error that the store can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the saved value can be put back afterwards without special
  // rights.
  small.rlim_cur = old.size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // A flag is used instead of FAIL(), which would leave the test at once, with the size limit
  // still in force for the tests after it.
  bool threw = false;
  try {
    store.WriteString(u"K", u"V", u"a much longer new value that does not fit");
  } catch (const SettingsError& e) {
    threw = true;
    EXPECT_EQ(e.file(), file.string());
    // rfind with position 0 checks only the beginning; the rest is the system's own wording of the
    // fault.
    EXPECT_EQ(e.reason().rfind("cannot be written: ", 0), 0u) << e.reason();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadFile(file), old);
  // The lock file stays in the folder after a write, also after a failed one; only a temporary
  // file would be wrong here.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));  // no temporary
  // The failed value must not stay in memory either: the store answers with what the file holds.
  EXPECT_EQ(store.ReadString(u"K", u"V"), u16(u"old"));
}

TEST_F(RegFileStoreTest, SeveralValuesAreWrittenInOneChange) {
  const std::string old =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
      "\"Top16\"=dword:00000001\n\"BNFLocation16\"=\"/a\"\n";
  WriteFile(file, old);
  RegFileSettingsStore store(file);
  // Top16 and BNFLocation16 are in the file already, while Left16 is new, so one call covers both
  // changing and adding.
  const std::vector<SettingsValue> values{{u"Top16", 2}, {u"Left16", -1}, {u"BNFLocation16", u16(u"/a longer folder")}};
  {
    // Too little room for the whole change: none of the values is written, not even Top16 whose line keeps its size.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The new folder text is longer than the old one, so the file as a whole cannot fit into its
    // old size.
    small.rlim_cur = old.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(store.WriteValues(kTool, values), SettingsError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(ReadFile(file), old);
  store.WriteValues(kTool, values);
  // Existing values change on their own lines and a new one goes to the end of the section. That
  // is why Left16 comes last, although it is second in the list. -1 is stored as ffffffff.
  EXPECT_EQ(ReadFile(file),
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]\n"
            "\"Top16\"=dword:00000002\n\"BNFLocation16\"=\"/a longer folder\"\n\"Left16\"=dword:ffffffff\n");
  EXPECT_THROW(store.WriteValues(u"Software\\Nowhere", values), SettingsError);
}

// Several programs saving at once: each write re-reads the file, applies its change and renames a temporary
// file over it. Without the lock held from the read to the rename, one program's write would drop the values
// that another wrote between its read and its rename.
TEST_F(RegFileStoreTest, WritersInSeveralProcessesLoseNoValue) {
  constexpr int kProcesses = 4;
  constexpr int kValues = 40;
  {
    RegFileSettingsStore store(file);
    // The key is made before the fork, because a write into a missing key fails and the children
    // do not create this one.
    store.CreateKey(u"Shared");
  }
  // The pipe is a starting gate: no byte is ever sent through it, and closing its write end
  // releases the children.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it never goes on with the parent's loop or the rest of
    // the test program. The status is 0 for success, 2 for an exception and 3 if the gate
    // misbehaved.
    if (pid == 0) {
      // The child: wait until every writer is ready, then write; the exit status tells how it went.
      ::close(start[1]);
      char go;
      // The read blocks until no process holds the write end, and then returns 0. The child had to
      // close its own copy first, or it would wait for itself.
      if (::read(start[0], &go, 1) != 0) ::_exit(3);
      int rc = 0;
      try {
        RegFileSettingsStore store(file);
        const u16 own = u"Own\\" + FromUtf8(std::to_string(p));
        store.CreateKey(own);
        // Even numbers go into the key that all writers share, odd ones into the child's own key.
        // Both are in the same file, so each write competes with those of the other processes.
        for (int i = 0; i < kValues; ++i) {
          const u16 name = FromUtf8("P" + std::to_string(p) + "V" + std::to_string(i));
          if (i % 2 == 0)
            store.WriteString(u"Shared", name, name + u" text");
          else
            store.WriteInteger(own, name, p * 1000 + i);
        }
      } catch (...) {
        rc = 2;
      }
      ::_exit(rc);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);  // all children start at once
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The children's own checks cannot reach this process, so the exit status is the only sign of
    // a failed write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: status " << status;
  }

  RegFileSettingsStore after(file);  // the file parses
  int missing = 0;
  for (int p = 0; p < kProcesses; ++p) {
    const u16 own = u"Own\\" + FromUtf8(std::to_string(p));
    EXPECT_TRUE(after.KeyExists(own)) << p;
    for (int i = 0; i < kValues; ++i) {
      const u16 name = FromUtf8("P" + std::to_string(p) + "V" + std::to_string(i));
      // A lost value reads as no value, which compares unequal and is counted. Process 2 with i =
      // 7, for example, must have left 2007 under P2V7 in Own\2.
      const bool found = i % 2 == 0 ? after.ReadString(u"Shared", name) == name + u" text"
                                    : after.ReadInteger(own, name) == p * 1000 + i;
      if (!found) ++missing;
    }
  }
  EXPECT_EQ(missing, 0) << "values lost out of " << kProcesses * kValues;
  // The writers share one lock file, and none of them left a temporary file behind.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegFileStoreTest, AFileWithoutFinalLineFeedIsReadAndKeptWhenWritten) {
  WriteFile(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"");
  RegFileSettingsStore store(file);
  EXPECT_EQ(store.ReadString(u"K", u"V"), u16(u"x"));
  // The last line has no line end of its own. It must get one before the new line is added, or the
  // two would run together, and it must be CR LF as in the rest of the file.
  store.WriteString(u"K", u"W", u"y");
  EXPECT_EQ(ReadFile(file),
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n\"W\"=\"y\"\r\n");
}

TEST_F(RegFileStoreTest, ATruncatedUtf16FileNamesItsFault) {
  // The 7 bytes are the mark, two whole characters and the first half of a third. The length is
  // given because the text contains zero bytes.
  WriteFile(file, std::string("\xFF\xFEW\0i\0n", 7));
  try {
    RegFileSettingsStore store(file);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    // The fault concerns the length of the file as a whole, so the message names no line.
    EXPECT_EQ(std::string(e.what()), file.string() + ": the UTF-16 text ends in the middle of a character");
  }
}

// What stands in place of the file is refused, before any read that could block (a named pipe) or never
// end (a device), and no write replaces it.
TEST_F(RegFileStoreTest, SomethingElseInPlaceOfTheFileIsRefusedAndKept) {
  struct Case {
    const char* what;
    const char* reason;
  };
  for (const Case c : {Case{"folder", "cannot be read: it is a folder"}, Case{"fifo", "cannot be read: it is not a regular file"}}) {
    SCOPED_TRACE(c.what);
    // The folder or pipe of the previous round has to go before the next one can take its name.
    std::filesystem::remove_all(file);
    if (std::string(c.what) == "folder")
      std::filesystem::create_directories(file);
    else
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    try {
      RegFileSettingsStore store(file);
      FAIL() << "no error";
    } catch (const SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.reason);
    }
  }
  // A store loaded before the file was replaced cannot write over it either.
  std::filesystem::remove_all(file);
  // With nothing at the path the store loads as empty, and CreateKey then makes a regular file.
  RegFileSettingsStore store(file);
  store.CreateKey(u"K");
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // Renaming a new file over the pipe would succeed, so the write has to check what stands there
  // now and not what it found when loading.
  EXPECT_THROW(store.WriteString(u"K", u"V", u"x"), SettingsError);
  EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST_F(RegFileStoreTest, AnEmptyOrMissingFileIsAnEmptyStore) {
  RegFileSettingsStore missing(file);
  EXPECT_FALSE(missing.KeyExists(kTool));
  WriteFile(file, "\n  \n");
  RegFileSettingsStore blank(file);
  EXPECT_FALSE(blank.KeyExists(kTool));
  // The empty key is the root of the current user, which exists even when the file holds nothing.
  EXPECT_TRUE(blank.KeyExists(u""));
}

// A write keeps the file's encoding and line ends; a new file is UTF-8 with LF, readable by the user alone.
TEST_F(RegFileStoreTest, AFileIsWrittenBackInItsOwnFormAndANewOneIsTheUsersAlone) {
  const auto utf16 = [](const std::string& ascii) {
    // The helper adds the UTF-16 mark itself, which is why the table below leaves the mark empty
    // in the wide rows.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string head = "Windows Registry Editor Version 5.00";
  // Each row gives a label for failures, the mark to put first, whether the text is widened to
  // UTF-16, and the line end.
  for (const auto& [name, bom, wide, end] :
       {std::tuple{"UTF-8, LF", "", false, "\n"}, std::tuple{"UTF-8 with byte-order mark, CR LF", "\xEF\xBB\xBF", false, "\r\n"},
        std::tuple{"UTF-16LE, CR LF", "", true, "\r\n"}, std::tuple{"UTF-16LE, LF", "", true, "\n"}}) {
    const std::string e = end;
    const std::string before = head + e + e + "[HKEY_CURRENT_USER\\K]" + e + "\"V\"=\"x\"" + e;
    // The only difference is the added line, with the same line end as the others; mark and
    // encoding must not change.
    const std::string after = head + e + e + "[HKEY_CURRENT_USER\\K]" + e + "\"V\"=\"x\"" + e + "\"W\"=\"y\"" + e;
    WriteFile(file, wide ? utf16(before) : bom + before);
    RegFileSettingsStore store(file);
    store.WriteString(u"K", u"W", u"y");
    EXPECT_EQ(ReadFile(file), wide ? utf16(after) : bom + after) << name;
  }

  std::filesystem::remove(file);
  RegFileSettingsStore fresh(file);
  fresh.CreateKey(u"K");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask 07777 takes in the set-id and sticky bits as well, so the mode must be exactly read
  // and write for the owner.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile(file), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\n");
}

// The settings file written through a link that another user planted in a folder that others may write into
// would write the link's target: such a link is refused and nothing is written, whether the folder has the
// sticky bit or is shared by a group. The user's own link, and any link in a folder that its owner alone writes
// into, is written through.
TEST_F(RegFileStoreTest, ALinkAnotherUserMayHavePlantedIsNotWrittenThrough) {
  // Giving a link to another user takes rights that an ordinary account lacks, so the test is
  // skipped there.
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  const std::string victim = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Mine]\n";
  // The folder above is writable by its owner alone, so only the mode of the shared folder below
  // it decides the outcome.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  int n = 0;
  for (const test::SharedFolderMode& m : test::kSharedFolderModes) {
    for (const bool otherUsers : {true, false}) {
      const std::string what = std::string(m.name) + (otherUsers ? ", another user's link" : ", the user's own link");
      // The counter gives each round a folder and a target of its own, so no round sees what an
      // earlier one wrote.
      const std::filesystem::path shared = dir / ("shared" + std::to_string(n)), target = dir / ("victim" + std::to_string(n));
      ++n;
      ASSERT_TRUE(test::MakeSharedFolder(shared, m)) << what;
      WriteFile(target, victim);
      const std::filesystem::path link = shared / "registry.reg";
      ASSERT_TRUE(test::MakeLink(target, link, otherUsers)) << what;
      // Loading stands outside the try block: reading through the link is allowed in all rounds,
      // and only the write may be refused.
      RegFileSettingsStore store(link);
      std::string error;
      try {
        store.CreateKey(u"K");
      } catch (const SettingsError& e) {
        error = e.what();
      }
      // The link has to survive in both outcomes. Renaming a new file over it would replace it and
      // leave the target unchanged.
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << what;
      // Both conditions are needed for a refusal: the link belongs to someone else, and others may
      // write into its folder.
      if (otherUsers && m.othersMayWrite) {
        EXPECT_EQ(error, link.string() + ": cannot be written: it is a symbolic link owned by another user") << what;
        EXPECT_EQ(ReadFile(target), victim) << what;
      } else {
        EXPECT_EQ(error, "") << what;
        // The new key is set off by a blank line before it and followed by one, and it lands in
        // the target file.
        EXPECT_EQ(ReadFile(target), victim + "\n[HKEY_CURRENT_USER\\K]\n\n") << what;
      }
    }
  }
}

// No settings file is that large: one over 16 MiB is refused before it is decoded.
TEST_F(RegFileStoreTest, AFileOver16MiBIsRefused) {
  // The value alone is 16 * 2^20 = 16,777,216 bytes, so with the header and key lines the file is
  // just over the limit.
  WriteFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"" +
                      std::string(size_t{16} << 20, 'x') + "\"\n");
  try {
    RegFileSettingsStore store(file);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    // The content would parse, so its size is the only reason to refuse it.
    EXPECT_EQ(std::string(e.what()), file.string() + ": cannot be read: it is larger than 16 MiB, which no settings file is");
  }
}

}  // namespace
}  // namespace vxt
