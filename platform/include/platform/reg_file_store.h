// The settings store kept in one human-editable text file in the format of the
// registry editor's exports:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Brimwick\VXT BNF Tool]
//   "BNFLocation16"="/home/me/bnf"
//   "Top16"=dword:00000064
//
// String values escape "\" and the double quote with a backslash. The file is
// UTF-8 or, after its byte-order mark, UTF-16LE, with LF or CR LF line ends; it is
// written back in the encoding and line ends it was read in (a new file: UTF-8
// with LF), always whole, into a temporary file that is renamed over it, under a
// lock on the file "registry.reg.lock" beside it. A file larger than 16 MiB is
// refused.
#pragma once

#include "platform/settings_store.h"

#include <filesystem>
#include <memory>

namespace vxt {

/// Folder of the user's configuration: $XDG_CONFIG_HOME when absolute, else the home folder + "/.config".
std::filesystem::path ConfigHome();
/// Folder of the user's application data: $XDG_DATA_HOME when absolute, else the home folder + "/.local/share".
std::filesystem::path DataHome();

/// The settings store in a registry-export file.
/// Reads answer from the contents loaded at construction (or by Reload). Every write reads the file
/// again, applies the one change and saves it, so edits made by hand meanwhile are kept; a file that
/// cannot be parsed is never overwritten: the write throws SettingsError naming its line.
/// A write holds an exclusive lock (flock) on "<file>.lock" from its read to its rename, so that
/// two programs writing at once each keep the other's change.
/// Keys of other hives than HKEY_CURRENT_USER and comment lines are kept as they stand.
/// The value "APPDATA" of the key "Volatile Environment" is answered with DataHome() while the file
/// does not hold it, and that key always exists, as the registry's does.
class RegFileSettingsStore : public SettingsStore {
 public:
  /// The default file: ConfigHome() / "vxt-bnf-tool" / "registry.reg".
  static std::filesystem::path DefaultPath();

  /// Loads the file (a missing or empty file is an empty store); throws SettingsError naming the line at fault.
  explicit RegFileSettingsStore(std::filesystem::path path = DefaultPath());
  ~RegFileSettingsStore() override;
  RegFileSettingsStore(const RegFileSettingsStore&) = delete;
  RegFileSettingsStore& operator=(const RegFileSettingsStore&) = delete;

  /// The store's file.
  const std::filesystem::path& path() const { return path_; }
  /// Loads the file again; throws SettingsError as the constructor does (the contents stay as they were then).
  void Reload();

  bool KeyExists(u16v key) const override;
  void CreateKey(u16v key) override;
  bool ValueExists(u16v key, u16v name) const override;
  std::optional<u16> ReadString(u16v key, u16v name) const override;
  std::optional<std::int32_t> ReadInteger(u16v key, u16v name) const override;
  void WriteString(u16v key, u16v name, u16v value) override;
  void WriteInteger(u16v key, u16v name, std::int32_t value) override;
  void WriteValues(u16v key, const std::vector<SettingsValue>& values) override;

  struct Document;

 private:
  std::filesystem::path path_;
  std::unique_ptr<Document> doc_;
};

}  // namespace vxt
