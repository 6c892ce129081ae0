// The collation backend of the Windows NLS functions: the user locale's order with letter case ignored.
#include "common/collation.h"

#include <windows.h>

namespace vxt {

int CollateCompare(u16v a, u16v b) {
  const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(a.data()),
                                static_cast<int>(a.size()), reinterpret_cast<const wchar_t*>(b.data()),
                                static_cast<int>(b.size()), nullptr, nullptr, 0);
  return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
}

bool SameTextIgnoringCase(u16v a, u16v b) {
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                              reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace vxt
