/*
 * Builds a scratch folder tree for one test and points the process at it: the current folder,
 * TMPDIR and the XDG homes move there when the fixture is made and go back when it is destroyed.
 * Tests then add what they need, such as the IDE's key, the tool's key or include files, and start
 * the program's windows on a context that borrows the fixture's store and scripted dialogs. The
 * fixture must therefore outlive the windows.
 */
#include "app_fixture.h"

#include "common/textfile.h"
#include "platform/locations.h"

#include <QCoreApplication>
#include <QListWidget>

#include <cstdlib>

namespace vxt::test {

AppFixture::AppFixture() {
  root = fs::path(dir_.path().toStdString());
  work = root / "work";
  tmp = root / "tmp";
  appData = root / "appdata";
  ideBin = root / "ide" / "bin";
  includeDir = ideBin / "VXT" / "Includes" / "PPI";
  pluginDir = root / "ide" / "plugin";
  bitnamesDir = pluginDir / "CompilerBitnames";
  outDir = root / "out";
  storeFile = root / "config" / "vxt-bnf-tool" / "registry.reg";
  // The IDE's folders are left out here; InstallIde makes them, so a test can also run without an
  // IDE.
  for (const fs::path& p : {work, tmp, appData, outDir}) fs::create_directories(p);

  oldCwd_ = fs::current_path();
  fs::current_path(work);
  // Saved before the first change. An empty optional marks a variable that was not set, which the
  // destructor must unset rather than set to an empty text.
  for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
    oldEnv_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
  qputenv("TMPDIR", tmp.string().c_str());
  qputenv("XDG_CONFIG_HOME", (root / "config").string().c_str());
  qputenv("XDG_DATA_HOME", (root / "data").string().c_str());
  fs::create_directories(root / "data");

  store = std::make_unique<RegFileSettingsStore>(storeFile);
  store->CreateKey(kVolatileEnvKey);
  store->WriteString(kVolatileEnvKey, u"APPDATA", FromPath(appData));
}

AppFixture::~AppFixture() {
  // Leaves the scratch folder first: dir_ is destroyed after this body and removes the folder
  // then.
  fs::current_path(oldCwd_);
  for (const auto& [name, value] : oldEnv_) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
}

void AppFixture::InstallIde() {
  fs::create_directories(includeDir);
  fs::create_directories(bitnamesDir);
  store->CreateKey(kIdeInstallKey);
  store->WriteString(kIdeInstallKey, u"Compiler", FromPath(ideBin / "vxtc"));
  store->WriteString(kIdeInstallKey, u"Plugin", FromPath(pluginDir));
}

void AppFixture::SetToolKey(std::optional<int> top, std::optional<int> left, std::optional<std::string> folder) {
  store->CreateKey(kToolKey);
  // A value not given is not written, but the key exists either way.
  if (top) store->WriteInteger(kToolKey, u"Top16", *top);
  if (left) store->WriteInteger(kToolKey, u"Left16", *left);
  if (folder) store->WriteString(kToolKey, u"BNFLocation16", FromUtf8(*folder));
}

void AppFixture::AddInclude(const std::string& fileName, const std::vector<std::string>& registers) {
  std::vector<u16> lines{u"; device include file", u"[REGSTART]"};
  for (const std::string& r : registers) {
    const size_t space = r.find(' ');
    // "CTL 0200" becomes "CTL", a tab and "EQU 0X0200"; the register text needs its space.
    lines.push_back(FromUtf8(r.substr(0, space) + "\tEQU 0X" + r.substr(space + 1)));
  }
  lines.push_back(u"[REGEND]");
  fs::create_directories(includeDir);
  WriteLines(includeDir / fileName, lines);
}

// A context made earlier still points at the old store, so call this before Context or Start.
void AppFixture::ReopenStore() { store = std::make_unique<RegFileSettingsStore>(storeFile); }

AppContext AppFixture::Context(std::vector<std::string> args) {
  AppContext c;
  c.store = store.get();
  c.dialogs = &dialogs;
  for (const std::string& a : args) c.args.push_back(FromUtf8(a));
  c.programDir = root / "program";
  // Starts no program and reports a fixed result.
  c.executeFile = [](u16v) { return 42; };
  return c;
}

AppWindows AppFixture::Start(std::vector<std::string> args) { return CreateWindows(Context(std::move(args))); }

AppWindows AppFixture::StartAndShow(std::vector<std::string> args) {
  AppWindows w = Start(std::move(args));
  w.fBNF->show();
  QCoreApplication::processEvents();
  return w;
}

void Choose(QListWidget* list, int row) {
  if (row < 0)
    list->clearSelection();
  else
    list->setCurrentRow(row);
  QCoreApplication::processEvents();
}

}  // namespace vxt::test
