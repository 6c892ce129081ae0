#include "platform/reg_file_format.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <cstring>

namespace vxt::regfile {

namespace {

bool IsUtf16ByteOrderMark(std::string_view b) {
  return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xFE;
}

// Bytes of the UTF-8 sequence that begins with this byte (a lead byte of valid UTF-8).
size_t SequenceLength(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Where a sequence cut by the end of valid UTF-8 begins, or the end when none is cut.
size_t CutSequence(std::string_view utf8) {
  for (size_t i = utf8.size(); i > 0 && utf8.size() - i < 3;) {
    const auto b = static_cast<unsigned char>(utf8[--i]);
    if (b < 0x80) break;
    if (b >= 0xC0) return i + SequenceLength(b) > utf8.size() ? i : utf8.size();
  }
  return utf8.size();
}

}  // namespace

char16_t* TextDecoder::Room(size_t characters) {
  if (length_ + characters > capacity_) {
    const size_t capacity = std::max(length_ + characters, 2 * capacity_);
    std::unique_ptr<char16_t[]> grown(new char16_t[capacity]);
    if (length_ > 0) std::memcpy(grown.get(), text_.get(), length_ * sizeof(char16_t));
    text_ = std::move(grown);
    capacity_ = capacity;
  }
  return text_.get() + length_;
}

void TextDecoder::Start(std::string_view first) {
  started_ = true;
  if (IsUtf16ByteOrderMark(first)) {
    encoding_ = FileForm::Encoding::Utf16LE;
    first.remove_prefix(2);
    Room(expected_ / 2);
  } else {
    if (first.substr(0, 3) == "\xEF\xBB\xBF") {
      encoding_ = FileForm::Encoding::Utf8WithByteOrderMark;
      first.remove_prefix(3);
    }
    Room(expected_);
  }
  Decode(first);
}

void TextDecoder::Feed(std::string_view block) {
  if (started_) return Decode(block);
  if (head_.empty() && block.size() >= 3) return Start(block);
  head_.append(block);
  if (head_.size() < 3) return;  // the byte-order mark is not known yet
  const std::string first = std::move(head_);
  head_.clear();
  Start(first);
}

void TextDecoder::DecodeWhole(std::string_view utf8) { length_ += Utf8ToUtf16(utf8, Room(utf8.size())); }

void TextDecoder::Decode(std::string_view block) {
  if (!started_ || block.empty()) return;
  if (encoding_ == FileForm::Encoding::Utf16LE) {
    if (!carry_.empty()) {  // the low byte of a character cut by the end of the last block
      *Room(1) = static_cast<char16_t>(static_cast<unsigned char>(carry_[0]) | (static_cast<unsigned char>(block[0]) << 8));
      ++length_;
      carry_.clear();
      block.remove_prefix(1);
    }
    const size_t n = block.size() / 2;
    char16_t* out = Room(n);
    for (size_t i = 0; i < n; ++i)
      out[i] = static_cast<char16_t>(static_cast<unsigned char>(block[2 * i]) | (static_cast<unsigned char>(block[2 * i + 1]) << 8));
    length_ += n;
    if (block.size() % 2 != 0) carry_.assign(1, block.back());
    return;
  }
  // A file in another encoding is reported rather than altered when written back: nothing is decoded after the
  // first sequence that is not UTF-8, and its line is reported once every block is read.
  if (invalidLine_ > 0) return;
  const unsigned long long blockStart = fed_;
  fed_ += block.size();
  if (!check_.Feed(block)) {
    const unsigned long long at = check_.InvalidOffset();
    const size_t inBlock = at > blockStart ? static_cast<size_t>(at - blockStart) : 0;
    invalidLine_ = 1 + static_cast<int>(std::count(text_.get(), text_.get() + length_, u'\n') +
                                        std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(inBlock), '\n'));
    return;
  }
  if (!carry_.empty()) {  // complete the sequence cut by the end of the last block
    const size_t need = std::min(block.size(), SequenceLength(static_cast<unsigned char>(carry_[0])) - carry_.size());
    carry_.append(block.substr(0, need));
    block.remove_prefix(need);
    if (carry_.size() < SequenceLength(static_cast<unsigned char>(carry_[0]))) return;
    DecodeWhole(carry_);
    carry_.clear();
  }
  const size_t cut = CutSequence(block);
  DecodeWhole(block.substr(0, cut));
  carry_.assign(block.substr(cut));
}

DecodedText TextDecoder::Finish(const std::string& file) {
  if (!started_) {
    const std::string first = std::move(head_);
    head_.clear();
    Start(first);
  }
  if (encoding_ == FileForm::Encoding::Utf16LE) {
    if (!carry_.empty()) throw SettingsError(file, 0, "the UTF-16 text ends in the middle of a character");
  } else if (invalidLine_ == 0 && !check_.Finish()) {  // a sequence cut by the end of the file
    invalidLine_ = 1 + static_cast<int>(std::count(text_.get(), text_.get() + length_, u'\n'));
  }
  if (invalidLine_ > 0) throw SettingsError(file, invalidLine_, "the text is not UTF-8");
  DecodedText decoded;
  decoded.length = length_;
  decoded.encoding = encoding_;
  if (!text_) Room(1);  // a text of no characters has a buffer all the same
  decoded.text = std::shared_ptr<const char16_t[]>(std::move(text_));
  return decoded;
}

}  // namespace vxt::regfile
