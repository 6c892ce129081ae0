// Tolerant register lookups: datasheet names with placeholder letters, and generic families of numbered registers.
#include "core/generation.h"

#include "core/lookup_linear.h"

#include <algorithm>

namespace vxt {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int BnfGeneration::FindRegisterLike(u16v sRegPDF) const {
  if (linearLookups) return FindRegisterLikeLinear(aSFRNames, iSFRNames, sRegPDF);
  const int last = std::min(iSFRNames, cSFRNames);
  // An empty name matches the first row whose name is empty.
  if (sRegPDF.empty()) {
    const int row = aSFRNames.NextEmptyRow(cSFRName, 1);
    return row <= last ? row : -1;
  }
  // Only names of the same length qualify, and of those only names with the same first character
  // unless the datasheet writes a placeholder there.
  const RowList* rows = IsPlaceholderChar(sRegPDF[0]) ? aSFRNames.KeyRowsByLength(sRegPDF.size())
                                                      : aSFRNames.KeyRowsByShape(sRegPDF.size(), sRegPDF[0]);
  if (!rows) return -1;
  for (int r : *rows) {
    if (r > last) break;
    const u16& name = aSFRNames.Cell(r, cSFRName);
    bool match = true;
    for (size_t i = 1; i < name.size() && match; ++i) match = name[i] == sRegPDF[i] || IsPlaceholderChar(sRegPDF[i]);
    if (match) return r;
  }
  return -1;
}

int BnfGeneration::FindGenericRegisterInBit(u16v sAReg) const {
  if (linearLookups) return FindGenericRegisterInBitLinear(aBITNames, iBITNames, sAReg);
  const int last = std::min(iBITNames, cBITNames);
  u16 candidate = UpperAZ(sAReg);
  for (size_t i = 0; i < sAReg.size(); ++i) {
    if (!IsDigit(sAReg[i])) continue;
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      if (const int row = aBITNames.FirstUpperKeyRow(candidate, last); row > 0) return row;
    }
    candidate[i] = sAReg[i];  // only one digit is replaced at a time
  }
  return -1;
}

}  // namespace vxt
