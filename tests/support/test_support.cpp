#include "support/test_support.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vxt::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> n{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vxt-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

u16 ScratchDir::Folder() const { return FromUtf8(path_.string() + "/"); }

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

BytesSource::BytesSource(std::string bytes, size_t blockSize) : bytes_(std::move(bytes)), blockSize_(blockSize) {}

std::string_view BytesSource::NextBlock() {
  const std::string_view block = std::string_view(bytes_).substr(at_, blockSize_);
  at_ += block.size();
  return block;
}

std::vector<u16> AllLines(LineReader& reader) {
  std::vector<u16> lines;
  u16v line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

}  // namespace vxt::test
