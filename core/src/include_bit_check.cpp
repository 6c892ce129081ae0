#include "include_bit_check.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace vxt {

namespace {

/// A hash of a bit name with the letters a to z read as A to Z.
std::uint64_t UpperAZHash(u16v name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char16_t c : name) h = (h ^ UpperAZChar(c)) * 0x100000001b3ULL;
  return h;
}

/// True when a and b are the same text with the letters a to z read as A to Z.
bool SameUpperAZ(u16v a, u16v b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return UpperAZChar(x) == UpperAZChar(y); });
}

/// Bit names with their numbers, compared without regard to the letter case of a to z: a flat list, sorted once
/// it is filled. The names are views: their texts must outlive it.
class UpperAZBits {
 public:
  void Add(u16v name, long long number) { entries_.push_back({UpperAZHash(name), number, name, entries_.size()}); }
  /// Sorts the list for Contains and FirstOfEach.
  void Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.hash, a.number, a.added) < std::tie(b.hash, b.number, b.added);
    });
  }
  /// True when the sorted list holds the bit.
  bool Contains(u16v name, long long number) const {
    const Entry probe{UpperAZHash(name), number, name, 0};
    const auto [from, to] = std::equal_range(entries_.begin(), entries_.end(), probe, KeyBefore);
    return std::any_of(from, to, [&](const Entry& e) { return SameUpperAZ(e.name, name); });
  }
  /// For each bit in the order added, whether no bit added before it is the same; the list must be sorted.
  std::vector<bool> FirstOfEach() const {
    std::vector<bool> first(entries_.size(), true);
    for (size_t i = 0; i < entries_.size(); ++i)
      for (size_t j = i; j-- > 0 && !KeyBefore(entries_[j], entries_[i]);)
        if (SameUpperAZ(entries_[j].name, entries_[i].name)) {
          first[entries_[i].added] = false;  // j was added before i: the sort keeps the order of adding
          break;
        }
    return first;
  }

 private:
  struct Entry {
    std::uint64_t hash;
    long long number;
    u16v name;
    size_t added;  // its place in the order of adding
  };
  static bool KeyBefore(const Entry& a, const Entry& b) { return std::tie(a.hash, a.number) < std::tie(b.hash, b.number); }
  std::vector<Entry> entries_;
};

}  // namespace

/// The include file's bits of a register that none of the rows gives (as a line the filter leaves, under the
/// include file's name when it takes that), as rows with an empty description.
std::vector<BitRow> MissingRows(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                                const std::vector<GroupRows>& rowLists, const IncludeNames& names,
                                std::deque<u16>& texts) {
  UpperAZBits given;
  u16 description;
  // A bit line holds "UNIMPLEMENTED" when one of its fields does: the text between them holds no letter.
  const bool registerFiltered = IsUnimplemented(registerName);
  for (const GroupRows& group : rowLists)
    for (const BitRow* r : *group.rows) {
      const auto n = RowNumber(r->bitNumber);
      if (!n || registerFiltered || IsUnimplemented(r->bitName) || IsUnimplemented(r->bitNumber)) continue;
      description.clear();
      r->description.AppendTo(description);
      if (IsUnimplemented(description)) continue;
      // A register's own row without a name gives no line, and so takes no name.
      const u16* taken = group.generic || !r->bitName.empty() ? names.For(r->bitName, n) : nullptr;
      given.Add(taken ? u16v(*taken) : u16v(r->bitName), *n);
    }
  given.Sort();
  UpperAZBits notGiven;  // the include file's bits that no row gives, repeats among them included
  std::vector<const IncludeBit*> candidates;
  for (const IncludeBit* b : includeBits)
    if (!given.Contains(b->bitName, b->number)) {
      notGiven.Add(b->bitName, b->number);
      candidates.push_back(b);
    }
  notGiven.Sort();
  const std::vector<bool> first = notGiven.FirstOfEach();
  std::vector<BitRow> missing;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!first[i]) continue;
    const IncludeBit* b = candidates[i];
    missing.push_back({registerName, b->bitName, BitNumberText(b->number, texts), {}});
  }
  return missing;
}

/// Holds the bit lines of one register's block against the include file's bits of that register.
void CheckBlock(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                const std::vector<WrittenLine>& written, BitCrossCheck& check) {
  UpperAZBits fromDatasheet, fromInclude;
  for (const WrittenLine& w : written) {
    if (!w.kept || !w.number) continue;
    (w.fromInclude ? fromInclude : fromDatasheet).Add(w.bitName, *w.number);
    if (w.datasheetName)
      check.renamed.push_back({u16(registerName), static_cast<int>(*w.number), *w.datasheetName, w.bitName});
    if (w.fromInclude) continue;
    MisnamedBit misnamed{u16(registerName), w.bitName, static_cast<int>(*w.number), {}};
    bool named = false, numbered = false;
    for (const IncludeBit* b : includeBits) {
      if (b->number != *w.number) continue;
      numbered = true;
      named = named || SameUpperAZ(b->bitName, w.bitName);
      misnamed.includeNames.push_back(b->bitName);
    }
    if (numbered && !named) check.misnamed.push_back(std::move(misnamed));
  }
  fromDatasheet.Sort();
  fromInclude.Sort();
  MissingBits missing{u16(registerName), {}};
  for (const IncludeBit* b : includeBits) {
    ++check.includeBits;
    if (fromDatasheet.Contains(b->bitName, b->number)) ++check.givenByDatasheet;
    else if (fromInclude.Contains(b->bitName, b->number)) ++check.addedFromInclude;
    else missing.bitNames.push_back(b->bitName);
  }
  if (!missing.bitNames.empty()) check.missing.push_back(std::move(missing));
}

}  // namespace vxt
