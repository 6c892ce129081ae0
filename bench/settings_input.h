// Settings files of the largest size the store reads, generated on demand: many sections of the values the
// programs keep (window position, output folder, the IDE's install folders), or one very long value, in UTF-8
// with LF, UTF-8 with CR LF, or UTF-16LE with CR LF as the registry editor exports it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vxt::bench {

/// One generated settings file.
struct SettingsFile {
  std::string name;             ///< what it holds, e.g. "many values, UTF-8 LF"
  std::filesystem::path path;   ///< where it was written
  std::size_t bytes = 0;        ///< its size
  std::size_t values = 0;       ///< the values it holds
};

/// Largest settings file the store reads.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{16} << 20;

/// Writes the settings files into dir (created when missing), each at most limitBytes long; throws
/// std::runtime_error when one cannot be written.
std::vector<SettingsFile> GenerateSettingsFiles(const std::filesystem::path& dir,
                                                std::size_t limitBytes = kSettingsFileLimit - (64 << 10));

}  // namespace vxt::bench
