// What a generation run found, for the coverage report of the command line.
#pragma once

#include "common/text.h"

#include <vector>

namespace vxt {

/// Where a register of the include file got its description line from.
enum class DescSource { Datasheet, Generic, Default, None };

/// One register of the include file and the source of its description.
struct RegisterCoverage {
  u16 name;
  DescSource source = DescSource::None;
};

/// A datasheet register heading whose name matched no register.
struct UnmatchedHeading {
  int line = 0;
  u16 name;
};

/// Facts of one run: coverage, headings without a register, bit lines written, full tables.
struct GenerationReport {
  std::vector<RegisterCoverage> registers;        ///< one per slSFR entry, in file order
  std::vector<UnmatchedHeading> unmatchedHeadings;  ///< in datasheet order
  int bitLines = 0;            ///< bit lines in the file written
  int sfrRowsDropped = 0;      ///< rows the full SFR table could not take
  long long bitRowsDropped = 0;  ///< rows the full bit table could not take (one field line may name billions)
  int defaultRowsDropped = 0;  ///< description-file lines the full default table could not take

  void Clear() { *this = GenerationReport{}; }
};

}  // namespace vxt
