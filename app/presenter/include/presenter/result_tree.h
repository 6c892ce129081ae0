// What the IDE will show of a BitName file just written: its registers with their
// description, address and page, each with its bits, where each description came
// from, and the bits whose name is none of the include file's. Both windows show it
// as a tree that a text filter narrows.
#pragma once

#include "common/text.h"
#include "core/coverage.h"

#include <vector>

namespace vxt {

/// One bit line of the file.
struct ResultBit {
  u16 name;
  int number = 0;
  u16 description;
  /// The include file's names for this bit when the line's name is none of them; empty when it is one of them.
  std::vector<u16> includeNames;
  friend bool operator==(const ResultBit&, const ResultBit&) = default;
};

/// One register line of the file and its bit lines.
struct ResultRegister {
  u16 name;
  u16 description;
  u16 address;  ///< as the file writes it, "0x" included
  u16 page;     ///< the datasheet page; empty when the line names none
  DescriptionSource source = DescriptionSource::None;
  std::vector<ResultBit> bits;
  friend bool operator==(const ResultRegister&, const ResultRegister&) = default;
};

/// The registers of a BitName file's lines, in file order, with the sources and the bit check of its run.
std::vector<ResultRegister> ResultRegisters(const std::vector<u16>& lines, const Coverage& coverage);

/// The registers whose name or description, or one of whose bits' names or descriptions, holds filter (letters
/// a to z in any case); a register kept keeps all its bits. A blank filter keeps everything.
std::vector<ResultRegister> FilterResult(const std::vector<ResultRegister>& registers, u16v filter);

/// How the window names a description's source: "datasheet", "family", "default" or "none".
u16v SourceName(DescriptionSource source);

/// The bit lines held against the include file's bits, one line each, for the result view; none when the include
/// file lists no bits.
std::vector<u16> CrossCheckLines(const BitCrossCheck& check);

}  // namespace vxt
