#include "platform/locations.h"

#include "common/text_helpers.h"
#include "platform/files.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace vxt {

namespace {

// Settings values may come from the other platform: "\" separates folders as "/" does.
u16 Slashed(u16v value) {
  u16 s(value);
  for (char16_t& c : s)
    if (c == u'\\' || c == u'/') c = kFolderSeparator;
  return s;
}

/// The folder names joined, each followed by the system's separator.
u16 Folders(std::initializer_list<u16v> names) {
  u16 s;
  for (u16v n : names) (s += n) += kFolderSeparator;
  return s;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

u16 SettingsFolderPart(u16v value) {
  u16 s = Slashed(value);
  size_t cut = s.rfind(kFolderSeparator);
  if (cut != u16::npos) return s.substr(0, cut + 1);
  // "C:compiler.exe": the drive letter and its colon are the folder part.
  u16 t = Trim(s);
  if (t.size() >= 2 && IsAsciiLetter(t[0]) && t[1] == u':') return t.substr(0, 2);
  return {};
}

u16 IncludeFolder(const SettingsStore& store) {
  if (!store.KeyExists(kIdeInstallKey)) return {};
  const u16 folder = SettingsFolderPart(store.ReadString(kIdeInstallKey, u"Compiler").value_or(u16()));
  // Without a folder part the include folder would lie at the file system's root: there is none then.
  if (IsBlank(folder)) return {};
  return FolderWithSeparator(folder) + Folders({u"VXT", u"Includes", u"PPI"});
}

u16 PluginBitnameFolder(const SettingsStore& store) {
  if (!store.KeyExists(kIdeInstallKey)) return {};
  u16 plugin = store.ReadString(kIdeInstallKey, u"Plugin").value_or(u16());
  return FolderWithSeparator(Slashed(plugin)) + Folders({u"CompilerBitnames"});
}

ToolSettings LoadToolSettings(SettingsStore& store) {
  ToolSettings t;
  if (!store.KeyExists(kToolKey)) {
    store.CreateKey(kToolKey);
    t.keyCreated = true;
    return t;
  }
  t.top = store.ReadInteger(kToolKey, u"Top16").value_or(kDefaultWindowPos);
  t.left = store.ReadInteger(kToolKey, u"Left16").value_or(kDefaultWindowPos);
  t.outputFolder = store.ReadString(kToolKey, u"BNFLocation16").value_or(u16());
  return t;
}

bool SavedIncludeBits(const SettingsStore& store) {
  if (!store.KeyExists(kToolKey) || !store.ValueExists(kToolKey, kIncludeBitsValue)) return false;
  return store.ReadInteger(kToolKey, kIncludeBitsValue).value_or(0) == 1;
}

void SaveIncludeBits(SettingsStore& store, bool on) {
  if (store.KeyExists(kToolKey)) store.WriteInteger(kToolKey, kIncludeBitsValue, on ? 1 : 0);
}

bool SavedIncludeNames(const SettingsStore& store) {
  if (!store.KeyExists(kToolKey) || !store.ValueExists(kToolKey, kIncludeNamesValue)) return false;
  return store.ReadInteger(kToolKey, kIncludeNamesValue).value_or(0) == 1;
}

void SaveIncludeNames(SettingsStore& store, bool on) {
  if (store.KeyExists(kToolKey)) store.WriteInteger(kToolKey, kIncludeNamesValue, on ? 1 : 0);
}

bool SaveToolSettings(SettingsStore& store, std::int32_t top, std::int32_t left, u16v outputFolder) {
  if (!store.KeyExists(kToolKey)) return false;
  // One write for the three values: a store that cannot be written keeps all of what it held.
  store.WriteValues(kToolKey, {{u"Top16", top}, {u"Left16", left}, {u"BNFLocation16", u16(outputFolder)}});
  return true;
}

u16 UserFilesFolder(const SettingsStore& store, bool createFolders) {
  if (!store.KeyExists(kVolatileEnvKey)) return {};
  u16 appData = Slashed(store.ReadString(kVolatileEnvKey, u"APPDATA").value_or(u16()));
  // A trailing separator of the folder (as "$XDG_DATA_HOME/" may have) is not doubled: on Windows two would
  // begin a network path.
  while (!appData.empty() && appData.back() == kFolderSeparator) appData.pop_back();
  auto make = [&](const u16& folder) {
    if (!createFolders) return;
    std::error_code ec;
    std::filesystem::create_directories(ToPath(folder), ec);  // with its parents; a failure is not reported
  };
  u16 path = appData + kFolderSeparator + u"Brimwick";
  make(path);
  path += kFolderSeparator + u16(u"Vexlar BNF Tool");
  make(path);
  return path;
}

}  // namespace vxt
