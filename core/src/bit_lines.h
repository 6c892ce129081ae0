// The bit lines of the BitName file as the writer and the include-file cross-check both read them.
#pragma once

#include "common/compact_text.h"
#include "common/text.h"

#include <optional>
#include <utility>

namespace vxt {

/// Appends a text to a line, as a view or as the bit table holds it.
inline void AppendText(u16& out, u16v text) { out += text; }
/// Appends a text to a line, as a view or as the bit table holds it.
inline void AppendText(u16& out, const CompactText& text) { text.AppendTo(out); }
/// Appends a text to a line, as a view or as the bit table holds it.
inline void AppendText(u16& out, CompactView text) { text.AppendTo(out); }

/// A bit line; the description is a u16v, or a CompactText or CompactView as the table holds it.
template <class Text>
u16 BitLine(u16v bit, u16v registerName, u16v number, const Text& description) {
  u16 line;
  line.reserve(bit.size() + registerName.size() + number.size() + description.size() + 5);
  line += bit;
  (line += u'=') += registerName;
  (line += u'.') += number;
  line += u",\"";
  AppendText(line, description);
  line += u'"';
  return line;
}

/// The stored bit number with one leading zero removed.
inline u16v WrittenBitNumber(u16v number) { return !number.empty() && number[0] == u'0' ? number.substr(1) : number; }

/// True when a line holds "UNIMPLEMENTED" in any letter case: the filter removes it from the file.
inline bool IsUnimplemented(u16v line) { return ContainsUpperAZ(line, u"UNIMPLEMENTED"); }

/// A bit name compared without regard to the letter case of a to z, with its bit number.
using BitKey = std::pair<u16, long long>;

/// The bit number of a stored row as a whole number, if it is one.
inline std::optional<long long> RowNumber(u16v number) {
  if (number.empty() || !IsDigit(number[0])) return std::nullopt;
  if (const auto n = ToInt(number)) return *n;
  return std::nullopt;
}

}  // namespace vxt
