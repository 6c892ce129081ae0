// The collation of texts whose characters are all in U+0000..U+00FF, by weights read once from the system's
// collator; the collator itself for any other text.
#include "common/collation.h"

#include "collation_weights.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace vxt {

namespace {

// The most weights of a level that a character of the table may have (ICU gives "¼" three elements).
constexpr size_t kMaxWeights = 4;

// A character's weights as ranks among all the table's weights of their level, from 1, so that 0 can stand for
// the end of a text.
struct TabledChar {
  uint8_t primaryCount = 0;
  uint8_t secondaryCount = 0;
  std::array<uint16_t, kMaxWeights> primaries{};
  std::array<uint16_t, kMaxWeights> secondaries{};
};

struct CollationTable {
  std::array<bool, kTabledChars> tabled{};
  std::array<uint16_t, kTabledChars> group{};        // characters of one group have the same weights on both levels
  std::array<uint16_t, kTabledChars> onlyPrimary{};  // the first-level weight of a character that has only one
  std::array<TabledChar, kTabledChars> chars{};
  uint16_t trimmedTrailingSecondary = 0;  // the rank of the second-level weight that does not count at the end
};

// The weights in their order, each once: a weight's rank is its place there, from 1.
std::vector<uint32_t> Ordered(std::vector<uint32_t> weights) {
  std::sort(weights.begin(), weights.end());
  weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
  return weights;
}

uint16_t RankOf(const std::vector<uint32_t>& ordered, uint32_t weight) {
  return static_cast<uint16_t>(std::lower_bound(ordered.begin(), ordered.end(), weight) - ordered.begin() + 1);
}

[[gnu::noinline]] CollationTable BuildTable() {
  SystemWeights system = ReadSystemWeights();
  std::vector<uint32_t> allPrimaries, allSecondaries;
  for (std::optional<CharWeights>& c : system.chars) {
    if (c && (c->primaries.size() > kMaxWeights || c->secondaries.size() > kMaxWeights)) c.reset();
    if (!c) continue;
    allPrimaries.insert(allPrimaries.end(), c->primaries.begin(), c->primaries.end());
    allSecondaries.insert(allSecondaries.end(), c->secondaries.begin(), c->secondaries.end());
  }
  if (system.trimmedTrailingSecondary) allSecondaries.push_back(*system.trimmedTrailingSecondary);
  const std::vector<uint32_t> primaries = Ordered(std::move(allPrimaries));
  const std::vector<uint32_t> secondaries = Ordered(std::move(allSecondaries));

  CollationTable table;
  if (system.trimmedTrailingSecondary) {
    table.trimmedTrailingSecondary = RankOf(secondaries, *system.trimmedTrailingSecondary);
    // The comparison below counts on the trimmed weight being the smallest; were it not, no text is tabled.
    if (table.trimmedTrailingSecondary != 1) return table;
  }
  std::vector<size_t> tabledChars;
  for (size_t ch = 0; ch < kTabledChars; ++ch) {
    const std::optional<CharWeights>& weights = system.chars[ch];
    // A character without weights has a group of its own, never looked at: its texts go to the collator.
    table.group[ch] = static_cast<uint16_t>(kTabledChars + ch);
    if (!weights) continue;
    table.tabled[ch] = true;
    tabledChars.push_back(ch);
    TabledChar& c = table.chars[ch];
    c.primaryCount = static_cast<uint8_t>(weights->primaries.size());
    c.secondaryCount = static_cast<uint8_t>(weights->secondaries.size());
    for (size_t i = 0; i < weights->primaries.size(); ++i) c.primaries[i] = RankOf(primaries, weights->primaries[i]);
    for (size_t i = 0; i < weights->secondaries.size(); ++i)
      c.secondaries[i] = RankOf(secondaries, weights->secondaries[i]);
    if (c.primaryCount == 1) table.onlyPrimary[ch] = c.primaries[0];
  }
  // Characters of the same weights on both levels in one group.
  const auto weightsOf = [&](size_t ch) {
    const TabledChar& c = table.chars[ch];
    return std::tie(c.primaryCount, c.primaries, c.secondaryCount, c.secondaries);
  };
  std::sort(tabledChars.begin(), tabledChars.end(), [&](size_t a, size_t b) { return weightsOf(a) < weightsOf(b); });
  uint16_t group = 0;
  for (size_t i = 0; i < tabledChars.size(); ++i) {
    if (i > 0 && weightsOf(tabledChars[i - 1]) != weightsOf(tabledChars[i])) ++group;
    table.group[tabledChars[i]] = group;
  }
  return table;
}

[[gnu::always_inline]] inline const CollationTable& Table() {
  static const CollationTable table = BuildTable();
  return table;
}

// The weights of one level of a text from a position on, one after the other; 0 at the end.
template <bool kPrimary>
class WeightStream {
 public:
  WeightStream(const CollationTable& table, u16v text, size_t from) : table_(table), text_(text), at_(from) {}

