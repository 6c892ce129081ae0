// Shared pieces of the fuzz targets: a scratch folder made once per process, input splitting,
// and the check that ends the run on a broken invariant.
#pragma once

#include "common/line_reader.h"
#include "common/text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace vxt::fuzz {

/// Stops the run with a message when an invariant that must always hold is broken.
#define VXT_FUZZ_CHECK(cond)                                                           \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      __builtin_trap();                                                                \
    }                                                                                  \
  } while (0)

/// A folder of its own for this process, made at the first call and removed when the process ends:
/// below $VXT_FUZZ_TMP when set, else /dev/shm when writable, else the temporary folder.
inline const std::filesystem::path& ScratchFolder() {
  // Held on the heap and never freed, so that the clean-up at exit still finds it.
  static const std::filesystem::path* folder = [] {
    // Memory-backed when the system has such a folder: the inputs are written many times a second.
    std::error_code ec;
    std::filesystem::path base;
    if (const char* dir = std::getenv("VXT_FUZZ_TMP"); dir && *dir)
      base = dir;
    else if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
      base = "/dev/shm";
    else
      base = std::filesystem::temp_directory_path(ec);
    if (base.empty()) base = "/tmp";
    std::string templ = (base / "vxt-fuzz-XXXXXX").string();
    if (!::mkdtemp(templ.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    auto* made = new std::filesystem::path(templ);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

/// Writes bytes to a file of the scratch folder, replacing it; a file that holds them already is left as it is.
inline std::filesystem::path WriteScratch(const std::string& name, std::string_view bytes) {
  const std::filesystem::path p = ScratchFolder() / name;
  static std::map<std::string, std::string>* written = new std::map<std::string, std::string>;  // kept at exit
  const auto it = written->find(name);
  if (it != written->end() && it->second == bytes) return p;
  (*written)[name] = std::string(bytes);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::perror(p.c_str());
    std::abort();
  }
  return p;
}

/// Bytes in memory handed out as one block, as a small file would be.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::string_view NextBlock() override {
    const std::string_view block = done_ ? std::string_view() : bytes_;
    done_ = true;
    return block;
  }
  void Rewind() override { done_ = false; }

 private:
  std::string_view bytes_;
  bool done_ = false;
};

/// The line that separates the two files of one input.
inline constexpr std::string_view kSeparator = "#####";

/// Splits the input at the first line that is exactly "#####" (a CR before its line feed allowed):
/// true with the text before and after it, false (first = the whole input) when there is none.
inline bool SplitInput(std::string_view in, std::string_view& first, std::string_view& second) {
  size_t start = 0;
  while (start <= in.size()) {
    size_t end = in.find('\n', start);
    const size_t lineEnd = end == std::string_view::npos ? in.size() : end;
    std::string_view line = in.substr(start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kSeparator) {
      first = in.substr(0, start);
      second = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
      return true;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  first = in;
  second = {};
  return false;
}

}  // namespace vxt::fuzz
