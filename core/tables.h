// The two fixed-capacity tables of one device: registers (SFR table) and named bits (bit table).
// Rows are numbered from 1; reading outside the rows gives an empty cell and writing there does nothing.
// Each table keeps indexes over its key column (column 1: the register name) and a map of its empty
// cells, updated on every write, so that the lookups find the first matching row without scanning.
// The index by exact name always exists; the others are built when first asked for and kept from then on.
#pragma once

#include "common/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vxt {

/// Columns of the SFR table.
enum SfrColumn : int { cSFRName = 1, cSFRAddress = 2, cSFRDesc = 3, cSFRPage = 4 };
/// Columns of the bit table.
enum BitColumn : int { cBITRegName = 1, cBITName = 2, cBITBitNum = 3, cBITDesc = 4 };

/// Rows of the SFR table.
inline constexpr int cSFRNames = 4096;
/// Rows of the bit table.
inline constexpr int cBITNames = 65536;

/// Hash of texts that also takes views, so that a lookup builds no key.
struct TextHash {
  using is_transparent = void;
  size_t operator()(u16v s) const { return std::hash<u16v>{}(s); }
};

/// Rows in ascending order.
using RowList = std::vector<int>;

/// A table of Rows rows of four text cells, allocated once at full capacity.
class Table {
 public:
  explicit Table(int rows);

  /// Number of rows.
  int Rows() const { return rows_; }
  /// The cell at row (1-based) and column (1 to 4); empty outside the table.
  const u16& Cell(int row, int col) const;
  /// Writes the cell; false (and nothing written) when row or column is outside the table.
  bool Set(int row, int col, u16 value);
  /// Empties every row written since the last reset.
  void Reset();

  // --- indexes (they give exactly what a scan from row 1 gives) ---------------
  /// First row, at most last, whose key cell equals key exactly; -1 when none. An empty key is never found.
  int FirstKeyRow(u16v key, int last) const;
  /// First row, at most last, whose key cell with a to z upper-cased equals upperKey; -1 when none.
  int FirstUpperKeyRow(u16v upperKey, int last) const;
  /// The rows whose key cell has this length and this first character, ascending; nullptr when none.
  const RowList* KeyRowsByShape(size_t length, char16_t first) const;
  /// The rows whose (non-empty) key cell has this length, ascending; nullptr when none.
  const RowList* KeyRowsByLength(size_t length) const;
  /// First row at or after from whose cell in col is empty; Rows() + 1 when there is none.
  int NextEmptyRow(int col, int from) const;

 private:
  using KeyIndex = std::unordered_map<u16, RowList, TextHash, std::equal_to<>>;

  void IndexKey(int row, const u16& key);
  void UnindexKey(int row, const u16& key);
  static std::uint64_t ShapeOf(size_t length, char16_t first) { return (std::uint64_t{length} << 16) | first; }

  // The rows in blocks that are allocated when a cell in them is first written; a block not yet
  // allocated reads as empty.
  static constexpr int kBlockRows = 1024;
  using Block = std::array<std::array<u16, 4>, kBlockRows>;

  int rows_;
  std::vector<std::unique_ptr<Block>> blocks_;
  int highWater_ = 0;  // highest row written since the last reset

  void BuildUpperIndex() const;
  void BuildShapeIndex() const;

  KeyIndex byKey_;                                             // key -> rows
  mutable bool upperOn_ = false, shapeOn_ = false;             // the indexes below are kept
  mutable KeyIndex byUpperKey_;                                // upper-cased key -> rows
  mutable std::unordered_map<std::uint64_t, RowList> byShape_; // (length, first character) -> rows
  mutable std::unordered_map<size_t, RowList> byLength_;       // length -> rows
  std::array<std::vector<std::uint64_t>, 4> filled_;      // per column: bit set when the cell is not empty
};

}  // namespace vxt