  uint16_t Next() {
    while (weight_ == end_) {
      if (at_ == text_.size()) return 0;
      const TabledChar& c = table_.chars[text_[at_++]];
      weight_ = kPrimary ? c.primaries.data() : c.secondaries.data();
      end_ = weight_ + (kPrimary ? c.primaryCount : c.secondaryCount);
    }
    return *weight_++;
  }

 private:
  const CollationTable& table_;
  u16v text_;
  size_t at_;
  const uint16_t* weight_ = nullptr;
  const uint16_t* end_ = nullptr;
};

// The collation of two texts of the table's characters: their first-level weights in order, then, where those
// are the same, their second-level ones.
int TableCompare(const CollationTable& table, u16v a, u16v b) {
  // A start of characters with the same weights leaves the same weights on both levels: it decides nothing.
  const size_t common = std::min(a.size(), b.size());
  size_t start = 0;
  for (uint64_t x, y; start + 4 <= common; start += 4) {  // four characters at a time while they are the same
    std::memcpy(&x, a.data() + start, sizeof x);
    std::memcpy(&y, b.data() + start, sizeof y);
    if (x != y) break;
  }
  while (start < common && (a[start] == b[start] || table.group[a[start]] == table.group[b[start]])) ++start;
  if (start < common) {
    // Most often two characters of one first-level weight each, which differ there.
    const uint16_t x = table.onlyPrimary[a[start]], y = table.onlyPrimary[b[start]];
    if (x != 0 && y != 0 && x != y) return x < y ? -1 : 1;
  }
  {
    WeightStream<true> left(table, a, start), right(table, b, start);
    for (;;) {
      const uint16_t x = left.Next(), y = right.Next();
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) break;
    }
  }
  WeightStream<false> left(table, a, start), right(table, b, start);
  const uint16_t trimmed = table.trimmedTrailingSecondary;
  for (;;) {
    const uint16_t x = left.Next(), y = right.Next();
    if (x == y) {
      if (x == 0) return 0;
      continue;
    }
    if (trimmed != 0 && (x == 0 || y == 0)) {
      // One text ends: the other is after it only if a weight that counts follows.
      WeightStream<false>& rest = x == 0 ? right : left;
      uint16_t w = x == 0 ? y : x;
      while (w == trimmed) w = rest.Next();
      if (w == 0) return 0;
      return x == 0 ? -1 : 1;
    }
    return x < y ? -1 : 1;
  }
}

}  // namespace

CollationText PrepareCollation(u16v text) {
  const CollationTable& table = Table();
  bool tabled = true;
  for (char16_t c : text) tabled &= c < kTabledChars && table.tabled[c & 0xFF];
  return {text, tabled};
}

int CollateCompare(const CollationText& a, const CollationText& b) {
  if (a.tabled && b.tabled) return TableCompare(Table(), a.text, b.text);
  return SystemCollateCompare(a.text, b.text);
}

int CollateCompare(u16v a, u16v b) { return CollateCompare(PrepareCollation(a), PrepareCollation(b)); }

}  // namespace vxt
