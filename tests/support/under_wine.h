// Whether a Windows test runs under Wine, which runs the programs but does not enforce every limit of the system:
// a job's limits of memory and processor time go unenforced there.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace vxt::test {

/// True when this Windows program runs under Wine; false on Linux.
inline bool UnderWine() {
#ifdef _WIN32
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace vxt::test
