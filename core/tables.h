// The two fixed-capacity tables of one device: registers (SFR table) and named bits (bit table).
// Rows are numbered from 1; reading outside the rows gives an empty cell and writing there does nothing.
#pragma once

#include "common/text.h"

#include <array>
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

/// A table of Rows rows of four text cells, allocated once at full capacity.
class Table {
 public:
  explicit Table(int rows);

  /// Number of rows.
  int Rows() const { return static_cast<int>(cells_.size()); }
  /// The cell at row (1-based) and column (1 to 4); empty outside the table.
  const u16& Cell(int row, int col) const;
  /// Writes the cell; false (and nothing written) when row or column is outside the table.
  bool Set(int row, int col, u16 value);
  /// Empties every row written since the last reset.
  void Reset();

 private:
  std::vector<std::array<u16, 4>> cells_;
  int highWater_ = 0;  // highest row written since the last reset
};

}  // namespace vxt
