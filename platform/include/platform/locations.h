// The tool's locations and remembered settings, derived from a settings store:
// the IDE's include and plug-in folders, the tool's own key (window position,
// output folder) and the per-user folder of the private description files.
// Plain functions without any dialog, shared by both programs.
#pragma once

#include "common/text.h"
#include "platform/settings_store.h"

#include <cstdint>
#include <optional>

namespace vxt {

/// The IDE's key, only ever read: values "Compiler" (the compiler program) and "Plugin" (the plug-in folder).
inline constexpr const char16_t* kIdeInstallKey = u"Software\\Tellurane\\VexlarIDE\\Install";
/// The tool's own key: values "Top16", "Left16" (32-bit integers) and "BNFLocation16" (text).
inline constexpr const char16_t* kToolKey = u"Software\\Brimwick\\VXT BNF Tool";
/// The key whose "APPDATA" value names the user's application-data folder.
inline constexpr const char16_t* kVolatileEnvKey = u"Volatile Environment";

/// Window position used when the tool's key exists but a position value does not.
inline constexpr std::int32_t kDefaultWindowPos = 100;

/// Folder part of a path held in a settings value: everything up to and including its last "\" or "/"
/// (or the ":" of a leading drive letter), every separator written as the system's; empty when there is none.
/// The folders below are written with the system's separator: "/" on Linux, "\" on Windows.
u16 SettingsFolderPart(u16v value);

/// The include folder: FolderWithSeparator(folder part of the IDE's "Compiler") + "VXT/Includes/PPI/"; empty when the IDE's
/// key is missing, or its "Compiler" value is missing or has no folder part.
u16 IncludeFolder(const SettingsStore& store);
/// The IDE's folder of installed BitName files: FolderWithSeparator("Plugin") + "CompilerBitnames/"; empty without the key.
u16 PluginBitnameFolder(const SettingsStore& store);

/// What the tool's key held at start-up.
struct ToolSettings {
  bool keyCreated = false;            ///< the key did not exist and was created now: nothing was read
  std::optional<std::int32_t> top;    ///< window top; kDefaultWindowPos when the key exists without it; none when created
  std::optional<std::int32_t> left;   ///< window left, as top
  u16 outputFolder;                   ///< "BNFLocation16" as stored; empty when absent
};

/// The start-up read of the tool's key: creates the key when it does not exist (nothing read then),
/// else reads "Top16", "Left16" and "BNFLocation16". Throws SettingsError when the key cannot be created
/// (the desktop program then shows "Unable to create key! Exiting.") or a value has another type.
ToolSettings LoadToolSettings(SettingsStore& store);
/// The tool's value that keeps whether the desktop program adds the include file's bits: a 32-bit integer, 1 on.
inline constexpr const char16_t* kIncludeBitsValue = u"IncludeBits16";
/// Whether the desktop program adds the include file's bits: true when kIncludeBitsValue holds 1. Reads only.
bool SavedIncludeBits(const SettingsStore& store);
/// Saves whether the desktop program adds the include file's bits, when the tool's key exists. Throws
/// SettingsError when the store cannot be written.
void SaveIncludeBits(SettingsStore& store, bool on);
/// The tool's value that keeps whether the desktop program's bit lines take the include file's names: a 32-bit
/// integer, 1 on.
inline constexpr const char16_t* kIncludeNamesValue = u"IncludeNames16";
/// Whether the desktop program's bit lines take the include file's names: true when kIncludeNamesValue holds 1.
/// Reads only.
bool SavedIncludeNames(const SettingsStore& store);
/// Saves whether the desktop program's bit lines take the include file's names, when the tool's key exists.
/// Throws SettingsError when the store cannot be written.
void SaveIncludeNames(SettingsStore& store, bool on);

/// The close-time save: when the tool's key exists, writes "Top16", "Left16" and "BNFLocation16" (also when empty)
/// in one write and answers true; answers false, saving nothing, when the key does not exist. Throws SettingsError
/// when the store cannot be written (nothing of the three is saved then).
bool SaveToolSettings(SettingsStore& store, std::int32_t top, std::int32_t left, u16v outputFolder);

/// The per-user folder: "APPDATA" of "Volatile Environment" + "/Brimwick" + "/Vexlar BNF Tool" (no trailing
/// separator); empty when that key does not exist. With createFolders, the folder is created with every missing
/// parent (a failure is ignored), as the desktop program's start-up does.
u16 UserFilesFolder(const SettingsStore& store, bool createFolders);

}  // namespace vxt
