// The report of vxt-bnf --report: which registers of the include file got a
// description and from where, so that users know what to add to their private
// description file. One Report, rendered as text or as JSON.
#pragma once

#include "core/coverage.h"

#include <optional>
#include <string>
#include <vector>

namespace vxt::cli {

/// The files of the run, named in the report's head.
struct ReportFiles {
  std::string bnfFile;      ///< the BitName file written
  std::string includeFile;  ///< the device's include file
  std::string datasheet;    ///< the converted datasheet
  std::string privateFile;  ///< the private description file; empty when there is none
  bool privateFilePresent = false;  ///< whether it existed (and was read)
};

/// How many registers got their description from each source.
struct ReportCounts {
  long long registers = 0;
  long long byDatasheet = 0;
  long long byGenericFamily = 0;
  long long byDefault = 0;
  long long undescribed = 0;
  long long bitLines = 0;
};

/// A datasheet heading that matched no register, with its line, or its page in a PDF.
struct ReportHeading {
  long long line = 0;
  std::string name;
  size_t document = 0;  ///< the document (0 for the first) it stands in
  std::string page;     ///< in a PDF, its page as the page footers give it; empty in a text, or before any footer
};

/// Everything a report shows, in the order it shows it: counts first.
struct Report {
  ReportCounts counts;
  ReportFiles files;
  std::vector<std::string> byDatasheet;      ///< register names, in the BitName file's order
  std::vector<std::string> byGenericFamily;
  std::vector<std::string> byDefault;
  std::vector<std::string> undescribed;
  std::vector<ReportHeading> unmatchedHeadings;  ///< in datasheet order
  long long registerRowsDropped = 0;
  long long bitRowsDropped = 0;
  long long defaultRowsDropped = 0;
  long long includeBitsDropped = 0;
  std::optional<unsigned long long> datasheetNotUtf8At;  ///< where a datasheet read in the code page stops being UTF-8
  std::vector<DocumentCoverage> documents;   ///< the documents in the order scanned
  std::vector<RegisterCoverage> registers;   ///< the registers of the BitName file with their description's source
  BitCrossCheck bitCheck;                    ///< the bit lines against the include file's bit section
  std::vector<std::string> datasheetNotes;   ///< what the user should know of the documents
};

/// The report of a run's coverage and files.
Report MakeReport(const Coverage& coverage, const ReportFiles& files);

/// The report as text: the files (and where a datasheet read in the code page stops being UTF-8), the counts, the
/// registers of each source in columns (at most width characters a line), the datasheet headings that matched no
/// register, the documents, the bits against the include file, the notes on the datasheet, the full tables.
std::string FormatReport(const Report& report, int width = 78);

/// The report as one JSON document (UTF-8, ending with a line feed), for scripts.
std::string FormatReportJson(const Report& report);

/// A text as a JSON string, quotes and escapes included.
std::string JsonString(const std::string& text);

}  // namespace vxt::cli
