// The device names of an include folder, and the nearest of them to a name that
// has no include file: the "did you mean" of every front end.
#pragma once

#include "common/text.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vxt {

/// The device that an include file's name holds: the name up to its first ".", without its first letter,
/// upper-cased ("p24fj64ga002.ppi" gives 24FJ64GA002).
u16 DeviceOfIncludeFileName(u16v name);

/// The devices of the include files ("p*.ppi") in the folder: each file name without its first letter and from
/// its first "." on, upper-cased; sorted, each once.
std::vector<u16> IncludeFolderDevices(const std::filesystem::path& folder);

/// At most count of the names, those nearest to wanted (fewest single-letter edits, letter case ignored) first,
/// names equally near in list order.
std::vector<u16> ClosestNames(const std::vector<u16>& names, u16v wanted, std::size_t count);

/// "did you mean A, B or C?" with the three devices of the include folder nearest to device, when the folder has
/// no include file of device itself but holds others; else the empty text.
u16 DidYouMean(const std::filesystem::path& includeFolder, u16v device);

}  // namespace vxt
