/*
 * Backs the user's settings with a file store.
 */
#include "platform/user_settings.h"

#include "platform/files.h"
#include "platform/reg_file_store.h"

namespace vxt {

// Construction already reads the file, so an unreadable one throws SettingsError here.
std::unique_ptr<SettingsStore> OpenUserSettings() { return std::make_unique<RegFileSettingsStore>(); }

std::string UserSettingsPlace() { return PathText(RegFileSettingsStore::DefaultPath()); }

}  // namespace vxt
