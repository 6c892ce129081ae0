// The run of vxt-bnf for several devices from the same documents: the devices of a comma list, of the word
// "named" or of --devices-like, each checked before anything is read, the documents read once, a file and a
// line for each device, and a total line.
#pragma once

#include "cli/options.h"
#include "common/text.h"
#include "core/generation.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace vxt::cli {

/// What the run of several devices takes from the command line's run.
struct DeviceSetRun {
  const Options& options;
  GenerationRequest request;  ///< every input as the command line gives it, but the device
  std::filesystem::path outputFolder;  ///< where the BitName files go
  std::filesystem::path privateFile;   ///< the private description file; empty when there is none
  /// The second line of a "no include file" error for a device of the include folder, or nothing.
  std::function<std::string(const std::filesystem::path& includeFolder, u16v device)> deviceHint;
  std::function<void()> readingEnded;  ///< called when the documents are read, before anything is printed
};

/// True when the command line asks for several devices: --devices-like, the device "named", or a comma list.
bool AsksForSeveralDevices(const Options& o);

/// Runs it: one line for each device on out, "DEVICE written PATH: counts", "DEVICE refused: reason" or
/// "DEVICE failed: reason", then the total; the reports instead with --report=json (one array), after them with
/// --report. Returns 0 when every device's file is written, else the highest exit status of any device; a device
/// or an input that fails its checks stops the run before anything is read, with its status.
int RunDeviceSet(DeviceSetRun run, std::ostream& out, std::ostream& err);

}  // namespace vxt::cli
