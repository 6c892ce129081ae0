// The registers of one device: the rows of the include file in file order, then the
// generic rows that the datasheet scan appends (a datasheet name such as UxMODE that
// stands for several numbered registers). Rows are never moved or deleted; a row's
// description and page are written by the headings of the datasheet.
#pragma once

#include "common/text.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vxt {

/// One register: its name, its address, and what the datasheet said of it.
struct RegisterRow {
  u16 name;         ///< as the include file or the datasheet spells it
  u16 address;      ///< hexadecimal digits without prefix; empty in a generic row
  u16 description;  ///< from the register's heading; empty until found
  u16 page;         ///< datasheet page of that heading as decimal text; empty until found
  size_t document = 0;  ///< the document (0 for the first of a run) whose heading gave description and page
};

/// The register table, with room for kCapacity rows.
class RegisterTable {
 public:
  /// Rows the table has room for.
  static constexpr size_t kCapacity = 4096;

  /// Empties the table.
  void Clear();
  /// Appends a register of the include file; false (and counted as dropped) when the table is full.
  bool Append(u16 name, u16 address);
  /// Appends a generic row named as the datasheet names it; false (and counted as dropped) when full.
  bool AppendGeneric(u16 name, u16 description, u16 page, size_t document = 0);
  /// Sets the description and page of a row, from the heading of a document.
  void Describe(size_t row, u16 description, u16 page, size_t document = 0);

  /// First row whose name equals name exactly; none for a blank name.
  std::optional<size_t> Find(u16v name) const;
  /// First row whose name fits datasheetName as a heading's pattern (its placeholders N X Y n x y i m each stand
  /// for one character or two digits, the other characters are equal); none when no row does, or the name is empty.
  std::optional<size_t> FindLike(u16v datasheetName) const;

  /// The row at a 0-based index.
  const RegisterRow& operator[](size_t row) const { return rows_[row]; }
  /// Rows in use.
  size_t size() const { return rows_.size(); }
  /// Rows that a full table could not take.
  int dropped() const { return dropped_; }

 private:
  bool Take(RegisterRow row);
  /// The slot of firstRow_ that holds the first row of name, or the empty slot where it would go.
  size_t SlotOf(u16v name) const;
  /// Brings the indexes by length up to the rows; FindLike alone needs them, so a run without such headings never
  /// builds them.
  void IndexLengths() const;

  std::vector<RegisterRow> rows_;
  int dropped_ = 0;
  /// An open-addressing index of the names: the first row of a name + 1 in its slot, 0 for an empty slot; twice as
  /// many slots as the table has rows, so that a search seldom goes past a second slot.
  std::vector<std::uint32_t> firstRow_;
  mutable std::unordered_map<size_t, std::vector<size_t>> byLength_;  // name length -> rows, ascending
  mutable std::unordered_map<size_t, std::vector<size_t>> byLengthAndFirst_;  // LengthAndFirst of a name -> rows
  mutable size_t lengthsIndexed_ = 0;  // the rows that byLength_ and byLengthAndFirst_ hold
  /// The key of a name's length and first character.
  static size_t LengthAndFirst(size_t length, char16_t first) { return length << 16 | first; }
};

}  // namespace vxt
