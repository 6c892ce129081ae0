/*
 * Stores UTF-16 text in one byte a character when all of them are below 0x100, else in two, and
 * reads it back. The constructor picks the form once with NeedsTwoBytes, sizes the bytes by it and
 * lets WriteCompact fill them. The bytes do not show their form, so the wide flag must stay with
 * them for CompactView to read them rightly.
 */
#include "common/compact_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

bool NeedsTwoBytes(u16v text) {
  size_t i = 0;
  char16_t any = 0;  // the bits of the characters together
#if defined(__SSE2__)
  __m128i bits = _mm_setzero_si128();
  for (; i + 8 <= text.size(); i += 8)
    bits = _mm_or_si128(bits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)));
  // Each high byte moves down and a zero takes its place, so all sixteen bytes equal zero, mask
  // 0xFFFF, only when no character passed 0xFF.
  const __m128i high = _mm_srli_epi16(bits, 8);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
  // ORed bits exceed 0xFF exactly when one character does: 0x0041 | 0x20AC = 0x20ED.
  for (; i < text.size(); ++i) any |= text[i];
  return any > 0xFF;
}

CompactText::CompactText(u16v text) : wide_(NeedsTwoBytes(text)) {
  bytes_.resize(wide_ ? text.size() * sizeof(char16_t) : text.size());
  WriteCompact(text, wide_, bytes_.data());
}

// The caller provides room in out: a byte for each character, or two when wide. Pass wide as false
// only if NeedsTwoBytes is false: U+0141 would become 0xFF in the SSE2 steps and 0x41 in the last
// loop.
void WriteCompact(u16v text, bool wide, char* out) {
  if (wide) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    return;
  }
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {  // sixteen characters, each below 0x100, to sixteen bytes
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
  if (i + 8 <= text.size()) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Stores just the lower eight bytes, so nothing past the eight characters is written.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, low));
    i += 8;
  }
#endif
  for (; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
}

bool CompactView::Holds(char16_t c) const {
  // Without the range test the cast would cut U+0141 to 0x41 and find an "A".
  if (!wide_) return c <= 0xFF && byteCount_ > 0 && std::memchr(bytes_, static_cast<char>(c), byteCount_) != nullptr;
  for (size_t i = 0; i < byteCount_; i += sizeof(char16_t)) {
    char16_t unit;
    // Copied out because the bytes need not be aligned for char16_t.
    std::memcpy(&unit, bytes_ + i, sizeof unit);
    if (unit == c) return true;
  }
  return false;
}

u16 CompactView::Text() const {
  u16 text;
  AppendTo(text);
  return text;
}

void CompactView::AppendTo(u16& out) const {
  const size_t from = out.size();
  out.resize(from + size());
  // Taken after the resize, which may move the buffer.
  char16_t* to = out.data() + from;
  if (wide_) {
    if (byteCount_ > 0) std::memcpy(to, bytes_, byteCount_);
    return;
  }
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= byteCount_; i += 16) {  // sixteen bytes to sixteen characters
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(w, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(w, zero));
  }
  if (i + 8 <= byteCount_) {
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes_ + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(w, zero));
    i += 8;
  }
#endif
  // Through unsigned char, since a signed char would turn 0xE9 into 0xFFE9.
  for (; i < byteCount_; ++i) to[i] = static_cast<unsigned char>(bytes_[i]);
}

}  // namespace vxt
