#include "core/register_table.h"

#include "core/name_pattern.h"

namespace vxt {

namespace {

constexpr size_t kSlots = 2 * RegisterTable::kCapacity;  // a power of two
static_assert((kSlots & (kSlots - 1)) == 0);

/// FNV-1a over the characters of a name.
size_t NameHash(u16v name) {
  std::uint64_t h = 14695981039346656037ull;
  for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

void RegisterTable::Clear() {
  rows_.clear();
  dropped_ = 0;
  firstRow_.clear();
  byLength_.clear();
  byLengthAndFirst_.clear();
  lengthsIndexed_ = 0;
}

size_t RegisterTable::SlotOf(u16v name) const {
  for (size_t slot = NameHash(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1))
    if (firstRow_[slot] == 0 || rows_[firstRow_[slot] - 1].name == name) return slot;
}

bool RegisterTable::Take(RegisterRow row) {
  if (rows_.size() >= kCapacity) {
    ++dropped_;
    return false;
  }
  if (firstRow_.empty()) {
    firstRow_.assign(kSlots, 0);
    rows_.reserve(kCapacity);  // its pages are touched only as rows come, and no row is ever copied to grow
  }
  const size_t index = rows_.size();
  const size_t slot = SlotOf(row.name);
  if (firstRow_[slot] == 0) firstRow_[slot] = static_cast<std::uint32_t>(index + 1);  // a name present keeps its row
  rows_.push_back(std::move(row));
  return true;
}

void RegisterTable::IndexLengths() const {
  for (; lengthsIndexed_ < rows_.size(); ++lengthsIndexed_) {
    const u16& name = rows_[lengthsIndexed_].name;
    byLength_[name.size()].push_back(lengthsIndexed_);
    if (!name.empty()) byLengthAndFirst_[LengthAndFirst(name.size(), name.front())].push_back(lengthsIndexed_);
  }
}

bool RegisterTable::Append(u16 name, u16 address) { return Take({std::move(name), std::move(address), {}, {}, 0}); }

bool RegisterTable::AppendGeneric(u16 name, u16 description, u16 page, size_t document) {
  return Take({std::move(name), {}, std::move(description), std::move(page), document});
}

void RegisterTable::Describe(size_t row, u16 description, u16 page, size_t document) {
  rows_[row].description = std::move(description);
  rows_[row].page = std::move(page);
  rows_[row].document = document;
}

std::optional<size_t> RegisterTable::Find(u16v name) const {
  if (IsBlank(name) || rows_.empty()) return std::nullopt;
  const std::uint32_t row = firstRow_[SlotOf(name)];
  if (row == 0) return std::nullopt;
  return row - 1;
}

std::optional<size_t> RegisterTable::FindLike(u16v datasheetName) const {
  if (datasheetName.empty()) return std::nullopt;
  IndexLengths();
  // A placeholder takes one character or two digits: the names that can fit are up to one character longer per
  // placeholder. Each length's rows are in table order, and the first row that fits, of any length, wins.
  const size_t longest = datasheetName.size() + PlaceholderCount(datasheetName, PatternKind::Heading);
  std::optional<size_t> first;
  // A name that does not begin with a placeholder is compared only with the rows that begin as it does.
  const bool anyFirst = IsPlaceholder(datasheetName.front(), PatternKind::Heading);
  for (size_t length = datasheetName.size(); length <= longest; ++length) {
    const auto& index = anyFirst ? byLength_ : byLengthAndFirst_;
    const auto it = index.find(anyFirst ? length : LengthAndFirst(length, datasheetName.front()));
    if (it == index.end()) continue;
    for (size_t row : it->second) {
      if (first && row > *first) break;
      if (FitsPattern(datasheetName, rows_[row].name, PatternKind::Heading)) {
        first = row;
        break;
      }
    }
  }
  return first;
}

}  // namespace vxt
