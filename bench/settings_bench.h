// The read of the settings file at a program's start, timed on the largest files the store reads.
#pragma once

#include <filesystem>

namespace vxt::bench {

/// Generates the settings files into dir and prints, for each, the median time over runs of opening the store
/// on it and reading the values a program's start reads, each run in a process of its own (TimeSettingsRead), in
/// MB/s beside the target. Throws std::runtime_error when a file cannot be written or a run fails.
void BenchmarkSettingsRead(const std::filesystem::path& dir, int runs);

/// Prints the wall and CPU seconds of opening the store on file and reading a program's start values; throws
/// what the store throws.
void TimeSettingsRead(const std::filesystem::path& file);

}  // namespace vxt::bench
