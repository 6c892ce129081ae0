// The file layer on Windows: folders named with an accented letter and a CJK character, the atomic save that
// either replaces a file whole or leaves it as it was, only regular files read, the folders the system names,
// and the folder listing with its case-insensitive masks.
#include "platform/files.h"
#include "platform/folder_listing.h"

#include "common/errors.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

/// Names of the entries of a folder, sorted, as UTF-8.
std::vector<std::string> Entries(const fs::path& folder) {
  // A folder is iterated in no fixed order, so the names are sorted to make comparisons stable.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(PathText(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

/// The system's text for an error code, as the file layer puts it after the file's name.
std::string SystemReason(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through this pointer, hence the odd cast. LocalFree has to release it.
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // wchar_t is 16 bits wide on Windows, so the text can be read as UTF-16. If no message is found
  // the pointer stays null and the reason is empty.
  std::string reason = text ? ToUtf8(reinterpret_cast<const char16_t*>(text)) : "";
  if (text) LocalFree(text);
  // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
  // "Access is denied", the form expected in the error texts.
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

/// Folder names that are not ASCII: an accented letter, and a CJK character with another one beside it.
const char16_t* const kNonAsciiFolders[] = {u"Donn\u00E9es", u"\u6570\u636E \u00E9"};

// Takes each name through creating, writing, reading, converting and listing, so a step that went
// through the ANSI code page would lose characters such as the CJK ones.
TEST(FilesWinTest, NonAsciiFoldersRoundTrip) {
  ScratchDir dir;
  for (const char16_t* name : kNonAsciiFolders) {
    const fs::path folder = dir.path() / ToPath(name);
    ASSERT_TRUE(fs::create_directory(folder)) << ToUtf8(name);
    const fs::path file = folder / ToPath(u"P24\u00C9.bnf");
    WriteFileAtomically(file, "** BITNAMES **\r\n");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_EQ(ReadFileBytes(file), "** BITNAMES **\r\n");
    // PathText gives UTF-8 with backslashes; the accented capital U+00C9 becomes the two bytes C3
    // 89.
    EXPECT_EQ(PathText(file), PathText(dir.path()) + "\\" + ToUtf8(name) + "\\P24\xC3\x89.bnf");
    EXPECT_EQ(ToPath(FromPath(file)), file);
    EXPECT_EQ(ArgumentPath(PathText(file)), file) << "an argument's UTF-8 names the same file";
    EXPECT_EQ(ListFiles(folder, u"*.bnf"), std::vector<fs::path>{file});
  }
}

TEST(FilesWinTest, AnAtomicSaveReplacesTheWholeFile) {
  ScratchDir dir;
  const fs::path file = dir.path() / L"P24TEST1.bnf";
  WriteFileAtomically(file, "new\r\n");
  EXPECT_EQ(ReadFile(file), "new\r\n");
  // The old content is far longer than the new one, so writing over it in place without cutting it
  // would leave a tail of x characters.
  WriteFile(file, std::string(100000, 'x'));
  WriteFileAtomically(file, "shorter\r\n");
  EXPECT_EQ(ReadFile(file), "shorter\r\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P24TEST1.bnf"}) << "a temporary was left behind";
}

TEST(FilesWinTest, AFailedAtomicSaveLeavesTheOldFile) {
  ScratchDir dir;
  const fs::path file = dir.path() / L"P24TEST1.bnf";
  WriteFile(file, "earlier file\r\n");
  // Another program has the file open and lets nobody delete or rename it.
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without this handle nothing would block the replacement, and the rest of the test would prove
  // nothing.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  try {
    WriteFileAtomically(file, "new file\r\n");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    // Windows and Wine tell the same refusal by different codes.
    EXPECT_THAT(e.what(),
                ::testing::AnyOf("cannot replace '" + PathText(file) + "': " + SystemReason(ERROR_ACCESS_DENIED),
                                 "cannot replace '" + PathText(file) + "': " + SystemReason(ERROR_SHARING_VIOLATION)));
    // The error also carries the path by itself, so a caller need not take it out of the message.
    EXPECT_EQ(e.path(), PathText(file));
  }
  CloseHandle(held);
  EXPECT_EQ(ReadFile(file), "earlier file\r\n");
  // The new text must not stay behind in a second file after the failed replacement.
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P24TEST1.bnf"}) << "a temporary was left behind";
}

