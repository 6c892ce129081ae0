// The DEVICE operand of vxt-bnf and the devices of an include folder: a device
// given by its include file, the closest names for a device that has none, and
// the devices listed by family.
#pragma once

#include "common/text.h"
#include "core/device_names.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vxt::cli {

/// What a DEVICE operand names.
struct DeviceOperand {
  u16 device;  ///< the device name, not yet normalised
  std::optional<std::filesystem::path> includeFile;  ///< set when the operand is the path of an include file
};

/// Reads a DEVICE operand: a name ending in ".PPI" (letter case ignored) is an include file's; with a folder part
/// it is the path of the include file, which gives the device its name holds ("dir/P24FJ64GA002.PPI" gives
/// 24FJ64GA002), without one it loses that ending; anything else is the device as given.
DeviceOperand ReadDeviceOperand(const std::string& given);

/// The devices of an include folder and the nearest names, as the core finds them.
using vxt::ClosestNames;
using vxt::IncludeFolderDevices;

/// The devices of the include folder by family, as the desktop program lists them: each family with devices,
/// then its devices indented by two spaces, one a line. Empty when there are none.
std::string DeviceListing(const std::filesystem::path& includeFolder);

}  // namespace vxt::cli
