/*
 * Turns a device operand of the command line into a device name, with the include file when the
 * operand is a path to one, and lists an include folder's devices by family.
 */
#include "cli/device_lookup.h"

#include "common/text_helpers.h"
#include "core/device_catalogue.h"
#include "platform/files.h"

namespace vxt::cli {

namespace {

namespace fs = std::filesystem;

constexpr u16v kIncludeEnding = u".PPI";

}  // namespace

DeviceOperand ReadDeviceOperand(const std::string& given) {
  const u16 device = FromUtf8(given);
  const u16 upper = UpperAZ(Trim(device));
  // The size test keeps a bare ".PPI" from becoming an empty name: it comes back as given,
  // untrimmed, like any operand without the ending.
  if (upper.size() <= kIncludeEnding.size() || !upper.ends_with(kIncludeEnding)) return {device, std::nullopt};
  const fs::path path(given);
  if (path.has_parent_path()) return {DeviceOfIncludeFileName(FromPath(path.filename())), path};
  // Without a folder only the ending is cut, from the upper-cased text: "p33a.ppi" gives "P33A".
  return {upper.substr(0, upper.size() - kIncludeEnding.size()), std::nullopt};
}

std::string DeviceListing(const fs::path& includeFolder) {
  std::string listing;
  const u16 folder = FolderWithSeparator(FromPath(includeFolder));
  for (u16v family : kDeviceFamilies) {
    const std::vector<CatalogueDevice> devices = FamilyDevices(FamilyIncludeFiles(folder, family), family);
    // A family without devices gets no heading, so a folder with none gives an empty text.
    if (devices.empty()) continue;
    listing += ToUtf8(family) + "\n";
    for (const CatalogueDevice& d : devices) listing += "  " + ToUtf8(d.name) + "\n";
  }
  return listing;
}

}  // namespace vxt::cli
