// A large, realistic input set for one device, generated on demand: an include file of a few thousand
// registers in numbered families, a converted datasheet of several megabytes and a standard description
// file. The benchmark times generations on it; the tests compare lookups on a smaller one.
#pragma once

#include "common/text.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt {
class BnfGeneration;
class SfrDefaults;
}  // namespace vxt

namespace vxt::bench {

/// What to generate.
struct InputOptions {
  int registers = 3500;          ///< registers of the include file (about)
  int scale = 1;                 ///< datasheet length factor: 1 gives about 5.5 MB, 2 about twice that
  std::uint64_t seed = 0x5EED;   ///< the same seed gives the same files
};

/// The files of one generated input set.
struct InputSet {
  std::string device;                  ///< device name as the user chooses it, e.g. 24FJ1024GB610
  std::filesystem::path includeDir;    ///< folder holding P<device>.PPI
  std::filesystem::path includeFile;   ///< the include file
  std::filesystem::path datasheet;     ///< the converted datasheet (UTF-8, CR LF)
  std::filesystem::path standardFile;  ///< StandardSFR16.txt
  int registers = 0;                   ///< register lines written into the include file
};

/// The files of the input set of this scale in dir, as GenerateInputSet names them (nothing is written).
InputSet InputSetIn(const std::filesystem::path& dir, int scale);

/// Writes the input set into dir (created when missing); throws std::runtime_error when a file cannot be written.
InputSet GenerateInputSet(const std::filesystem::path& dir, const InputOptions& options = {});

/// Reads the standard description file of the input set into defaults.
void LoadDefaults(const InputSet& input, SfrDefaults& defaults);
/// Include read of the input set into g (sINCPath set, GetThePPI).
void ReadInclude(const InputSet& input, BnfGeneration& g);
/// Datasheet scan of the input set (fConvPDF set, ReadThePDF).
void ScanDatasheet(const InputSet& input, BnfGeneration& g);
/// Assembly and filter of the BitName lines (slInc3).
void Assemble(const SfrDefaults& defaults, BnfGeneration& g);

/// One whole generation of the input set, as the command line runs it; with bnfFile not empty the
/// file is written there. Returns the lines of the BitName file.
std::vector<u16> GenerateBnf(const InputSet& input, bool linearLookups, const std::filesystem::path& bnfFile = {});

}  // namespace vxt::bench
