/*
 * Keeps registers as rows in order of arrival and finds them by name. Both ways of appending go
 * through Take, which keeps the two indexes in step with the rows. Single rows are never removed,
 * so the row numbers in the indexes stay valid until Clear empties everything together.
 */
#include "core/register_table.h"

namespace vxt {

void RegisterTable::Clear() {
  rows_.clear();
  dropped_ = 0;
  firstByName_.clear();
  byLength_.clear();
}

bool RegisterTable::Take(RegisterRow row) {
  if (rows_.size() >= kCapacity) {
    ++dropped_;
    return false;
  }
  // The coming row's position. Both indexes read row.name, so they are filled before the push
  // moves the row away.
  const size_t index = rows_.size();
  firstByName_.emplace(row.name, index);  // a name already present keeps its first row
  byLength_[row.name.size()].push_back(index);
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
  const auto it = byLength_.find(datasheetName.size());
  if (it == byLength_.end()) return std::nullopt;
  // Rows of one length are tried in order of arrival, so the earliest match wins; equal length
  // also keeps datasheetName[i] in range.
  for (size_t row : it->second) {
    const u16& name = rows_[row].name;
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i)
      match = name[i] == datasheetName[i] || IsPlaceholderChar(datasheetName[i]);
    if (match) return row;
  }
  return std::nullopt;
}

}  // namespace vxt
