// The user's settings store of the system the program runs on: the registry's
// HKEY_CURRENT_USER on Windows, the registry-export settings file on Linux.
#pragma once

#include "platform/settings_store.h"

#include <memory>
#include <string>

namespace vxt {

/// Opens the user's settings store; throws SettingsError when it cannot be read (the settings file on Linux).
std::unique_ptr<SettingsStore> OpenUserSettings();

/// Where the user's settings are kept, for messages: the settings file's path, or "the registry" on Windows.
std::string UserSettingsPlace();

}  // namespace vxt
