#include "common/compact_text.h"

#include <algorithm>
#include <cstring>

namespace vxt {

CompactText::CompactText(u16v text)
    : wide_(std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; })) {
  if (wide_) {
    bytes_.resize(text.size() * sizeof(char16_t));
    std::memcpy(bytes_.data(), text.data(), bytes_.size());
    return;
  }
  bytes_.resize(text.size());
  std::transform(text.begin(), text.end(), bytes_.begin(), [](char16_t c) { return static_cast<char>(c); });
}

u16 CompactText::Text() const {
  u16 text;
  AppendTo(text);
  return text;
}

void CompactText::AppendTo(u16& out) const {
  const size_t from = out.size();
  out.resize(from + size());
  if (wide_) {
    std::memcpy(out.data() + from, bytes_.data(), bytes_.size());
    return;
  }
  std::transform(bytes_.begin(), bytes_.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
}

}  // namespace vxt
