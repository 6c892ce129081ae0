// Opening a document with its program through the Windows shell: the program runs in the document's folder,
// and a file that is not there, or one no program opens, is told by the shell's result code.
#include "platform/shell_open.h"

#include "platform/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace vxt {
namespace {

namespace fs = std::filesystem;

TEST(ShellOpenWinTest, TheDocumentsProgramRunsInTheDocumentsFolder) {
  test::ScratchDir dir;
  const fs::path docs = dir.path() / ToPath(u"docs \u00E9");
  fs::create_directories(docs);
  // A batch file's program is the command interpreter; it writes the folder it runs in.
  const fs::path record = dir.path() / L"record.txt";
  test::WriteFile(docs / L"where.bat", "@cd > \"" + PathText(record) + "\"\r\n");
  EXPECT_EQ(ShellOpen(FromPath(docs / L"where.bat")), ShellOpenResult::Opened);
  for (int i = 0; i < 250 && test::ReadFile(record).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const std::string shown = test::ReadFile(record);
  ASSERT_FALSE(shown.empty()) << "the program did not run";
  EXPECT_EQ(shown.substr(0, shown.find_last_not_of("\r\n") + 1), Codepage::SystemDefault().Encode(FromPath(docs)));
}

TEST(ShellOpenWinTest, FailuresAreTheShellsResultCodes) {
  test::ScratchDir dir;
  EXPECT_EQ(ShellOpen(FromPath(dir.path() / L"missing.txt")), ShellOpenResult::FileNotFound);
  EXPECT_EQ(ShellOpen(u"  "), ShellOpenResult::BadArguments);
  test::WriteFile(dir.path() / L"nothing.vxtnoprogram", "x");
  EXPECT_EQ(ShellOpen(FromPath(dir.path() / L"nothing.vxtnoprogram")), ShellOpenResult::NoAssociation);
}

}  // namespace
}  // namespace vxt
