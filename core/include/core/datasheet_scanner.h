// The scan of a datasheet's text, line by line, once: the document identity and page
// footers, the lines passed over, the device qualifiers of register headings, the
// headings (a register's description and page) and the bit lines that follow them
// (one bit-table row per bit).
#pragma once

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "core/bit_table.h"
#include "core/register_table.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vxt {

/// A datasheet line that ends the scan, such as a bit range whose numbers are not whole numbers.
class ScanError : public LocatedError {
 public:
  using LocatedError::LocatedError;
};

/// A register heading of a document, by its line and the register name it writes.
struct HeadingLine {
  HeadingLine() = default;
  /// The heading on a line of a document, on a page of it.
  HeadingLine(int onLine, u16 registerName, size_t inDocument = 0, u16 onPage = {})
      : line(onLine), name(std::move(registerName)), document(inDocument), page(std::move(onPage)) {}

  int line = 0;         ///< line of the heading in its document
  u16 name;             ///< the register name as the heading writes it
  size_t document = 0;  ///< the document of the run (0 for the first)
  u16 page;             ///< the page of the last page footer before it, as a register's page is; empty before any
};

/// A register heading whose register is in neither table.
using UnmatchedHeading = HeadingLine;

/// What a scan saw of the text as a whole: enough to tell a text that is no datasheet of the device, or one
/// converted in a way that the scan cannot read.
struct ScanFacts {
  int headingsRead = 0;         ///< lines taken as register headings
  int headingsMatched = 0;      ///< of those, the ones whose register is in the include file, exactly or by family
  int headingsWithoutName = 0;  ///< of those, the ones whose line (joined with the next when short) names no register
  int bitLines = 0;             ///< lines that begin with "bit " and a digit
  int columnBitLines = 0;       ///< of those, the ones where a bit number is followed by a run of blanks
  bool namesDevice = false;     ///< some line names the device (with or without "PIC" before it)
};

/// One scan of a datasheet into the register and bit tables of a device.
class DatasheetScanner {
 public:
  /// A scan into the tables, for the device named as the include file was read (headings naming other devices
  /// only are passed over); document numbers the scanned document within the run, whose tables carry over from
  /// one document to the next.
  DatasheetScanner(RegisterTable& registers, BitTable& bits, u16 device, size_t document = 0);

  /// Reads every line of the text; throws ScanError naming fileName and the line, or FileError.
  void Scan(LineReader& lines, const std::string& fileName);
  /// The headings whose register matched no row, in datasheet order.
  const std::vector<UnmatchedHeading>& unmatchedHeadings() const { return unmatched_; }
  /// The headings whose register matched a row, exactly or by family, in datasheet order.
  const std::vector<HeadingLine>& matchedHeadings() const { return matched_; }
  /// What the scan saw of the text as a whole.
  const ScanFacts& facts() const { return facts_; }

 private:
  void Line();
  void NoteLine();
  bool NamesDevice() const;
  void Heading();
  void BitLine();
  void BitField(const u16& numberText, int cursor);
  void SingleBit(const u16& numberText, int cursor);
  void Store(const u16& bitName, long long number, const u16& description);
  /// The current line as a text of the scanner's own, which a rule may change.
  u16& Own();
  /// The next line of the text as read, untrimmed; empty at the end. Call Own() first: it ends the current view.
  u16 NextRawLine();
  /// Takes the page of a footer whose document identity begins at identityAt, when its page text gives one.
  void TakePage(size_t identityAt);
  /// Where the document identity first stands in the current line, found by the reader; npos when nowhere.
  size_t FooterIdentityAt() const;
  int WholeNumber(const u16& text) const;
  bool BitTableFull(long long rowsLeft);

  RegisterTable& registers_;
  BitTable& bits_;
  u16 device_;
  size_t document_ = 0;
  LineReader* lines_ = nullptr;
  std::string fileName_;
  int lineNumber_ = 0;  // the line the current line starts on
  size_t rawStart_ = 0;  // where the trimmed current line starts in the line as read

  // The page and heading rules.
  TextSearcher documentId_;      // the document number followed by "-page", once the brand line named it
  u16 page_;                     // the page of the last page footer that gave one; empty before it
  bool otherDevice_ = false;     // the last heading names other devices only
  u16 registerName_;             // the current register: set by headings, emptied when all 16 bits are seen
  u16v line_;                    // the current line, trimmed: a view of the text read, or of owned_
  u16 owned_;

  // The bit-line rules.
  std::optional<u16> flagsOwner_;       // the register whose seen flags are held
  std::array<bool, 16> seen_{};         // bit positions seen for flagsOwner_
  std::optional<size_t> group_;         // the current register's group row in the bit table
  bool groupKnown_ = false;             // group_ was found for registerName_, and no heading came since

  std::vector<UnmatchedHeading> unmatched_;
  std::vector<HeadingLine> matched_;
  ScanFacts facts_;
  TextSearcher deviceSearch_;  // the device name, looked for until a line names it
};

}  // namespace vxt
