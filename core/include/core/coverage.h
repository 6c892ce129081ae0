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
  RegisterCoverage() = default;
  /// A register, its source, and for a description from a document that document and the page there.
  RegisterCoverage(u16 registerName, DescriptionSource from, size_t fromDocument = 0, u16 onPage = {})
      : name(std::move(registerName)), source(from), document(fromDocument), page(std::move(onPage)) {}

  u16 name;
  DescriptionSource source = DescriptionSource::None;
  size_t document = 0;  ///< Datasheet and Generic: the document (0 for the first) whose heading described it
  u16 page;             ///< Datasheet: the page of that heading in its document
};

/// One document of the run and what its scan found.
struct DocumentCoverage {
  std::string path;                         ///< as given, UTF-8
  ScanFacts facts;                          ///< what the scan saw of its text
  std::vector<HeadingLine> matchedHeadings;  ///< the headings that matched a register, in its order
  bool fromPdf = false;                      ///< its text was read from a PDF
};

/// A bit line of the BitName file whose bit name is none of the include file's names for its register and bit.
struct MisnamedBit {
  u16 registerName;
  u16 bitName;                  ///< as the bit line writes it
  int number = 0;
  std::vector<u16> includeNames;  ///< the include file's names of that bit, in file order
};

/// A bit line of the BitName file that took the include file's name for its register and bit in place of the
/// document's.
struct RenamedBit {
  /// The register whose block holds the line.
  u16 registerName;
  /// The bit number.
  int number = 0;
  /// The name the document gives the bit.
  u16 datasheetName;
  /// The include file's name, which the line writes.
  u16 includeName;
};

/// The include file's bits of one register that no bit line of the BitName file gives.
struct MissingBits {
  u16 registerName;
  std::vector<u16> bitNames;  ///< in the include file's order
};

/// The bit lines of the BitName file held against the include file's bit section. Bit names are compared
/// without regard to the letter case of a to z; a bit of the include file is given by a bit line of its register
/// with its number and name.
struct BitCrossCheck {
  long long includeBits = 0;          ///< bits in the include file's bit section (as far as it could be read)
  long long givenByDatasheet = 0;     ///< of those, the ones a bit line from the datasheet gives
  long long addedFromInclude = 0;     ///< of those, the ones written from the include file itself
  std::vector<MisnamedBit> misnamed;  ///< in the order of the BitName file
  bool namesTaken = false;            ///< the bit lines took the include file's names: renamed lists those that did
  std::vector<RenamedBit> renamed;    ///< in the order of the BitName file
  std::vector<MissingBits> missing;   ///< by register: those of the BitName file in its order, then the others
  /// The include file's bits that no bit line gives.
  long long MissingCount() const {
    long long n = 0;
    for (const MissingBits& m : missing) n += static_cast<long long>(m.bitNames.size());
    return n;
  }
};

/// The facts of one run.
struct Coverage {
  std::vector<RegisterCoverage> registers;          ///< one per register of the BitName file, in its order
  std::vector<UnmatchedHeading> unmatchedHeadings;  ///< in datasheet order, document by document
  std::vector<DocumentCoverage> documents;          ///< the documents in the order scanned
  int bitLines = 0;              ///< bit lines in the file written
  int registerRowsDropped = 0;   ///< registers the full register table could not take
  long long bitRowsDropped = 0;  ///< bit rows the full bit table could not take
  int defaultRowsDropped = 0;    ///< description-file lines the full default table could not take
  long long includeBitsDropped = 0;  ///< bit lines of the include file's bit section left out for want of room
  BitCrossCheck bitCheck;        ///< the bit lines against the include file's bit section
  ScanFacts datasheet;           ///< what the scans saw of the documents' texts, all documents together
  /// What the user should know of the datasheet (it never names the device, its text looks converted in a way
  /// that the scan cannot read), one line each, UTF-8; the file is written all the same.
  std::vector<std::string> datasheetNotes;
  /// For a datasheet that was UTF-8, with a character above U+007F, up to a point and was therefore read in the code
  /// page: the byte offset from which it is not UTF-8.
  std::optional<unsigned long long> datasheetNotUtf8At;
};

}  // namespace vxt
