#include "include_bit_check.h"

#include <set>

namespace vxt {

/// The include file's bits of a register that none of the rows gives (as a line the filter leaves, under the
/// include file's name when it takes that), as rows with an empty description.
std::vector<BitRow> MissingRows(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                                const std::vector<GroupRows>& rowLists, const IncludeNames& names,
                                std::deque<u16>& texts) {
  std::set<BitKey> given;
  for (const GroupRows& group : rowLists)
    for (const BitRow* r : *group.rows) {
      const auto n = RowNumber(r->bitNumber);
      if (!n || IsUnimplemented(BitLine(r->bitName, registerName, WrittenBitNumber(r->bitNumber), r->description)))
        continue;
      // A register's own row without a name gives no line, and so takes no name.
      const u16* taken = group.generic || !r->bitName.empty() ? names.For(r->bitName, n) : nullptr;
      given.emplace(UpperAZ(taken ? u16v(*taken) : u16v(r->bitName)), *n);
    }
  std::vector<BitRow> missing;
  for (const IncludeBit* b : includeBits) {
    if (!given.emplace(UpperAZ(b->bitName), b->number).second) continue;
    missing.push_back({registerName, b->bitName, BitNumberText(b->number, texts), {}});
  }
  return missing;
}

/// Holds the bit lines of one register's block against the include file's bits of that register.
void CheckBlock(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                const std::vector<WrittenLine>& written, BitCrossCheck& check) {
  std::set<BitKey> fromDatasheet, fromInclude;
  for (const WrittenLine& w : written) {
    if (!w.kept || !w.number) continue;
    (w.fromInclude ? fromInclude : fromDatasheet).emplace(UpperAZ(w.bitName), *w.number);
    if (w.datasheetName)
      check.renamed.push_back({u16(registerName), static_cast<int>(*w.number), *w.datasheetName, w.bitName});
    if (w.fromInclude) continue;
    MisnamedBit misnamed{u16(registerName), w.bitName, static_cast<int>(*w.number), {}};
    bool named = false, numbered = false;
    for (const IncludeBit* b : includeBits) {
      if (b->number != *w.number) continue;
      numbered = true;
      named = named || UpperAZ(b->bitName) == UpperAZ(w.bitName);
      misnamed.includeNames.push_back(b->bitName);
    }
    if (numbered && !named) check.misnamed.push_back(std::move(misnamed));
  }
  MissingBits missing{u16(registerName), {}};
  for (const IncludeBit* b : includeBits) {
    ++check.includeBits;
    const BitKey key{UpperAZ(b->bitName), b->number};
    if (fromDatasheet.count(key)) ++check.givenByDatasheet;
    else if (fromInclude.count(key)) ++check.addedFromInclude;
    else missing.bitNames.push_back(b->bitName);
  }
  if (!missing.bitNames.empty()) check.missing.push_back(std::move(missing));
}

}  // namespace vxt
