// A scratch world for one desktop-program test: an IDE installation with its
// include and plug-in folders, a settings store file, a per-user folder, a working
// folder (made current), a temporary folder (TMPDIR) and the XDG homes, all below one fresh folder.
#pragma once

#include "app/main_window.h"
#include "fake_dialogs.h"
#include "support/test_support.h"
#include "platform/reg_file_store.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

namespace fs = std::filesystem;

/// Qt text of a UTF-8 text, for QCOMPARE.
inline QString S(const std::string& s) { return QString::fromStdString(s); }
/// Qt text of a UTF-16 text, for QCOMPARE.
inline QString S(const u16& s) { return QString::fromStdU16String(s); }

/// The scratch world of one test.
class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  fs::path root;         ///< everything lies below it
  fs::path work;         ///< current folder while the fixture lives
  fs::path tmp;          ///< TMPDIR
  fs::path appData;      ///< "APPDATA" of the store
  fs::path ideBin;       ///< folder of the IDE's compiler program
  fs::path includeDir;   ///< ideBin / VXT/Includes/PPI
  fs::path pluginDir;    ///< the IDE's plug-in folder
  fs::path bitnamesDir;  ///< pluginDir / CompilerBitnames
  fs::path outDir;       ///< a writable output folder
  fs::path storeFile;    ///< the settings store's file
  FakeDialogs dialogs;
  std::unique_ptr<RegFileSettingsStore> store;

  /// Writes the IDE's key ("Compiler", "Plugin") and makes its folders.
  void InstallIde();
  /// Writes the tool's key with the values given.
  void SetToolKey(std::optional<int> top, std::optional<int> left, std::optional<std::string> folder);
  /// Writes an include file into the include folder with the registers given as "NAME ADDR".
  void AddInclude(const std::string& fileName, const std::vector<std::string>& registers);
  /// Opens the store file anew, as a second start of the program would.
  void ReopenStore();
  /// The context of a start with these arguments.
  AppContext Context(std::vector<std::string> args = {});
  /// Creates the three windows as the program's start does.
  AppWindows Start(std::vector<std::string> args = {});
  /// Creates the windows and shows the main window (its first showing runs).
  AppWindows StartAndShow(std::vector<std::string> args = {});
  /// Text of the folder as the program shows it (no trailing separator).
  static std::string Text(const fs::path& p) { return p.string(); }

 private:
  QTemporaryDir dir_;
  fs::path oldCwd_;
  std::vector<std::pair<const char*, std::optional<QByteArray>>> oldEnv_;  // restored at the end
};

/// Selects a row of a list as a click would (-1: none) and lets queued work run.
void Choose(class QListWidget* list, int row);

}  // namespace vxt::test
