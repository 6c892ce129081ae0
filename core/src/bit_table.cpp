#include "core/bit_table.h"

#include "core/name_pattern.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vxt {

namespace {

/// The two-digit texts "00" to "99", one after the other.
constexpr std::array<char16_t, 200> kTwoDigits = [] {
  std::array<char16_t, 200> digits{};
  for (size_t n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char16_t>(u'0' + n / 10);
    digits[2 * n + 1] = static_cast<char16_t>(u'0' + n % 10);
  }
  return digits;
}();

/// The texts "00" to "99" as views of kTwoDigits; none for another text.
std::optional<u16v> TwoDigits(u16v text) {
  if (text.size() != 2 || !IsDigit(text[0]) || !IsDigit(text[1])) return std::nullopt;
  return u16v(kTwoDigits.data() + 2 * ((text[0] - u'0') * 10 + (text[1] - u'0')), 2);
}

/// Bytes of an ordinary block of the text store; a longer text takes a block of its own.
constexpr size_t kBlockBytes = size_t{64} << 10;

// Keeps the list ascending and free of duplicates, which lets FindGroup take its front as the
// lowest row and SetRegisterName find a row by binary search.
void AddRow(std::vector<size_t>& rows, size_t row) {
  if (rows.empty() || rows.back() < row) {
    rows.push_back(row);  // the usual case: rows are taken at the end, in ascending order
    return;
  }
  const auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (it == rows.end() || *it != row) rows.insert(it, row);
}

}  // namespace

u16v BitNumberText(long long number, std::deque<u16>& store) {
  if (number >= 0 && number < 100) return u16v(kTwoDigits.data() + 2 * number, 2);
  store.push_back(IntToText(number));
  return store.back();
}

char* BitTable::TextStore::Take(size_t bytes) {
  bytes = (bytes + 1) & ~size_t{1};  // the next text starts aligned for UTF-16 too
  if (bytes > kBlockBytes / 4) {
    // A long text takes a block of its own; the ordinary block being filled stays the one to fill.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    return blocks_.back().get();
  }
  if (bytes > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    next_ = blocks_.back().get();
    left_ = kBlockBytes;
  }
  char* const at = next_;
  next_ += bytes;
  left_ -= bytes;
  return at;
}

u16v BitTable::TextStore::Keep(u16v text) {
  if (text.empty()) return {};
  char* const at = Take(text.size() * sizeof(char16_t));
  std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  return u16v(reinterpret_cast<const char16_t*>(at), text.size());
}

CompactView BitTable::TextStore::KeepCompact(u16v text) {
  if (text.empty()) return {};
  const bool wide = NeedsTwoBytes(text);
  const size_t bytes = wide ? text.size() * sizeof(char16_t) : text.size();
  char* const at = Take(bytes);
  WriteCompact(text, wide, at);
  return CompactView(at, bytes, wide);
}

void BitTable::TextStore::Clear() {
  blocks_.clear();
  next_ = nullptr;
  left_ = 0;
}

BitTable::BitTable() = default;
BitTable::~BitTable() = default;
BitTable::BitTable(BitTable&&) noexcept = default;
BitTable& BitTable::operator=(BitTable&&) noexcept = default;

BitTable::BitTable(const BitTable& other) { CopyFrom(other); }

