/*
 * Trims text, upper-cases a to z and converts between whole numbers and decimal text. Trimming
 * yields a view into the caller's characters, which must outlive it. The copying upper-casing runs
 * the in-place one on its own copy.
 */
#include "common/text.h"

#include <algorithm>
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
  // Takes the last seven characters or fewer, or the whole text without SSE2.
  for (; i < s.size(); ++i) s[i] = UpperAZChar(s[i]);
}

u16 UpperAZ(u16v s) {
  u16 r(s);
  UpperAZInPlace(r);
  return r;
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
    // Checking after each digit keeps v far from overflow however long the text is. One above the
    // maximum passes here because "-2147483648" reaches 2147483648 before its sign is applied;
    // without the minus, the range check below rejects it.
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

u16 IntToText(long long n) {
  const std::string a = std::to_string(n);
  // Digits and the minus sign are ASCII, so widening each char suffices.
  return u16(a.begin(), a.end());
}

}  // namespace vxt
