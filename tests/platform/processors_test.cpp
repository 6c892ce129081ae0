// The processors a process may use: the CPU set it was given (by taskset, a container or a job runner), not the
// machine's count.
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace vxt {
namespace {

/// The processors of the calling thread's CPU set.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) allowed.push_back(cpu);
  return allowed;
}

TEST(UsableProcessorsTest, CountsTheCpuSetNotTheMachine) {
  const std::vector<int> allowed = AllowedProcessors();
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(UsableProcessors(), allowed.size());

  // A thread of its own narrowed to the first one and then the first two processors of the set; the rest of the
  // test program keeps its own.
  for (size_t narrowed : {size_t{1}, size_t{2}}) {
    if (narrowed > allowed.size()) break;
    unsigned seen = 0;
    std::thread([&] {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (size_t i = 0; i < narrowed; ++i) CPU_SET(allowed[i], &set);
      ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
      seen = UsableProcessors();
    }).join();
    EXPECT_EQ(seen, narrowed);
  }
}

}  // namespace
}  // namespace vxt
