#include "core/tables.h"

namespace vxt {
namespace {
const u16 kEmpty;
}

Table::Table(int rows) : cells_(static_cast<size_t>(rows)) {}

const u16& Table::Cell(int row, int col) const {
  if (row < 1 || row > Rows() || col < 1 || col > 4) return kEmpty;
  return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
}

bool Table::Set(int row, int col, u16 value) {
  if (row < 1 || row > Rows() || col < 1 || col > 4) return false;
  cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] = std::move(value);
  if (row > highWater_) highWater_ = row;
  return true;
}

void Table::Reset() {
  for (int r = 0; r < highWater_; ++r)
    for (u16& c : cells_[static_cast<size_t>(r)]) c.clear();
  highWater_ = 0;
}

}  // namespace vxt
