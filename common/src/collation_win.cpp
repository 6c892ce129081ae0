// The collation backend of the Windows NLS functions: the user locale's order with letter case ignored.
#include "common/collation.h"

#include <windows.h>

namespace vxt {

namespace {

const wchar_t* Wide(u16v s) { return reinterpret_cast<const wchar_t*>(s.data()); }

int Sign(int r) { return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0); }

}  // namespace

int CollateCompare(u16v a, u16v b) {
  const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, Wide(a), static_cast<int>(a.size()), Wide(b),
                                static_cast<int>(b.size()), nullptr, nullptr, 0);
  if (r != 0) return Sign(r);
  // The comparison failed (it answers 0 then, never "equal"): the characters' order, so that no entry of a
  // sorted list is taken for another and dropped.
  const int ordinal =
      CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b), static_cast<int>(b.size()), TRUE);
  if (ordinal != 0 && ordinal != CSTR_EQUAL) return Sign(ordinal);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool SameTextIgnoringCase(u16v a, u16v b) {
  return CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace vxt
