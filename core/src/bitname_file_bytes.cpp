#include "core/bitname_writer.h"

namespace vxt {

std::string_view BitNameFileBlocks::NextBlock() {
  // Whole lines are encoded some 64 K characters at a time: the file is never held as one text beside its lines.
  constexpr size_t kChunkChars = size_t{1} << 16;
  chunk_.clear();
  while (next_ < lines_.size() && chunk_.size() < kChunkChars) (chunk_ += lines_[next_++]) += u"\r\n";
  block_ = chunk_.empty() ? std::string() : codepage_.Encode(chunk_);
  return block_;
}

std::string BitNameFileBytes(const std::vector<u16>& lines, const Codepage& codepage) {
  BitNameFileBlocks blocks(lines, codepage);
  std::string bytes;
  for (std::string_view block = blocks.NextBlock(); !block.empty(); block = blocks.NextBlock()) bytes += block;
  return bytes;
}

}  // namespace vxt
