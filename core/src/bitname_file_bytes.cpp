#include "core/bitname_writer.h"

namespace vxt {

std::string_view BitNameFileBlocks::NextBlock() {
  // Whole lines are encoded some 64 K characters at a time: the file is never held as one text beside its lines.
  constexpr size_t kChunkChars = size_t{1} << 16;
  if (codepage_.EncodesEachCharacterAlone()) {
    // Each line goes into the block in the code page as it is: the block is never held as UTF-16 as well.
    block_.clear();
    for (size_t chars = 0; next_ < lines_.size() && chars < kChunkChars; ++next_) {
      codepage_.AppendEncoded(lines_[next_], block_);
      block_ += "\r\n";
      chars += lines_[next_].size() + 2;
    }
    return block_;
  }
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
