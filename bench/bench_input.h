// A large, realistic input set for one device, generated on demand: an include file of a few thousand
// registers in numbered families, a converted datasheet of several megabytes and a standard description
// file. The seed picks the device and its text; the odd form mixes in the unusual lines and bytes that
// users' files hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vxt::bench {

/// What to generate.
struct InputOptions {
  int registers = 3500;         ///< registers of the include file (about; fewer than the device's core registers
                                ///< gives a device of that many, picked from them)
  int scale = 1;                ///< datasheet length factor: 1 gives about 5.5 MB, 2 about twice that
  std::uint64_t seed = 0x5EED;  ///< the same seed gives the same files
  bool odd = false;             ///< mix in odd lines, line ends and bytes
};

/// The files of one generated input set.
struct InputSet {
  std::string device;                  ///< device name as the user chooses it, e.g. 24FJ1024GB610
  std::filesystem::path includeDir;    ///< folder holding P<device>.PPI
  std::filesystem::path includeFile;   ///< the include file
  std::filesystem::path datasheet;     ///< the converted datasheet (UTF-8, CR LF, unless odd)
  std::filesystem::path standardFile;  ///< StandardSFR16.txt
  int registers = 0;                   ///< registers of the device written into the include file
};

/// The files of the input set of this scale in dir, as GenerateInputSet names them (nothing is written).
InputSet InputSetIn(const std::filesystem::path& dir, int scale);

/// Writes the input set into dir (created when missing); throws std::runtime_error when a file cannot be written.
/// The include and description files do not depend on the scale, so the sets of one seed share a folder.
InputSet GenerateInputSet(const std::filesystem::path& dir, const InputOptions& options = {});

}  // namespace vxt::bench
