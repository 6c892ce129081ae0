/*
 * Answers register and bit-table lookups by comparing cells of the table passed in, with no state
 * kept between calls. The four finders cap the scan at the smaller of the caller's counter and the
 * table's row count, and return -1 when nothing matches. NextOpenBitRowLinear takes no counter and
 * returns one past the last row instead.
 */
#include "core/lookup_linear.h"

#include <algorithm>

namespace vxt {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int FindRegisterLinear(const Table& sfr, int counter, u16v sFind) {
  if (IsBlank(sFind)) return -1;
  const int last = std::min(counter, sfr.Rows());
  for (int r = 1; r <= last; ++r)
    if (sfr.Cell(r, cSFRName) == sFind) return r;
  return -1;
}

int FindRegisterInBitLinear(const Table& bits, int counter, u16v sFind) {
  if (IsBlank(sFind)) return -1;
  const int last = std::min(counter, bits.Rows());
  for (int r = 1; r <= last; ++r)
    if (bits.Cell(r, cBITRegName) == sFind) return r;
  return -1;
}

int FindRegisterLikeLinear(const Table& sfr, int counter, u16v sRegPDF) {
  const int last = std::min(counter, sfr.Rows());
  for (int r = 1; r <= last; ++r) {
    const u16& name = sfr.Cell(r, cSFRName);
    if (name.size() != sRegPDF.size()) continue;
    bool match = true;
    // Placeholders count only on the datasheet side: "UxMODE" matches a row "U1MODE", not the
    // reverse.
    for (size_t i = 0; i < name.size() && match; ++i) match = name[i] == sRegPDF[i] || IsPlaceholderChar(sRegPDF[i]);
    if (match) return r;
  }
  return -1;
}

int FindGenericRegisterInBitLinear(const Table& bits, int counter, u16v sAReg) {
  const int last = std::min(counter, bits.Rows());
  for (size_t i = 0; i < sAReg.size(); ++i) {
    if (!IsDigit(sAReg[i])) continue;
    // A fresh copy per digit keeps the other digits: "T12CON" tries TX2CON, TY2CON, T1XCON, then
    // T1YCON.
    u16 candidate = UpperAZ(sAReg);
    for (char16_t letter : {u'X', u'Y'}) {
      candidate[i] = letter;
      for (int r = 1; r <= last; ++r) {
        const u16& reg = bits.Cell(r, cBITRegName);
        if (reg.size() == candidate.size() && UpperAZ(reg) == candidate) return r;
      }
    }
  }
  return -1;
}

int NextOpenBitRowLinear(const Table& bits, int from) {
  int target = std::max(from, 1);
  while (target <= bits.Rows() && !bits.Cell(target, cBITName).empty()) ++target;
  return target;
}

}  // namespace vxt
