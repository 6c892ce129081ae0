// A scratch world for one test of the desktop program: an IDE installation with
// its include and plug-in folders, a settings store file, a per-user folder, a
// working folder, a temporary folder and the program's folder, all below one
// fresh folder; and the presenter's services over it, with scripted dialogs.
#pragma once

#include "fake_dialogs.h"
#include "platform/files.h"
#include "platform/locations.h"
#include "platform/reg_file_store.h"
#include "presenter/main_presenter.h"
#include "support/build_documents.h"
#include "support/env_guard.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

namespace fs = std::filesystem;

/// The scratch world of one test.
class TestWorld {
  ScratchDir scratch_;  // first: every folder lies below it

 public:
  TestWorld()
      : root(scratch_.path()),
        work(root / "work"),
        tmp(root / "tmp"),
        appData(root / "appdata"),
        userFiles(appData / "Brimwick" / "Vexlar BNF Tool"),
        ideBin(root / "ide" / "bin"),
        includeDir(ideBin / "VXT" / "Includes" / "PPI"),
        pluginDir(root / "ide" / "plugin"),
        bitnamesDir(pluginDir / "CompilerBitnames"),
        outDir(root / "out"),
        programDir(root / "program"),
        storeFile(root / "config" / "registry.reg"),
        dataHome_("XDG_DATA_HOME", (root / "data").string()) {
    for (const fs::path& p : {work, tmp, appData, outDir, programDir, root / "data"}) fs::create_directories(p);
    temporary = FromPath(tmp) + u"/";
    store = std::make_unique<RegFileSettingsStore>(storeFile);
    store->CreateKey(kVolatileEnvKey);
    store->WriteString(kVolatileEnvKey, u"APPDATA", FromPath(appData));
  }

  fs::path root;         ///< everything lies below it
  fs::path work;         ///< the working folder the program is started in
  fs::path tmp;          ///< the temporary folder
  fs::path appData;      ///< "APPDATA" of the store
  fs::path userFiles;    ///< the per-user folder below it
  fs::path ideBin;       ///< folder of the IDE's compiler program
  fs::path includeDir;   ///< ideBin / VXT/Includes/PPI
  fs::path pluginDir;    ///< the IDE's plug-in folder
  fs::path bitnamesDir;  ///< pluginDir / CompilerBitnames
  fs::path outDir;       ///< a writable output folder
  fs::path programDir;   ///< the folder the program lies in
  fs::path storeFile;    ///< the settings store's file
  u16 temporary;         ///< what the system answers for the temporary folder
  PdfReadOptions pdf;  ///< how a PDF is read; threads 0: as the program chooses
  FakeDialogs dialogs;
  std::unique_ptr<RegFileSettingsStore> store;
  std::vector<u16> opened;  ///< the files handed to the shell, in order

  /// Writes the IDE's key ("Compiler", "Plugin") and makes its folders.
  void InstallIde() {
    fs::create_directories(includeDir);
    fs::create_directories(bitnamesDir);
    store->CreateKey(kIdeInstallKey);
    store->WriteString(kIdeInstallKey, u"Compiler", FromPath(ideBin / "vxtc"));
    store->WriteString(kIdeInstallKey, u"Plugin", FromPath(pluginDir));
  }

  /// Writes the tool's key with the values given.
  void SetToolKey(std::optional<int> top, std::optional<int> left, std::optional<fs::path> folder) {
    store->CreateKey(kToolKey);
    if (top) store->WriteInteger(kToolKey, u"Top16", *top);
    if (left) store->WriteInteger(kToolKey, u"Left16", *left);
    if (folder) store->WriteString(kToolKey, u"BNFLocation16", FromPath(*folder));
  }

  /// Writes an include file into the include folder with the registers given as "NAME ADDR".
  void AddInclude(const std::string& fileName, const std::vector<std::string>& registers) {
    std::string text = "; device include file\r\n[REGSTART]\r\n";
    for (const std::string& r : registers) {
      const size_t space = r.find(' ');
      text += r.substr(0, space) + "\tEQU 0X" + r.substr(space + 1) + "\r\n";
    }
    text += "[REGEND]\r\n";
    fs::create_directories(includeDir);
    WriteFile(includeDir / fileName, text);
  }

  /// Opens the store file anew, as a second start of the program would.
  void ReopenStore() { store = std::make_unique<RegFileSettingsStore>(storeFile); }

  /// The services of a start with these arguments (UTF-8).
  PresenterServices Services(const std::vector<std::string>& args = {}) {
    PresenterServices services(*store, dialogs);
    for (const std::string& a : args) services.arguments.push_back(FromUtf8(a));
    services.programFolder = programDir;
    services.shellOpen = [this](u16v file) {
      opened.emplace_back(file);
      return ShellOpenResult::Opened;
    };
    services.workingFolder = [this] { return FromPath(work) + u"/"; };
    services.temporaryFolder = [this] { return temporary; };
    services.pdf = pdf;
    services.documentReader = BuildDocumentReader();
    return services;
  }

  /// The text of a folder as the program shows it.
  static std::string Text(const fs::path& p) { return p.string(); }

 private:
  EnvGuard dataHome_;  // a store without "APPDATA" answers with this folder
};

}  // namespace vxt::test
