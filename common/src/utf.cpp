// The UTF-8 validator and the conversions between UTF-8 and UTF-16.
#include "common/text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

namespace {

/// What stands at a position of UTF-8 bytes.
enum class Utf8Status {
  Whole,    ///< a valid sequence
  Invalid,  ///< no valid sequence
  Cut,      ///< the valid beginning of a sequence that the end of the bytes cuts
};

/// The UTF-8 sequence at s[i]: Whole (length bytes, the code point cp), Invalid (length: the bytes of its longest
/// valid beginning, at least 1) or Cut (length: the bytes up to the end).
Utf8Status Utf8SequenceAt(std::string_view s, size_t i, size_t& length, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  length = 1;
  if (c < 0x80) {
    cp = c;
    return Utf8Status::Whole;
  }
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;  // no overlong forms
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return Utf8Status::Invalid;
  }
  for (size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return Utf8Status::Cut;
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (d < lo || d > hi) : (d & 0xC0) != 0x80) return Utf8Status::Invalid;
    cp = (cp << 6) | (d & 0x3F);
    length = k + 1;
  }
  return Utf8Status::Whole;
}

}  // namespace

bool Utf8Validator::Feed(std::string_view block) {
  if (!valid_) return false;
  const unsigned long long blockStart = fed_;
  fed_ += block.size();
  if (!carry_.empty()) {  // a sequence cut by the end of the previous block
    const size_t held = carry_.size();
    const size_t take = std::min(block.size(), size_t{4} - held);
    carry_.append(block.substr(0, take));
    const size_t used = Sequence(carry_, 0);
    if (used == kShort && take == block.size()) return true;  // still cut: wait for more
    if (used == kBad || used == kShort) {
      invalidAt_ = blockStart - held;
      return valid_ = false;
    }
    block.remove_prefix(used - held);
    carry_.clear();
  }
  const unsigned long long offset = fed_ - block.size();
  size_t i = 0;
  const size_t n = block.size();
  while (i < n) {
#if defined(__SSE2__)
    while (i + 32 <= n) {  // plain ASCII thirty-two bytes at a time
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + i + 16));
      if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
      i += 32;
    }
#endif
    while (i + 8 <= n) {  // plain ASCII eight bytes at a time
      std::uint64_t w;
      std::memcpy(&w, block.data() + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(block[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t used = Sequence(block, i);
    if (used == kBad) {
      invalidAt_ = offset + i;
      return valid_ = false;
    }
    if (used == kShort) {
      carry_.assign(block.substr(i));
      return true;
    }
    i += used;
  }
  return true;
}

size_t Utf8Validator::Sequence(std::string_view b, size_t i) {
  size_t length;
  char32_t cp;
  switch (Utf8SequenceAt(b, i, length, cp)) {
    case Utf8Status::Whole:
      if (length > 1) high_ = true;
      return length;
    case Utf8Status::Cut: return kShort;
    case Utf8Status::Invalid: break;
  }
  return kBad;
}

size_t Utf8ToUtf16(std::string_view bytes, char16_t* out) {
  char16_t* const start = out;
  size_t i = 0, length;
  char32_t cp;
  while (i < bytes.size()) {
#if defined(__SSE2__)
    while (i + 16 <= bytes.size()) {  // ASCII sixteen bytes at a time
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
      if (_mm_movemask_epi8(w) != 0) break;
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(w, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(w, zero));
      out += 16;
      i += 16;
    }
    if (i >= bytes.size()) break;
#endif
    if (Utf8SequenceAt(bytes, i, length, cp) != Utf8Status::Whole) {
      *out++ = u'\uFFFD';  // one replacement for the longest valid beginning of the sequence
    } else if (cp < 0x10000) {
      *out++ = static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    i += length;
  }
  return static_cast<size_t>(out - start);
}

u16 FromUtf8(std::string_view s) {
  u16 out(s.size(), u'\0');
  out.resize(Utf8ToUtf16(s, out.data()));
  return out;
}

std::string ToUtf8(u16v s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace vxt
