#include "common/quoted_text.h"

#include <algorithm>
#include <vector>

namespace vxt {

namespace {

/// The character that stands for what a shortened text leaves out.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

/// True when the byte continues a UTF-8 character begun before it.
bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The bytes of the UTF-8 character that the lead byte begins: 1 for ASCII and for a byte that begins none.
size_t CharacterBytes(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

/// Where each character of text begins; a lead byte takes only the continuation bytes that follow it, up to its
/// length, and any other byte is a character of its own.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    const size_t end = std::min(text.size(), i + CharacterBytes(static_cast<unsigned char>(text[i])));
    ++i;
    while (i < end && Continues(static_cast<unsigned char>(text[i]))) ++i;
  }
  return starts;
}

}  // namespace

std::string ShortenedText(std::string_view text) {
  // Most texts are short: fewer bytes than the limit are fewer characters too.
  if (text.size() <= kShownTextLength) return std::string(text);
  const std::vector<size_t> starts = CharacterStarts(text);
  if (starts.size() <= kShownTextLength) return std::string(text);
  const size_t kept = kShownTextLength - 1;  // the ellipsis is one of the characters shown
  const size_t head = (kept + 1) / 2;
  const size_t tail = kept - head;
  std::string shown(text.substr(0, starts[head]));
  shown += kEllipsis;
  shown += text.substr(starts[starts.size() - tail]);
  return shown;
}

std::string QuotedText(std::string_view text) { return "'" + ShortenedText(text) + "'"; }

}  // namespace vxt
