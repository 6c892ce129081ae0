// The devices the IDE has include files for, by family: the catalogue that the
// desktop program's two lists show.
#pragma once

#include "common/text.h"

#include <array>
#include <filesystem>
#include <vector>

namespace vxt {

/// The families, in the order they are listed; a family is the beginning of an include file's name after its "P".
inline constexpr std::array<u16v, 5> kDeviceFamilies{u"24EP", u"24F", u"24HJ", u"33EP", u"33FJ"};

/// One device of a family.
struct CatalogueDevice {
  u16 name;                           ///< the file name without its "P" and from its first "." on, upper-cased
  std::filesystem::path includeFile;  ///< its include file
};

/// The include files of the family in the folder ("p*.ppi", letter case ignored, whose name holds "P" + family),
/// sorted by path under the collation of the sorted lists; none when the folder is empty or cannot be read.
std::vector<std::filesystem::path> FamilyIncludeFiles(u16v includeFolder, u16v family);

/// The devices of the family's include files: one per file whose name begins with "P" or "p" directly followed by
/// the family, in the order of the files.
std::vector<CatalogueDevice> FamilyDevices(const std::vector<std::filesystem::path>& includeFiles, u16v family);

}  // namespace vxt
