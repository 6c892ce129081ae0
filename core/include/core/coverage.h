// What a generation run found: where each register's description came from, the
// datasheet headings that matched no register, the bit lines written, and what full
// tables left out. Every front end renders it in its own way.
#pragma once

#include "common/text.h"
#include "core/datasheet_scanner.h"

#include <optional>
#include <string>
#include <vector>

namespace vxt {

/// Where a register of the include file got its description line from.
enum class DescriptionSource { Datasheet, Generic, Default, None };

/// One register of the include file and the source of its description.
struct RegisterCoverage {
  u16 name;
  DescriptionSource source = DescriptionSource::None;
};

/// The facts of one run.
struct Coverage {
  std::vector<RegisterCoverage> registers;          ///< one per register of the BitName file, in its order
  std::vector<UnmatchedHeading> unmatchedHeadings;  ///< in datasheet order
  int bitLines = 0;              ///< bit lines in the file written
  int registerRowsDropped = 0;   ///< registers the full register table could not take
  long long bitRowsDropped = 0;  ///< bit rows the full bit table could not take
  int defaultRowsDropped = 0;    ///< description-file lines the full default table could not take
  ScanFacts datasheet;           ///< what the scan saw of the datasheet's text as a whole
  /// What the user should know of the datasheet (it never names the device, its text looks converted in a way
  /// that the scan cannot read), one line each, UTF-8; the file is written all the same.
  std::vector<std::string> datasheetNotes;
  /// For a datasheet that was UTF-8, with a character above U+007F, up to a point and was therefore read in the code
  /// page: the byte offset from which it is not UTF-8.
  std::optional<unsigned long long> datasheetNotUtf8At;
};

}  // namespace vxt
