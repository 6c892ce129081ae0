/*
 * Stores a table's cells in blocks made on demand and keeps the key indexes and the bit map of
 * filled cells true to them. Set is the one way in for a value: it updates the indexes, the bits
 * and the highest written row together with the cell. The lookups then read only the indexes or
 * the bits. The upper-case index and the pair by shape and length are built from the cells at
 * their first use, after which Set maintains them too.
 */
#include "core/tables.h"

#include <algorithm>
#include <bit>

namespace vxt {
namespace {

// Cell returns a reference, so its empty answer needs an object that outlives the call.
const u16 kEmpty;

// Keeps the list ascending and free of duplicates, which the binary searches and FirstAtMost rely
// on. A row written out of order is inserted in its place: 5 into 2, 9 gives 2, 5, 9.
void AddRow(RowList& rows, int row) {
  if (rows.empty() || rows.back() < row) {
    rows.push_back(row);  // the usual case: rows are taken at the counter, in ascending order
    return;
  }
  auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (it == rows.end() || *it != row) rows.insert(it, row);
}

template <class Map, class Key>
void RemoveRow(Map& map, const Key& key, int row) {
  auto found = map.find(key);
  if (found == map.end()) return;
  RowList& rows = found->second;
  auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (it != rows.end() && *it == row) rows.erase(it);
  // A list left empty goes with its key, so a key that is found has at least one row.
  if (rows.empty()) map.erase(found);
}

int FirstAtMost(const RowList& rows, int last) { return !rows.empty() && rows.front() <= last ? rows.front() : -1; }

}  // namespace

// Both sizes round up: 1025 rows take 2 blocks and 17 words of 64 bits. The blocks start as null
// pointers.
Table::Table(int rows)
    : rows_(rows < 0 ? 0 : rows), blocks_(static_cast<size_t>((rows_ + kBlockRows - 1) / kBlockRows)) {
  for (auto& bits : filled_) bits.assign((static_cast<size_t>(rows_) + 63) / 64, 0);
}

const u16& Table::Cell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > 4) return kEmpty;
  const Block* block = blocks_[static_cast<size_t>((row - 1) / kBlockRows)].get();
  return block ? (*block)[static_cast<size_t>((row - 1) % kBlockRows)][static_cast<size_t>(col - 1)] : kEmpty;
}

bool Table::Set(int row, int col, u16 value) {
  if (row < 1 || row > rows_ || col < 1 || col > 4) return false;
  std::unique_ptr<Block>& block = blocks_[static_cast<size_t>((row - 1) / kBlockRows)];
  if (!block) {
    if (value.empty()) return true;  // the cell is empty already
    block = std::make_unique<Block>();
  }
  const size_t r = static_cast<size_t>(row - 1);
  u16& cell = (*block)[r % kBlockRows][static_cast<size_t>(col - 1)];
  // The indexes change while cell still holds the old key and value the new one; after the move
  // below, neither could be looked up. An unchanged key skips the work.
  if (col == 1 && cell != value) {
    if (!cell.empty()) UnindexKey(row, cell);
    if (!value.empty()) IndexKey(row, value);
  }
  std::uint64_t& word = filled_[static_cast<size_t>(col - 1)][r / 64];
  const std::uint64_t bit = std::uint64_t{1} << (r % 64);
  word = value.empty() ? (word & ~bit) : (word | bit);
  cell = std::move(value);
  if (row > highWater_) highWater_ = row;
  return true;
}

void Table::Reset() {
  // Blocks stay allocated for reuse, and rows above highWater_ hold nothing to clear. The flags of
  // the built indexes stay on, so later writes fill the emptied maps again.
  for (int r = 0; r < highWater_; ++r)
    if (Block* block = blocks_[static_cast<size_t>(r / kBlockRows)].get())
      for (u16& c : (*block)[static_cast<size_t>(r % kBlockRows)]) c.clear();
  for (auto& bits : filled_) std::fill(bits.begin(), bits.begin() + (highWater_ + 63) / 64, 0);
  highWater_ = 0;
  byKey_.clear();
  byUpperKey_.clear();
  byShape_.clear();
  byLength_.clear();
}

void Table::IndexKey(int row, const u16& key) {
  AddRow(byKey_[key], row);
  if (upperOn_) AddRow(byUpperKey_[UpperAZ(key)], row);
  if (shapeOn_) {
    AddRow(byShape_[ShapeOf(key.size(), key[0])], row);
    AddRow(byLength_[key.size()], row);
  }
}

void Table::UnindexKey(int row, const u16& key) {
  RemoveRow(byKey_, key, row);
  if (upperOn_) RemoveRow(byUpperKey_, UpperAZ(key), row);
  if (shapeOn_) {
    RemoveRow(byShape_, ShapeOf(key.size(), key[0]), row);
    RemoveRow(byLength_, key.size(), row);
  }
}

void Table::BuildUpperIndex() const {
  for (int r = 1; r <= highWater_; ++r)
    if (const u16& key = Cell(r, 1); !key.empty()) AddRow(byUpperKey_[UpperAZ(key)], r);
  upperOn_ = true;
}

// Only rows up to highWater_ can hold a key. The flag is set last, and from then on IndexKey and
// UnindexKey keep both maps current.
void Table::BuildShapeIndex() const {
  for (int r = 1; r <= highWater_; ++r)
    if (const u16& key = Cell(r, 1); !key.empty()) {
      AddRow(byShape_[ShapeOf(key.size(), key[0])], r);
      AddRow(byLength_[key.size()], r);
    }
  shapeOn_ = true;
}

int Table::FirstKeyRow(u16v key, int last) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? -1 : FirstAtMost(it->second, last);
}

// The caller passes upperKey already upper-cased; it is compared as it stands.
int Table::FirstUpperKeyRow(u16v upperKey, int last) const {
  if (!upperOn_) BuildUpperIndex();
  auto it = byUpperKey_.find(upperKey);
  return it == byUpperKey_.end() ? -1 : FirstAtMost(it->second, last);
}

// The pointer leads into the index itself, so a later Set or Reset may change the list or remove
// it.
const RowList* Table::KeyRowsByShape(size_t length, char16_t first) const {
  if (!shapeOn_) BuildShapeIndex();
  auto it = byShape_.find(ShapeOf(length, first));
  return it == byShape_.end() ? nullptr : &it->second;
}

const RowList* Table::KeyRowsByLength(size_t length) const {
  if (!shapeOn_) BuildShapeIndex();
  auto it = byLength_.find(length);
  return it == byLength_.end() ? nullptr : &it->second;
}

int Table::NextEmptyRow(int col, int from) const {
  if (col < 1 || col > 4) return from < 1 ? 1 : from;
  if (from < 1) from = 1;
  const std::vector<std::uint64_t>& bits = filled_[static_cast<size_t>(col - 1)];
  size_t r = static_cast<size_t>(from - 1);
  for (size_t w = r / 64; w < bits.size(); ++w) {
    std::uint64_t free = ~bits[w];
    // With from = 3, r is 2 and the mask clears bits 0 and 1, which stand for rows 1 and 2.
    if (w == r / 64) free &= ~std::uint64_t{0} << (r % 64);  // rows before from do not count
    if (free) {
      const size_t row = w * 64 + static_cast<size_t>(std::countr_zero(free));
      // The last word may have bits beyond the table, which read as free. With 100 full rows the
      // first free bit is 100, and the answer is 101, meaning none.
      return row < static_cast<size_t>(rows_) ? static_cast<int>(row) + 1 : rows_ + 1;
    }
  }
  return Rows() + 1;
}

}  // namespace vxt
