#include "cli/device_lookup.h"

#include "common/collation.h"
#include "common/text_helpers.h"
#include "core/device_catalogue.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

#include <algorithm>
#include <numeric>

namespace vxt::cli {

namespace {

namespace fs = std::filesystem;

constexpr u16v kIncludeEnding = u".PPI";

/// The device that an include file's name holds: the name up to its first ".", without its first letter.
u16 DeviceOfFileName(u16v name) {
  const size_t dot = name.find(u'.');
  return UpperAZ(name.substr(name.empty() ? 0 : 1, dot == u16v::npos ? u16v::npos : dot - 1));
}

/// Single-letter insertions, deletions and substitutions that turn a into b.
size_t EditDistance(u16v a, u16v b) {
  std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

DeviceOperand ReadDeviceOperand(const std::string& given) {
  const u16 device = FromUtf8(given);
  const u16 upper = UpperAZ(Trim(device));
  if (upper.size() <= kIncludeEnding.size() || !upper.ends_with(kIncludeEnding)) return {device, std::nullopt};
  const fs::path path(given);
  if (path.has_parent_path()) return {DeviceOfFileName(FromPath(path.filename())), path};
  return {upper.substr(0, upper.size() - kIncludeEnding.size()), std::nullopt};
}

std::vector<u16> IncludeFolderDevices(const fs::path& folder) {
  std::vector<u16> devices;
  for (const fs::path& file : ListFiles(folder, u"p*.ppi")) devices.push_back(DeviceOfFileName(FromPath(file.filename())));
  CollateSortUnique(devices, [](const u16& d) -> u16v { return d; });
  return devices;
}

std::vector<u16> ClosestNames(const std::vector<u16>& names, u16v wanted, size_t count) {
  const u16 target = UpperAZ(wanted);
  std::vector<std::pair<size_t, size_t>> ranked;  // distance, index
  for (size_t i = 0; i < names.size(); ++i) ranked.emplace_back(EditDistance(UpperAZ(names[i]), target), i);
  std::stable_sort(ranked.begin(), ranked.end());
  std::vector<u16> closest;
  for (size_t i = 0; i < ranked.size() && i < count; ++i) closest.push_back(names[ranked[i].second]);
  return closest;
}

std::string DeviceListing(const fs::path& includeFolder) {
  std::string listing;
  const u16 folder = FolderWithSeparator(FromPath(includeFolder));
  for (u16v family : kDeviceFamilies) {
    const std::vector<CatalogueDevice> devices = FamilyDevices(FamilyIncludeFiles(folder, family), family);
    if (devices.empty()) continue;
    listing += ToUtf8(family) + "\n";
    for (const CatalogueDevice& d : devices) listing += "  " + ToUtf8(d.name) + "\n";
  }
  return listing;
}

}  // namespace vxt::cli
