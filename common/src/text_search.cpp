// Searching texts: exact, and with a to z upper-cased, eight characters at a time where the processor can.
#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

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

}  // namespace vxt
