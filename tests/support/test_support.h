// Helpers shared by the tests: scratch folders and small file writers.
#pragma once

#include "common/text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vxt::test {

/// A fresh folder below the system's temporary folder, removed again at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// path() / name.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  /// The folder as text ending with a separator.
  u16 Folder() const;

 private:
  std::filesystem::path path_;
};

/// Writes bytes to a file as they are.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
/// Reads a whole file's bytes.
std::string ReadFile(const std::filesystem::path& path);
/// Joins lines (UTF-8 source text) with CR LF after each one.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace vxt::test