BitTable& BitTable::operator=(const BitTable& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void BitTable::CopyFrom(const BitTable& other) {
  Clear();
  rows_ = other.rows_;
  dropped_ = other.dropped_;
  open_ = other.open_;
  std::unordered_map<const char16_t*, u16v> names;  // a register name of other's store -> its copy in this one
  for (BitRow& row : rows_) {
    if (!row.registerName.empty()) {
      auto [it, added] = names.try_emplace(row.registerName.data());
      if (added) it->second = texts_.Keep(row.registerName);
      row.registerName = it->second;
      AddRow(byName_[row.registerName], static_cast<size_t>(&row - rows_.data()));
    }
    if (!row.bitName.empty()) row.bitName = texts_.Keep(row.bitName);
    if (!row.bitNumber.empty() && !TwoDigits(row.bitNumber)) row.bitNumber = texts_.Keep(row.bitNumber);
    if (!row.description.empty()) row.description = texts_.KeepCompact(row.description.Text());
  }
}

void BitTable::OpenRows::Clear() {
  words_.fill(0);
  used_.fill(0);
}

void BitTable::OpenRows::Set(size_t row, bool open) {
  std::uint64_t& word = words_[row / 64];
  const std::uint64_t bit = std::uint64_t{1} << (row % 64);
  word = open ? word | bit : word & ~bit;
  // The second level has one bit per word that still holds an open row: row 70 is bit 6 of word 1,
  // so bit 1 of used_[0] stands for it.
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
    // Words before w lie below the starting row and are masked out, in the first pass only.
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
  texts_.Clear();
  open_.Clear();
  byName_.clear();
  groupsByUpperName_.clear();
  patternGroups_.clear();
  upperIndexValid_ = false;
}

// name is a view of the store, or empty.
void BitTable::SetRegisterName(size_t row, u16v name) {
  u16v& old = rows_[row].registerName;
  if (old == name) {
    old = name;  // the same text: the row shares the copy of its new group
    return;
  }
  if (!old.empty()) {
    const auto it = byName_.find(old);
    std::vector<size_t>& list = it->second;
    list.erase(std::lower_bound(list.begin(), list.end(), row));
    if (list.empty()) byName_.erase(it);
  }
  old = name;
  if (!old.empty()) AddRow(byName_[old], row);
  upperIndexValid_ = false;
}

void BitTable::SetBitName(size_t row, u16v name) {
  rows_[row].bitName = texts_.Keep(name);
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
  // The rows of a name share one copy of it.
  u16v kept;
  if (const auto it = byName_.find(registerName); it != byName_.end()) kept = it->first;
  else kept = texts_.Keep(registerName);
  SetRegisterName(row, kept);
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
  const u16v name = rows_[groupRow].registerName;  // registerName as the store keeps it
  SetRegisterName(target, name);
  SetBitName(target, bitName);
  BitRow& row = rows_[target];
  if (bitNumber.size() == 1) {
    const char16_t padded[2] = {u'0', bitNumber[0]};
    const u16v text(padded, 2);
    row.bitNumber = TwoDigits(text).value_or(u16v());
    if (row.bitNumber.empty()) row.bitNumber = texts_.Keep(text);
  } else {
    row.bitNumber = TwoDigits(bitNumber).value_or(u16v());
    if (row.bitNumber.empty()) row.bitNumber = texts_.Keep(bitNumber);
  }
  if (row.description.empty()) row.description = texts_.KeepCompact(TrimView(description));  // a stored one is never blank
  if (atEnd) return;
  if (!OpenGroup(name)) return;  // counted as dropped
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
      if (rows_[row].registerName != registerName) {
        found = row;
        break;
      }
  for (const GroupName& g : patternGroups_) {
    if (found && g.row > *found) break;
    if (registerName.size() < g.name.size() || registerName.size() > g.longestFit || g.name == registerName)
      continue;
    if (FitsPattern(g.name, registerName, PatternKind::Family)) return g.row;
  }
  return found;
}

std::span<const BitRow> BitTable::Group(size_t row) const {
  size_t end = row;
  const u16v name = rows_[row].registerName;
  // The rows of a group share one copy of its name, which is compared first.
  const auto holdsName = [&](const u16v other) {
    return (other.data() == name.data() && other.size() == name.size()) || other == name;
  };
  while (end < rows_.size() && holdsName(rows_[end].registerName)) ++end;
  return std::span<const BitRow>(rows_).subspan(row, end - row);
}

}  // namespace vxt
