// What the file layer does the same way on every system.
#include "platform/files.h"

namespace vxt {

std::string ReadFileBytes(const std::filesystem::path& path) {
  const std::unique_ptr<ByteSource> source = OpenFileBytes(path);
  std::string bytes;
  for (std::string_view block = source->NextBlock(); !block.empty(); block = source->NextBlock()) bytes += block;
  return bytes;
}

}  // namespace vxt
