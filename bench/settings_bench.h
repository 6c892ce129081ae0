// The read of the settings file at a program's start, timed on the largest files the store reads.
#pragma once

#include <filesystem>

namespace vxt::bench {

/// Generates the settings files into dir and prints, for each, the median time over runs of opening the store
/// on it and reading the values a program's start reads, each run in a fresh child process, in MB/s beside the
/// target. Throws std::runtime_error when a file cannot be written or a run fails.
void BenchmarkSettingsRead(const std::filesystem::path& dir, int runs);

}  // namespace vxt::bench
