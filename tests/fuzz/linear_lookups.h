// The lookups of the register and bit tables as plain scans from the first row, the first match winning:
// the reference that the indexed lookups must agree with.
#pragma once

#include "core/bit_table.h"
#include "core/register_table.h"

#include <optional>

namespace vxt::fuzz {

/// First register row whose name equals name exactly; none for a blank name.
inline std::optional<size_t> FindLinear(const RegisterTable& table, u16v name) {
  if (IsBlank(name)) return std::nullopt;
  for (size_t r = 0; r < table.size(); ++r)
    if (table[r].name == name) return r;
  return std::nullopt;
}

/// First register row of the datasheet name's length that matches it where it writes no placeholder.
inline std::optional<size_t> FindLikeLinear(const RegisterTable& table, u16v datasheetName) {
  if (datasheetName.empty()) return std::nullopt;
  for (size_t r = 0; r < table.size(); ++r) {
    const u16& name = table[r].name;
    if (name.size() != datasheetName.size()) continue;
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i)
      match = name[i] == datasheetName[i] || IsPlaceholderChar(datasheetName[i]);
    if (match) return r;
  }
  return std::nullopt;
}

/// First bit row whose register name equals name exactly; none for a blank name.
inline std::optional<size_t> FindGroupLinear(const BitTable& bits, u16v name) {
  if (IsBlank(name)) return std::nullopt;
  for (size_t r = 0; r < bits.size(); ++r)
    if (bits[r].registerName == name) return r;
  return std::nullopt;
}

/// First bit row of the generic family of a register: one digit written as X, then as Y, from the first digit
/// on, letter case ignored.
inline std::optional<size_t> FindGenericGroupLinear(const BitTable& bits, u16v registerName) {
  for (size_t i = 0; i < registerName.size(); ++i) {
    if (!IsDigit(registerName[i])) continue;
    u16 candidate = UpperAZ(registerName);
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      for (size_t r = 0; r < bits.size(); ++r)
        if (UpperAZ(bits[r].registerName) == candidate) return r;
    }
  }
  return std::nullopt;
}

}  // namespace vxt::fuzz
