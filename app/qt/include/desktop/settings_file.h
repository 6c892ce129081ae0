// Opening the settings file at the program's start: a file that cannot be read is
// shown to the user with its file and line and left exactly as it is.
#pragma once

#include "presenter/dialogs.h"
#include "platform/reg_file_store.h"

#include <filesystem>
#include <memory>

namespace vxt {

/// First line of the message shown when the settings file cannot be read.
inline constexpr const char16_t* kSettingsUnreadable = u"The settings file cannot be read:";

/// Loads the settings file; when it cannot be read, shows kSettingsUnreadable, the error (file, line, reason) and
/// that the file was left unchanged, and answers null. The file is never written here.
std::unique_ptr<RegFileSettingsStore> OpenSettingsStore(Dialogs& dialogs,
                                                        const std::filesystem::path& file = RegFileSettingsStore::DefaultPath());

}  // namespace vxt
