#include "core/bit_table.h"

#include <algorithm>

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

void BitTable::Clear() {
  rows_.clear();
  dropped_ = 0;
  open_.clear();
  byName_.clear();
  firstByUpperName_.clear();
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
  if (name.empty()) open_.insert(row);
  else open_.erase(row);
}

std::optional<size_t> BitTable::OpenGroup(u16v registerName) {
  if (rows_.size() >= kCapacity) {
    ++dropped_;
    return std::nullopt;
  }
  rows_.emplace_back();
  const size_t row = rows_.size() - 1;
  open_.insert(row);
  SetRegisterName(row, registerName);
  return row;
}

bool BitTable::CanStore(size_t groupRow) const {
  return rows_.size() < kCapacity || open_.lower_bound(groupRow) != open_.end();
}

void BitTable::Store(u16v registerName, u16v bitName, u16v bitNumber, u16v description, size_t groupRow) {
  if (groupRow >= rows_.size() || rows_[groupRow].registerName != registerName) return;
  const auto open = open_.lower_bound(groupRow);
  size_t target;
  bool atEnd = false;  // the row at the end takes the bit, and no open row follows it
  if (open != open_.end()) {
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

std::optional<size_t> BitTable::FindGenericGroup(u16v registerName) const {
  if (!upperIndexValid_) {
    firstByUpperName_.clear();
    for (size_t r = 0; r < rows_.size(); ++r)
      if (!rows_[r].registerName.empty()) firstByUpperName_.emplace(UpperAZ(rows_[r].registerName), r);
    upperIndexValid_ = true;
  }
  u16 candidate = UpperAZ(registerName);
  for (size_t i = 0; i < registerName.size(); ++i) {
    if (!IsDigit(registerName[i])) continue;
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      if (const auto it = firstByUpperName_.find(candidate); it != firstByUpperName_.end()) return it->second;
    }
    candidate[i] = registerName[i];  // only one digit is replaced at a time
  }
  return std::nullopt;
}

std::span<const BitRow> BitTable::Group(size_t row) const {
  size_t end = row;
  while (end < rows_.size() && rows_[end].registerName == rows_[row].registerName) ++end;
  return std::span<const BitRow>(rows_).subspan(row, end - row);
}

}  // namespace vxt
