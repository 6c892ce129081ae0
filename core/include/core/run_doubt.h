// Whether a run's BitName file may be worse than the one it would replace: its
// documents never name the device, or the file already there has more registers
// described by a datasheet. Both front ends ask this before they save; the desktop
// program then asks the user, the command line keeps the file unless forced.
#pragma once

#include "core/coverage.h"
#include "core/generation.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vxt {

/// The registers of a BitName file by where their descriptions came from, and its bit lines.
struct BitNameCounts {
  int byDatasheet = 0;      ///< register lines from a document, under their own name
  int byGenericFamily = 0;  ///< register lines from their generic family
  int byDefault = 0;        ///< register lines from a default description
  int bitLines = 0;         ///< bit lines
  friend bool operator==(const BitNameCounts&, const BitNameCounts&) = default;
};

/// The counts of a run, from its coverage.
BitNameCounts CountsOfRun(const Coverage& coverage);

/// The counts of a BitName file as its lines show them: a register line with a page part is the datasheet's, one
/// without it is a family's when bit lines follow it and a default's when an empty line does. Nothing when there
/// is no regular file there, or it cannot be read.
std::optional<BitNameCounts> CountsOfFile(const std::filesystem::path& file);

/// Why a run's file may be worse than what it would replace.
struct RunDoubt {
  bool neverNamesDevice = false;  ///< no document of the run names the device
  bool fewerFromDatasheet = false;  ///< the existing file has more registers described by a datasheet
  std::optional<BitNameCounts> existing;  ///< the file that the run would replace, when there is one
  BitNameCounts fresh;                    ///< the run's file
  std::string reason;  ///< one line, UTF-8, without a full stop: what makes the run doubtful
};

/// The doubt about a run that would write file, or nothing when the run is not doubtful.
std::optional<RunDoubt> DoubtAbout(const GenerationResult& result, const std::filesystem::path& file);

}  // namespace vxt
