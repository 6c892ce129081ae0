// vxt-bench built without Google Benchmark: the generator, the process timing and the settings read are there,
// the cases are not.
#include "bench/benchmark_cases.h"

#include <cstdio>

namespace vxt::bench {

int RunBenchmarkCases(const std::filesystem::path&, std::vector<std::string>, const char* program) {
  std::fprintf(stderr,
               "%s: built without Google Benchmark (libbenchmark-dev): its cases are not here; "
               "generate, time and settings are\n",
               program);
  return 2;
}

}  // namespace vxt::bench
