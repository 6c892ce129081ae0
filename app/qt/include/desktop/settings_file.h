// Opening the settings store at the program's start: a settings file that cannot be
// read is shown to the user with its file and line and left exactly as it is.
#pragma once

#include "presenter/dialogs.h"
#include "platform/settings_store.h"
#include "platform/user_settings.h"

#include <functional>
#include <memory>

namespace vxt {

/// First line of the message shown when the settings file cannot be read.
inline constexpr const char16_t* kSettingsUnreadable = u"The settings file cannot be read:";

/// Opens the settings store with open (the user's store of the system by default); when it cannot be read,
/// shows kSettingsUnreadable, the error (file, line, reason) and that the file was left unchanged, and answers
/// null. Nothing is written here.
std::unique_ptr<SettingsStore> OpenSettingsStore(
    Dialogs& dialogs, const std::function<std::unique_ptr<SettingsStore>()>& open = OpenUserSettings);

}  // namespace vxt
