#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

u16v TrimView(u16v s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsBlank(u16v s) {
  for (char16_t c : s)
    if (!IsBlankChar(c)) return false;
  return true;
}

void UpperAZInPlace(u16& s) {
  size_t i = 0;
#if defined(__SSE2__)
  // Eight characters at a time: a to z lose 32; in the signed comparison every code above U+7FFF is below 'a'.
  const __m128i beforeA = _mm_set1_epi16(u'a' - 1), afterZ = _mm_set1_epi16(u'z' + 1), caseBit = _mm_set1_epi16(32);
  for (; i + 8 <= s.size(); i += 8) {
    __m128i* at = reinterpret_cast<__m128i*>(s.data() + i);
    const __m128i w = _mm_loadu_si128(at);
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(w, beforeA), _mm_cmplt_epi16(w, afterZ));
    _mm_storeu_si128(at, _mm_sub_epi16(w, _mm_and_si128(lower, caseBit)));
  }
#endif
  for (; i < s.size(); ++i) s[i] = UpperAZChar(s[i]);
}

u16 UpperAZ(u16v s) {
  u16 r(s);
  UpperAZInPlace(r);
  return r;
}

bool StartsWithUpperAZ(u16v s, u16v upper) {
  if (s.size() < upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i)
    if (UpperAZChar(s[i]) != upper[i]) return false;
  return true;
}

size_t FindEither(u16v s, char16_t a, char16_t b, size_t from) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
  for (; i + 8 <= s.size(); i += 8) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(w, va), _mm_cmpeq_epi16(w, vb)));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
  }
#endif
  for (; i < s.size(); ++i)
    if (s[i] == a || s[i] == b) return i;
  return u16v::npos;
}

namespace {

/// How a needle's character is matched: a lane x of the text matches when (x | orBits) == target. A letter A to
/// Z matches itself and its lower case (they differ only in 0x20); any other character matches only itself.
struct LaneTest {
  char16_t orBits;
  char16_t target;
};

LaneTest TestFor(char16_t c, bool foldAZ) {
  if (foldAZ && c >= u'A' && c <= u'Z') return {0x20, static_cast<char16_t>(c | 0x20)};
  return {0, c};
}

/// Position of the first occurrence of needle in s at or after from; with foldAZ, s is compared with a to z
/// upper-cased. The text is sifted by the needle's first and last characters, eight positions at a time, and only
/// the positions where both match are compared in full.
template <bool kFoldAZ>
size_t FindSifted(u16v s, u16v needle, size_t from) {
  const size_t m = needle.size(), n = s.size();
  if (m == 0) return from <= n ? from : u16v::npos;
  if (m > n || from > n - m) return u16v::npos;
  const auto matchesAt = [&](size_t i) {
    return kFoldAZ ? StartsWithUpperAZ(s.substr(i), needle) : s.compare(i, m, needle) == 0;
  };
  const LaneTest first = TestFor(needle.front(), kFoldAZ), last = TestFor(needle.back(), kFoldAZ);
  size_t i = from;
  const size_t starts = n - m + 1;  // positions where the needle fits
#if defined(__SSE2__)
  if (starts - i >= 8) {
    const __m128i firstOr = _mm_set1_epi16(static_cast<short>(first.orBits));
    const __m128i firstIs = _mm_set1_epi16(static_cast<short>(first.target));
    const __m128i lastOr = _mm_set1_epi16(static_cast<short>(last.orBits));
    const __m128i lastIs = _mm_set1_epi16(static_cast<short>(last.target));
    // Two mask bits for each of the eight positions from at where the first and last characters match.
    const auto sift = [&](size_t at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at + m - 1));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(a, firstOr), firstIs),
                                                                   _mm_cmpeq_epi16(_mm_or_si128(b, lastOr), lastIs))));
    };
    for (; i + 8 <= starts; i += 8) {
      for (unsigned mask = sift(i); mask != 0; mask &= mask - 1, mask &= mask - 1) {
        const size_t at = i + static_cast<size_t>(std::countr_zero(mask)) / 2;
        if (matchesAt(at)) return at;
      }
    }
    if (i == starts) return u16v::npos;
    // The last positions: the eight that end at the last start, without those sifted already.
    const size_t back = starts - 8;
    for (unsigned mask = sift(back) & (0xFFFFu << (2 * (i - back))); mask != 0; mask &= mask - 1, mask &= mask - 1) {
      const size_t at = back + static_cast<size_t>(std::countr_zero(mask)) / 2;
      if (matchesAt(at)) return at;
    }
    return u16v::npos;
  }
#endif
  for (; i < starts; ++i) {
    if ((s[i] | first.orBits) == first.target && (s[i + m - 1] | last.orBits) == last.target && matchesAt(i))
      return i;
  }
  return u16v::npos;
}

}  // namespace

size_t FindUpperAZ(u16v s, u16v upper) {
  if (upper.empty()) return 0;
  return FindSifted<true>(s, upper, 0);
}

size_t FindText(u16v s, u16v needle, size_t from) { return FindSifted<false>(s, needle, from); }

TextSearcher::TextSearcher(u16 needle) : needle_(std::move(needle)) {
  const size_t m = needle_.size();
  const auto longest = static_cast<unsigned short>(std::min<size_t>(m, 0xFFFF));
  std::fill(std::begin(skip_), std::end(skip_), longest);
  for (size_t i = 0; i + 1 < m; ++i)
    skip_[needle_[i] & 0xFF] = static_cast<unsigned short>(std::min<size_t>(m - 1 - i, 0xFFFF));
}

size_t TextSearcher::Find(u16v haystack) const {
  const size_t m = needle_.size(), n = haystack.size();
  if (m == 0 || m > n) return u16v::npos;
  const char16_t last = needle_[m - 1];
  for (size_t pos = 0; pos + m <= n;) {
    const char16_t c = haystack[pos + m - 1];
    if (c == last && haystack.compare(pos, m - 1, needle_, 0, m - 1) == 0) return pos;
    pos += skip_[c & 0xFF];
  }
  return u16v::npos;
}

int Pos(u16v sub, u16v s, int from) {
  if (sub.empty() || from < 1 || static_cast<size_t>(from) > s.size()) return 0;
  const size_t start = static_cast<size_t>(from - 1);
  const size_t p = sub.size() == 1 ? FindEither(s, sub[0], sub[0], start) : FindText(s, sub, start);
  return p == u16v::npos ? 0 : static_cast<int>(p) + 1;
}

u16 Mid(u16v s, int pos, int count) {
  if (pos < 1 || count <= 0 || static_cast<size_t>(pos) > s.size()) return {};
  return u16(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
}

std::optional<int> ToInt(u16v s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - u'0');
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

u16 IntToText(long long n) {
  const std::string a = std::to_string(n);
  return u16(a.begin(), a.end());
}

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
