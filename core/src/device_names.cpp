/*
 * Derives device names from include file names and offers the closest ones when a wanted device
 * has no include file. DidYouMean lists the folder's devices, ranks them by edit distance to the
 * wanted name and words up to three of them as a question.
 */
#include "core/device_names.h"

#include "common/collation.h"
#include "common/text_helpers.h"
#include "core/include_reader.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vxt {

namespace {

/// Single-letter insertions, deletions and substitutions that turn a into b.
size_t EditDistance(u16v a, u16v b) {
  // Two rows of the distance table are enough, since each cell needs just its left, upper and
  // upper-left neighbours.
  std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(previous, current);
  }
  // The last swap left the finished row in previous. When a is empty this is still the first row,
  // which gives the length of b.
  return previous[b.size()];
}

}  // namespace

u16 DeviceOfIncludeFileName(u16v name) {
  const size_t dot = name.find(u'.');
  // The first character is dropped unchecked. An empty name starts at 0, because substr throws
  // when it starts past the end.
  return UpperAZ(name.substr(name.empty() ? 0 : 1, dot == u16v::npos ? u16v::npos : dot - 1));
}

std::vector<u16> IncludeFolderDevices(const std::filesystem::path& folder) {
  std::vector<u16> devices;
  for (const std::filesystem::path& file : ListFiles(folder, u"p*.ppi"))
    devices.push_back(DeviceOfIncludeFileName(FromPath(file.filename())));
  CollateSortUnique(devices, [](const u16& d) -> u16v { return d; });
  return devices;
}

std::vector<u16> ClosestNames(const std::vector<u16>& names, u16v wanted, size_t count) {
  const u16 target = UpperAZ(wanted);
  std::vector<std::pair<size_t, size_t>> ranked;  // distance, index
  // With the distance first and the index second, names equally far away keep their order in the
  // list.
  for (size_t i = 0; i < names.size(); ++i) ranked.emplace_back(EditDistance(UpperAZ(names[i]), target), i);
  std::stable_sort(ranked.begin(), ranked.end());
  std::vector<u16> closest;
  for (size_t i = 0; i < ranked.size() && i < count; ++i) closest.push_back(names[ranked[i].second]);
  return closest;
}

u16 DidYouMean(const std::filesystem::path& includeFolder, u16v device) {
  if (!FindIncludeFile(includeFolder, device).empty()) return {};
  std::vector<u16> devices = IncludeFolderDevices(includeFolder);
  // An include file of the very name that cannot be used (a folder, say) is no other name to offer.
  std::erase_if(devices, [&](const u16& d) { return UpperAZ(d) == UpperAZ(device); });
  const std::vector<u16> closest = ClosestNames(devices, device, 3);
  if (closest.empty()) return {};
  u16 hint = u"did you mean ";
  // Three names give "did you mean A, B or C?", two give "did you mean A or B?".
  for (size_t i = 0; i < closest.size(); ++i)
    hint += u16(i == 0 ? u"" : i + 1 == closest.size() ? u" or " : u", ") + closest[i];
  return hint + u"?";
}

}  // namespace vxt