TEST(FilesWinTest, AnAtomicSaveDoesNotReplaceAReadOnlyFileOrAFolder) {
  ScratchDir dir;
  const fs::path readOnly = dir.path() / L"readonly.bnf";
  WriteFile(readOnly, "kept\r\n");
  // On Windows the attribute sits on the file itself and blocks its replacement, even though the
  // folder accepts new files.
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    WriteFileAtomically(readOnly, "new\r\n");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), "cannot replace '" + PathText(readOnly) + "': " + SystemReason(ERROR_ACCESS_DENIED));
  }
  // DeleteFile refuses a read-only file, so the attribute is removed before the scratch folder is
  // cleared away.
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(readOnly), "kept\r\n");

  const fs::path folder = dir.path() / L"folder.bnf";
  // The inner folder makes it visible if the save had emptied or removed the folder that bears the
  // target's name.
  fs::create_directories(folder / L"keep");
  EXPECT_THROW(WriteFileAtomically(folder, "new\r\n"), FileError);
  EXPECT_TRUE(fs::is_directory(folder / L"keep"));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"folder.bnf", "readonly.bnf"}));
}

TEST(FilesWinTest, AnAtomicSaveIntoAMissingFolderCreatesNothing) {
  ScratchDir dir;
  const fs::path file = dir.path() / L"nope" / L"P24TEST1.bnf";
  try {
    WriteFileAtomically(file, "x");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    // The save fails at creating, not at replacing, and the code is the one for a missing folder,
    // not for a missing file.
    EXPECT_EQ(e.what(), "cannot create '" + PathText(file) + "': " + SystemReason(ERROR_PATH_NOT_FOUND));
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(FilesWinTest, OnlyRegularFilesAreRead) {
  ScratchDir dir;
  struct Case {
    fs::path path;
    std::string error;
  };
  // Three ways to fail with three wordings: a folder, a device that opens like a file but has no
  // stored content, and a name that does not exist. Only the last carries the system's own reason.
  const Case cases[] = {
      {dir.path(), "cannot read '" + PathText(dir.path()) + "': it is a folder"},
      {L"NUL", "cannot read 'NUL': it is not a regular file"},
      {dir.path() / L"missing.txt",
       "cannot open '" + PathText(dir.path() / L"missing.txt") + "': " + SystemReason(ERROR_FILE_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because opening alone must throw; nothing has to be read first.
      OpenFileBytes(c.path);
      ADD_FAILURE() << c.error;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(FilesWinTest, TheSystemsFoldersEndWithABackslash) {
  const u16 temp = TemporaryFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'\\');
  EXPECT_TRUE(IsFolder(ToPath(temp)));
  const u16 working = WorkingFolder();
  EXPECT_EQ(working.back(), u'\\');
  // Appending an empty component adds the trailing separator, which current_path leaves out.
  EXPECT_EQ(ToPath(working), fs::current_path() / L"");
  // Ties the test to its executable's name: the program folder is the one that holds the running
  // platform_tests.exe.
  EXPECT_TRUE(FileExists(ProgramFolder() / L"platform_tests.exe"));
}

TEST(FilesWinTest, TheFolderListingMatchesLongNamesWithLetterCaseIgnored) {
  ScratchDir dir;
  // Two names fit the mask in differing letter case and a third has an accented letter.
  // "P24X.PPIX" has a longer extension and "X24.PPI" another first letter, so both must stay out.
  for (const wchar_t* name : {L"P24FJ64GA002.PPI", L"p24ep32mc202.ppi", L"P24X.PPIX", L"X24.PPI", L"p\u00E9.ppi"})
    WriteFile(dir.path() / name, "");
  // Its name fits the mask, but it is a folder, and the listing gives files only.
  fs::create_directories(dir.path() / L"PFOLDER.PPI");
  std::vector<std::string> found;
  for (const fs::path& p : ListFiles(dir.path(), u"p*.ppi")) {
    EXPECT_EQ(p.parent_path(), dir.path());
    found.push_back(PathText(p.filename()));
  }
  // The order is by bytes, so capital P (0x50) comes before small p (0x70), and the digit 2 before
  // the byte C3.
  std::sort(found.begin(), found.end());
  // "P24X.PPIX" is not matched through a short name such as "P24X~1.PPI".
  EXPECT_EQ(found, (std::vector<std::string>{"P24FJ64GA002.PPI", "p24ep32mc202.ppi", "p\xC3\xA9.ppi"}));
  // A folder that does not exist gives an empty list and no exception.
  EXPECT_TRUE(ListFiles(dir.path() / L"missing", u"*").empty());
}

}  // namespace
}  // namespace vxt
