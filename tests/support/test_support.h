// Helpers shared by the tests: scratch folders, small file writers, and texts read from memory.
#pragma once

#include "common/line_reader.h"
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
/// The system's reason for a file that is not there, as the file layer's errors give it after the file's name.
std::string MissingFileReason();
/// The system's reason for a file in a folder that is not there (Windows tells it apart from a missing file).
std::string MissingFolderReason();

/// Joins lines (UTF-8 source text) with CR LF after each one.
std::string CrLf(const std::vector<std::string>& lines);

/// Bytes held in memory, handed out in blocks of a fixed size, so that a test chooses where blocks end.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::string bytes, size_t blockSize = 4096);
  std::string_view NextBlock() override;
  void Rewind() override { at_ = 0; }

 private:
  std::string bytes_;
  size_t blockSize_;
  size_t at_ = 0;
};

/// Every line the reader still has.
std::vector<u16> AllLines(LineReader& reader);

}  // namespace vxt::test
