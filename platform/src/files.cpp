// What the file layer does the same way on every system.
#include "platform/files.h"

#include <utility>

namespace vxt {

namespace {

/// Bytes held elsewhere, handed out as one block.
class ViewedBytes : public ByteSource {
 public:
  explicit ViewedBytes(std::string_view bytes) : bytes_(bytes) {}
  // The first call gives all the bytes, later ones an empty view, which ends a reader's loop until
  // Rewind.
  std::string_view NextBlock() override { return std::exchange(handedOut_, true) ? std::string_view() : bytes_; }
  void Rewind() override { handedOut_ = false; }

 private:
  std::string_view bytes_;
  bool handedOut_ = false;
};

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode) {
  ViewedBytes source(bytes);
  WriteFileAtomically(path, source, newFileMode);
}

bool IsNoFolder(const std::filesystem::path& path) {
  // Trailing separators go first: "a/b/" has no file name, so its parent "a/b" is tested; "/" has
  // no relative part, which stops the loop there.
  std::filesystem::path bare = path;
  while (!bare.has_filename() && bare.has_relative_path()) bare = bare.parent_path();
  return FileExists(bare) && !IsFolder(bare);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  const std::unique_ptr<ByteSource> source = OpenFileBytes(path);
  std::string bytes;
  // An empty block marks the end, so a file without bytes gives an empty string.
  for (std::string_view block = source->NextBlock(); !block.empty(); block = source->NextBlock()) bytes += block;
  return bytes;
}

}  // namespace vxt
