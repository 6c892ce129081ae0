#include "core/register_table.h"

#include "core/name_pattern.h"

namespace vxt {

void RegisterTable::Clear() {
  rows_.clear();
  dropped_ = 0;
  firstByName_.clear();
  byLength_.clear();
  byLengthAndFirst_.clear();
}

bool RegisterTable::Take(RegisterRow row) {
  if (rows_.size() >= kCapacity) {
    ++dropped_;
    return false;
  }
  const size_t index = rows_.size();
  firstByName_.emplace(row.name, index);  // a name already present keeps its first row
  byLength_[row.name.size()].push_back(index);
  if (!row.name.empty()) byLengthAndFirst_[LengthAndFirst(row.name.size(), row.name.front())].push_back(index);
  rows_.push_back(std::move(row));
  return true;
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
  if (IsBlank(name)) return std::nullopt;
  const auto it = firstByName_.find(name);
  if (it == firstByName_.end()) return std::nullopt;
  return it->second;
}

std::optional<size_t> RegisterTable::FindLike(u16v datasheetName) const {
  if (datasheetName.empty()) return std::nullopt;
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
