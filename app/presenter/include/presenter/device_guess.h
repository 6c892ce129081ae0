// The device that a datasheet names, for a datasheet chosen before any device: the
// one device of the include folder whose name its file name holds, or else the one
// its first pages name.
#pragma once

#include "common/text.h"

#include <optional>
#include <vector>

namespace vxt {

/// The devices (names as the device list shows them) that text names: each one found with no digit or letter
/// after it and no digit before it, letter case of a to z ignored.
std::vector<u16> DevicesNamed(u16v text, const std::vector<u16>& devices);

/// The one device that fileName names, else the one that firstPages names; nothing when none or several do.
std::optional<u16> GuessDevice(u16v fileName, u16v firstPages, const std::vector<u16>& devices);

}  // namespace vxt
