/*
 * Finds the include files of a device family and derives the device names from them.
 * FamilyIncludeFiles gives a sorted list of paths without duplicates; FamilyDevices takes such a
 * list and tests each name itself, skipping those that do not fit.
 */
#include "core/device_catalogue.h"

#include "common/collation.h"
#include "common/text_helpers.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

namespace vxt {

namespace fs = std::filesystem;

std::vector<fs::path> FamilyIncludeFiles(u16v includeFolder, u16v family) {
  if (includeFolder.empty()) return {};
  const u16 folder(includeFolder);
  const u16 wanted = u16(1, kFolderSeparator) + u"P" + u16(family);
  std::vector<u16> paths;
  for (const fs::path& file : ListFiles(ToPath(folder), u"p*.ppi")) {
    // No separator is added here, so the folder must end with one: the wanted text begins with it.
    u16 path = folder + FromPath(file.filename());
    if (ContainsUpperAZ(path, wanted)) paths.push_back(std::move(path));
  }
  CollateSortUnique(paths, [](const u16& p) -> u16v { return p; });
  std::vector<fs::path> files;
  for (const u16& p : paths) files.push_back(ToPath(p));
  return files;
}

std::vector<CatalogueDevice> FamilyDevices(const std::vector<fs::path>& includeFiles, u16v family) {
  std::vector<CatalogueDevice> devices;
  for (const fs::path& file : includeFiles) {
    const u16 name = FromPath(file.filename());
    // The family follows the leading P: its first occurrence is at position 1.
    if (name.empty() || (name[0] != u'P' && name[0] != u'p') || family.empty() || FindText(name, family) != 1) continue;
    const size_t dot = name.find(u'.');
    // In P18F4520.ppi the dot is at 8, so 7 characters from position 1 give 18F4520.
    devices.push_back({UpperAZ(u16v(name).substr(1, dot == u16::npos ? u16::npos : dot - 1)), file});
  }
  return devices;
}

}  // namespace vxt
