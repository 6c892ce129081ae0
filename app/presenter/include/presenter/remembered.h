// What the desktop program remembers between runs beyond the window position and
// the output folder: the window's size, the family and device last chosen, the
// documents last used for each device and the recent datasheets. All of it lives
// below the tool's own key.
#pragma once

#include "common/text.h"
#include "platform/settings_store.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vxt {

/// The tool's key below which each device's last documents are kept, one subkey per device.
inline constexpr const char16_t* kDocumentsKey = u"Software\\Brimwick\\VXT BNF Tool\\Documents16";
/// The tool's key that keeps the recent datasheets, the latest first.
inline constexpr const char16_t* kRecentKey = u"Software\\Brimwick\\VXT BNF Tool\\Recent16";
/// How many recent datasheets the File menu lists.
inline constexpr std::size_t kRecentCount = 8;

/// The window's outer size and the choice in the lists as the last close left them.
struct RememberedWindow {
  std::optional<int> width;   ///< "Width16"
  std::optional<int> height;  ///< "Height16"
  u16 family;                 ///< "Family16"; empty when none was chosen
  u16 device;                 ///< "Device16"; empty when none was chosen
};

/// Reads the window's size and choice from the tool's key; nothing for what is absent or unreadable.
RememberedWindow LoadRememberedWindow(const SettingsStore& store);
/// Writes them into the tool's key, when it exists; throws SettingsError when the store cannot be written.
void SaveRememberedWindow(SettingsStore& store, int width, int height, u16v family, u16v device);

/// The documents last used for the device, the datasheet first; none when nothing is kept.
std::vector<u16> RememberedDocuments(const SettingsStore& store, u16v device);
/// Keeps the documents for the device, when the tool's key exists; throws SettingsError as above.
void RememberDocuments(SettingsStore& store, u16v device, const std::vector<u16>& documents);

/// The recent datasheets, the latest first, at most kRecentCount.
std::vector<u16> RecentDatasheets(const SettingsStore& store);
/// Puts the datasheet first in the recent list (once, letter case kept), when the tool's key exists, and answers
/// the list as it is now; throws SettingsError as above.
std::vector<u16> AddRecentDatasheet(SettingsStore& store, u16v datasheet);

}  // namespace vxt
