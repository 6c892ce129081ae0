#include "platform/processors.h"

#include <sched.h>

#include <cerrno>

namespace vxt {

unsigned UsableProcessors() {
  // A machine of more processors than the set has room for answers EINVAL: the set is made larger until it fits.
  for (int room = CPU_SETSIZE; room <= (1 << 20); room *= 2) {
    cpu_set_t* set = CPU_ALLOC(room);
    if (!set) break;
    const size_t size = CPU_ALLOC_SIZE(room);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    const bool tooSmall = !read && errno == EINVAL;
    CPU_FREE(set);
    if (count > 0) return static_cast<unsigned>(count);
    if (!tooSmall) break;
  }
  return 1;  // the system tells nothing: the one processor this thread runs on
}

}  // namespace vxt
