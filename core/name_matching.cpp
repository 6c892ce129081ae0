// Tolerant register lookups: datasheet names with placeholder letters, and generic families of numbered registers.
#include "core/generation.h"

namespace vxt {
namespace {

bool IsPlaceholder(char16_t c) {
  return c == u'N' || c == u'X' || c == u'Y' || c == u'n' || c == u'x' || c == u'y';
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int BnfGeneration::FindRegisterLike(u16v sRegPDF) const {
  const int last = std::min(iSFRNames, cSFRNames);
  for (int r = 1; r <= last; ++r) {
    const u16& name = aSFRNames.Cell(r, cSFRName);
    if (name.size() != sRegPDF.size()) continue;
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i)
      match = name[i] == sRegPDF[i] || IsPlaceholder(sRegPDF[i]);
    if (match) return r;
  }
  return -1;
}

int BnfGeneration::FindGenericRegisterInBit(u16v sAReg) const {
  const int last = std::min(iBITNames, cBITNames);
  for (size_t i = 0; i < sAReg.size(); ++i) {
    if (!IsDigit(sAReg[i])) continue;
    u16 candidate = UpperAZ(sAReg);
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      for (int r = 1; r <= last; ++r) {
        const u16& reg = aBITNames.Cell(r, cBITRegName);
        if (reg.size() == candidate.size() && UpperAZ(reg) == candidate) return r;
      }
    }
  }
  return -1;
}

}  // namespace vxt
