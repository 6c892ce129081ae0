// The Google Benchmark cases of vxt-bench: the whole generation at 1x, 2x and 4x, and the datasheet read alone,
// the include read, the scan and the assembly apart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vxt::bench {

/// Runs the cases on the input sets of inputDir (generating those missing) with Google Benchmark's flags in
/// arguments; returns the program's exit status. Without Google Benchmark it says so and returns 2.
int RunBenchmarkCases(const std::filesystem::path& inputDir, std::vector<std::string> arguments,
                      const char* program);

}  // namespace vxt::bench
