#include "platform/processors.h"

#include <windows.h>

#include <bit>

namespace vxt {

namespace {

unsigned Count(KAFFINITY mask) { return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(mask))); }

}  // namespace

unsigned UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) return Count(process);
  // A process spread over several processor groups answers with no mask: the processors of this thread's group
  // that it may run on, where the threads it starts run too.
  GROUP_AFFINITY group{};
  if (GetThreadGroupAffinity(GetCurrentThread(), &group) && group.Mask != 0) return Count(group.Mask);
  return 1;  // the system tells nothing: the one processor this thread runs on
}

}  // namespace vxt
