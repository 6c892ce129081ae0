// The named bits of one device, as the datasheet scan finds them. The rows of one
// register form a group: its group row first, then its bits in datasheet order, and
// behind the last one an open row that holds only the register name, ready for the
// next bit. A bit goes into the first row of no bit name at or after the group row,
// so a register that becomes current again fills its own open row first, then the open
// rows of the registers stored after it. Rows are never moved or deleted. The texts of
// the rows live in a few large buffers of the table, never one allocation a row: the
// rows of a group share one copy of the register name.
#pragma once

#include "common/compact_text.h"
#include "common/text.h"

#include <optional>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace vxt {

/// One row of the bit table, its texts viewed where the table (or whoever made the row) keeps them; an open row
/// has no bit name and no bit number.
struct BitRow {
  u16v registerName;
  u16v bitName;
  u16v bitNumber;           ///< decimal text, a single digit written with a leading "0"
  CompactView description;  ///< trimmed; held compact, since a datasheet can fill the whole table with long ones
};

/// The text of a bit number as rows hold it: decimal, a single digit with a leading "0". Numbers 0 to 99 are
/// viewed in a table of the program's; others are kept in store, which must outlast the view.
u16v BitNumberText(long long number, std::deque<u16>& store);

/// The bit table, with room for kCapacity rows.
class BitTable {
 public:
  /// Rows the table has room for.
  static constexpr size_t kCapacity = 65536;

  /// Empties the table.
  void Clear();
  /// Opens the group of a register in a new row; none (and counted as dropped) when the table is full.
  std::optional<size_t> OpenGroup(u16v registerName);
  /// Stores one bit of the group that starts at groupRow, in the group's first open row, and opens a new row at
  /// the end. Nothing is stored when groupRow does not hold registerName. The description is taken only when the
  /// row has none yet.
  void Store(u16v registerName, u16v bitName, u16v bitNumber, u16v description, size_t groupRow);
  /// True when a bit of the group that starts at groupRow still finds a row.
  bool CanStore(size_t groupRow) const;
  /// Counts rows that a full table could not take.
  void AddDropped(long long rows) { dropped_ += rows; }

  /// First row whose register name equals registerName exactly: the group row; none for a blank name.
  std::optional<size_t> FindGroup(u16v registerName) const;
  /// Group row of the generic family of a register of the include file: the name with one of its digits written
  /// as X (then Y), letter case ignored, the digits tried from the first; failing that, the first group in table
  /// order whose name fits the register's name as a family's pattern (U1EPn for U1EP12); none when neither finds one.
  std::optional<size_t> FindGenericGroup(u16v registerName) const;
  /// The rows from row on that hold the register name of row.
  std::span<const BitRow> Group(size_t row) const;

  /// The row at a 0-based index.
  const BitRow& operator[](size_t row) const { return rows_[row]; }
  /// Rows in use.
  size_t size() const { return rows_.size(); }
  /// Rows that a full table could not take.
  long long dropped() const { return dropped_; }

  BitTable();
  ~BitTable();
  /// A copy holds texts of its own.
  BitTable(const BitTable& other);
  BitTable& operator=(const BitTable& other);
  BitTable(BitTable&&) noexcept;
  BitTable& operator=(BitTable&&) noexcept;

 private:
  void SetRegisterName(size_t row, u16v name);
  void SetBitName(size_t row, u16v name);

  /// Large buffers that the texts of the rows are copied into; a text stays where it was put until Clear.
  class TextStore {
   public:
    /// A copy of text that lasts as long as the store.
    u16v Keep(u16v text);
    /// A copy of text, held compact, that lasts as long as the store.
    CompactView KeepCompact(u16v text);
    void Clear();

   private:
    /// Room for bytes, aligned for UTF-16.
    char* Take(size_t bytes);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;  // the free part of the ordinary block being filled
    size_t left_ = 0;
  };

  /// Copies every row's texts into store, from the rows of other.
  void CopyFrom(const BitTable& other);

  std::vector<BitRow> rows_;
  long long dropped_ = 0;
  TextStore texts_;
  /// The rows without a bit name, one bit a row, with one bit a word for the words that hold any.
  class OpenRows {
   public:
    void Clear();
    void Set(size_t row, bool open);
    /// The first open row at or after row.
    std::optional<size_t> FirstFrom(size_t row) const;

   private:
    std::array<std::uint64_t, kCapacity / 64> words_{};
    std::array<std::uint64_t, kCapacity / 64 / 64> used_{};
  };

  OpenRows open_;
  // register name (kept in texts_) -> rows holding it, ascending
  std::unordered_map<u16v, std::vector<size_t>> byName_;
  /// A group by its first row and name, and the longest register name that the name can fit as a pattern.
  struct GroupName {
    size_t row;
    u16v name;
    size_t longestFit;
  };
  void BuildNameIndexes() const;
  // Built when first asked, and again after the register names of rows changed:
  mutable TextMap<std::vector<size_t>> groupsByUpperName_;  // upper-cased register name -> group rows, ascending
  mutable std::vector<GroupName> patternGroups_;  // the groups whose names hold placeholders, by their first row
  mutable bool upperIndexValid_ = false;
};

}  // namespace vxt
