// The lookups of the register and bit tables as plain scans from the first row, the first match winning:
// the reference that the indexed lookups must agree with. Each takes the rows of a table, or a plain list of
// the same rows (anything with size() and operator[] giving a RegisterRow or a BitRow).
#pragma once

#include "core/bit_table.h"
#include "core/name_pattern.h"
#include "core/register_table.h"

#include <optional>
#include <set>

namespace vxt::test {

/// First register row whose name equals name exactly; none for a blank name.
template <class RegisterRows>
std::optional<size_t> FindLinear(const RegisterRows& table, u16v name) {
  if (IsBlank(name)) return std::nullopt;
  for (size_t r = 0; r < table.size(); ++r)
    if (table[r].name == name) return r;
  return std::nullopt;
}

/// First register row whose name fits the datasheet name as a heading's pattern.
template <class RegisterRows>
std::optional<size_t> FindLikeLinear(const RegisterRows& table, u16v datasheetName) {
  if (datasheetName.empty()) return std::nullopt;
  for (size_t r = 0; r < table.size(); ++r)
    if (FitsPattern(datasheetName, table[r].name, PatternKind::Heading)) return r;
  return std::nullopt;
}

/// First bit row whose register name equals name exactly; none for a blank name.
template <class BitRows>
std::optional<size_t> FindGroupLinear(const BitRows& bits, u16v name) {
  if (IsBlank(name)) return std::nullopt;
  for (size_t r = 0; r < bits.size(); ++r)
    if (bits[r].registerName == name) return r;
  return std::nullopt;
}

/// First bit row of the generic family of a register: one digit written as X, then as Y, from the first digit
/// on, letter case ignored; else the first group whose name fits the register's as a family's pattern, other
/// than the register's own.
template <class BitRows>
std::optional<size_t> FindGenericGroupLinear(const BitRows& bits, u16v registerName) {
  for (size_t i = 0; i < registerName.size(); ++i) {
    if (!IsDigit(registerName[i])) continue;
    u16 candidate = UpperAZ(registerName);
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      for (size_t r = 0; r < bits.size(); ++r)
        if (UpperAZ(bits[r].registerName) == candidate) return r;
    }
  }
  std::set<u16v> seen;  // a group begins at the first row of its name
  for (size_t r = 0; r < bits.size(); ++r) {
    const u16v group = bits[r].registerName;
    if (group.empty() || !seen.insert(group).second || u16v(group) == registerName) continue;
    if (FitsPattern(group, registerName, PatternKind::Family)) return r;
  }
  return std::nullopt;
}

}  // namespace vxt::test
