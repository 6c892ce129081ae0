#include "core/pdf_text.h"

#include "platform/files.h"

#include <memory>

namespace vxt {

bool LooksLikePdf(std::string_view firstBytes) { return firstBytes.starts_with("%PDF-"); }

bool IsPdfFile(const std::filesystem::path& file) {
  std::unique_ptr<ByteSource> source = OpenFileBytes(file);
  std::string head;
  for (std::string_view block = source->NextBlock(); !block.empty() && head.size() < 5; block = source->NextBlock())
    head.append(block.substr(0, 5 - head.size()));
  return LooksLikePdf(head);
}

}  // namespace vxt
