// The coverage report of vxt-bnf --report: which registers of the include file
// got a description and from where, so that users know what to add to their
// private description file.
#pragma once

#include "core/coverage.h"

#include <string>

namespace vxt::cli {

/// The files of the run, named in the report's head.
struct ReportFiles {
  std::string bnfFile;      ///< the BitName file written
  std::string includeFile;  ///< the device's include file
  std::string datasheet;    ///< the converted datasheet
  std::string privateFile;  ///< the private description file (read or not)
};

/// The report as text: a head naming the files (and where a datasheet read in the code page stops being UTF-8),
/// the counts, the registers without a description in columns (at most width characters a line), the datasheet
/// headings that matched no register, the full tables.
std::string FormatReport(const Coverage& coverage, const ReportFiles& files, int width = 78);

}  // namespace vxt::cli
