/*
 * Gives tests a folder of their own on disk, byte-exact file access, the system's wording for
 * missing files, and input held in memory. Folder names join the process id and a counter shared
 * by the whole process, so parallel runs and several folders in one test stay apart. A BytesSource
 * cuts its text into blocks for a reader, which AllLines then drains.
 */
#include "support/test_support.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vxt::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> n{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vxt-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  // An ended process with the same id may have left a folder of this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

// Appending an empty name adds just the separator.
u16 ScratchDir::Folder() const { return (path_ / "").u16string(); }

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

#ifdef _WIN32
namespace {

std::string SystemReason(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast and LocalFree.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = text ? ToUtf8(reinterpret_cast<const char16_t*>(text)) : "";
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

}  // namespace

std::string MissingFileReason() { return SystemReason(ERROR_FILE_NOT_FOUND); }
std::string MissingFolderReason() { return SystemReason(ERROR_PATH_NOT_FOUND); }
#else
std::string MissingFileReason() { return "No such file or directory"; }
std::string MissingFolderReason() { return "No such file or directory"; }
#endif

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

BytesSource::BytesSource(std::string bytes, size_t blockSize) : bytes_(std::move(bytes)), blockSize_(blockSize) {}

std::string_view BytesSource::NextBlock() {
  // Ten bytes in blocks of four give 4, 4, 2, then an empty block; at_ stops at the size, so
  // substr stays in range.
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
