#include "core/bit_table.h"

#include "core/name_pattern.h"

#include <algorithm>
#include <bit>

namespace vxt {

namespace {

void AddRow(std::vector<size_t>& rows, size_t row) {
  if (rows.empty() || rows.back() < row) {
    rows.push_back(row);  // the usual case: rows are taken at the end, in ascending order
    return;
  }
  const auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (it == rows.end() || *it != row) rows.insert(it, row);
}

}  // namespace

void BitTable::OpenRows::Clear() {
  words_.fill(0);
  used_.fill(0);
}

void BitTable::OpenRows::Set(size_t row, bool open) {
  std::uint64_t& word = words_[row / 64];
  const std::uint64_t bit = std::uint64_t{1} << (row % 64);
  word = open ? word | bit : word & ~bit;
  const std::uint64_t usedBit = std::uint64_t{1} << (row / 64 % 64);
  std::uint64_t& used = used_[row / 64 / 64];
  used = word != 0 ? used | usedBit : used & ~usedBit;
}

std::optional<size_t> BitTable::OpenRows::FirstFrom(size_t row) const {
  if (row >= kCapacity) return std::nullopt;
  size_t w = row / 64;
  if (const std::uint64_t here = words_[w] & (~std::uint64_t{0} << (row % 64)); here != 0)
    return w * 64 + static_cast<size_t>(std::countr_zero(here));
  // The next word that holds an open row, found through the words in use.
  ++w;
  for (size_t u = w / 64; u < used_.size(); ++u) {
    std::uint64_t used = used_[u];
    if (u == w / 64) used &= ~std::uint64_t{0} << (w % 64);
    if (used != 0) {
      const size_t word = u * 64 + static_cast<size_t>(std::countr_zero(used));
      return word * 64 + static_cast<size_t>(std::countr_zero(words_[word]));
    }
  }
  return std::nullopt;
}

void BitTable::Clear() {
  rows_.clear();
  dropped_ = 0;
  open_.Clear();
  byName_.clear();
  groupsByUpperName_.clear();
  patternGroups_.clear();
  upperIndexValid_ = false;
}

void BitTable::SetRegisterName(size_t row, u16v name) {
  u16& old = rows_[row].registerName;
  if (old == name) return;
  if (!old.empty()) {
    const auto it = byName_.find(old);
    std::vector<size_t>& list = it->second;
    list.erase(std::lower_bound(list.begin(), list.end(), row));
    if (list.empty()) byName_.erase(it);
  }
  old = u16(name);
  if (!old.empty()) AddRow(byName_[old], row);
  upperIndexValid_ = false;
}

void BitTable::SetBitName(size_t row, u16v name) {
  rows_[row].bitName = u16(name);
  open_.Set(row, name.empty());
}

std::optional<size_t> BitTable::OpenGroup(u16v registerName) {
  if (rows_.size() >= kCapacity) {
    ++dropped_;
    return std::nullopt;
  }
  // Room for the whole table is taken at once, and only the rows used are touched: a vector that grows would copy
  // its rows into fresh memory at each step.
  if (rows_.capacity() == 0) rows_.reserve(kCapacity);
  rows_.emplace_back();
  const size_t row = rows_.size() - 1;
  open_.Set(row, true);
  SetRegisterName(row, registerName);
  return row;
}

bool BitTable::CanStore(size_t groupRow) const {
  return rows_.size() < kCapacity || open_.FirstFrom(groupRow).has_value();
}

void BitTable::Store(u16v registerName, u16v bitName, u16v bitNumber, u16v description, size_t groupRow) {
  if (groupRow >= rows_.size() || rows_[groupRow].registerName != registerName) return;
  const std::optional<size_t> open = open_.FirstFrom(groupRow);
  size_t target;
  bool atEnd = false;  // the row at the end takes the bit, and no open row follows it
  if (open) {
    target = *open;
  } else if (rows_.size() < kCapacity) {
    rows_.emplace_back();
    target = rows_.size() - 1;
    atEnd = true;
  } else {
    ++dropped_;
    return;
  }
  SetRegisterName(target, registerName);
  SetBitName(target, bitName);
  BitRow& row = rows_[target];
  row.bitNumber = bitNumber.size() == 1 ? u"0" + u16(bitNumber) : u16(bitNumber);
  if (row.description.empty()) row.description = CompactText(TrimView(description));  // a stored one is never blank
  if (atEnd) return;
  if (!OpenGroup(registerName)) return;  // counted as dropped
}

std::optional<size_t> BitTable::FindGroup(u16v registerName) const {
  if (IsBlank(registerName)) return std::nullopt;
  const auto it = byName_.find(registerName);
  if (it == byName_.end()) return std::nullopt;
  return it->second.front();
}

void BitTable::BuildNameIndexes() const {
  if (upperIndexValid_) return;
  groupsByUpperName_.clear();
  patternGroups_.clear();
  for (const auto& [name, rows] : byName_) {
    AddRow(groupsByUpperName_[UpperAZ(name)], rows.front());
    if (const size_t placeholders = PlaceholderCount(name, PatternKind::Family); placeholders > 0)
      patternGroups_.push_back({rows.front(), name, name.size() + placeholders});
  }
  std::sort(patternGroups_.begin(), patternGroups_.end(), [](const GroupName& a, const GroupName& b) { return a.row < b.row; });
  upperIndexValid_ = true;
}

std::optional<size_t> BitTable::FindGenericGroup(u16v registerName) const {
  BuildNameIndexes();
  u16 candidate = UpperAZ(registerName);
  for (size_t i = 0; i < registerName.size(); ++i) {
    if (!IsDigit(registerName[i])) continue;
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      if (const auto it = groupsByUpperName_.find(candidate); it != groupsByUpperName_.end()) return it->second.front();
    }
    candidate[i] = registerName[i];  // only one digit is replaced at a time
  }
  // Else the first group whose name, read as a pattern, fits the register's name (U1EPn for U1EP12, CiCTRL1 for
  // C2CTRL1). The register's own group is no family of it. A name without placeholders fits only a name equal to
  // it but for letter case, which the index finds; the others are tried one by one.
  std::optional<size_t> found;
  if (const auto it = groupsByUpperName_.find(candidate); it != groupsByUpperName_.end())
    for (size_t row : it->second)
      if (u16v(rows_[row].registerName) != registerName) {
        found = row;
        break;
      }
  for (const GroupName& g : patternGroups_) {
    if (found && g.row > *found) break;
    if (registerName.size() < g.name.size() || registerName.size() > g.longestFit || u16v(g.name) == registerName)
      continue;
    if (FitsPattern(g.name, registerName, PatternKind::Family)) return g.row;
  }
  return found;
}

std::span<const BitRow> BitTable::Group(size_t row) const {
  size_t end = row;
  while (end < rows_.size() && rows_[end].registerName == rows_[row].registerName) ++end;
  return std::span<const BitRow>(rows_).subspan(row, end - row);
}

}  // namespace vxt
