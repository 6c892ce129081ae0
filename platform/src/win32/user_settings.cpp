/*
 * Makes the registry the store of the user's settings and names it as text.
 */
#include "platform/user_settings.h"

#include "platform/registry_store.h"

namespace vxt {

std::unique_ptr<SettingsStore> OpenUserSettings() { return std::make_unique<RegistrySettingsStore>(); }

std::string UserSettingsPlace() { return "the registry"; }

}  // namespace vxt
