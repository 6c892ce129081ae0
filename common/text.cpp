/*
 * Basic UTF-16 text operations: trimming, case mapping, searching, number parsing and UTF-8
 * conversion. They hold no state and report a miss through the result (0, an empty text or
 * nullopt). Case mapping touches a to z alone and so does not depend on a locale. Pos and Mid take
 * 1-based positions, converted to 0-based just before the standard call.
 */
#include "common/text.h"

#include <unicode/unistr.h>

#include <limits>

namespace vxt {

u16 Trim(u16v s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  // An all-blank s leaves b equal to e, giving an empty text.
  return u16(s.substr(b, e - b));
}

bool IsBlank(u16v s) {
  for (char16_t c : s)
    if (!IsBlankChar(c)) return false;
  return true;
}

void UpperAZInPlace(u16& s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
}

u16 UpperAZ(u16v s) {
  u16 r(s);
  UpperAZInPlace(r);
  return r;
}

// Only s is folded, so upper must already be in upper case or it cannot match.
bool ContainsUpperAZ(u16v s, u16v upper) {
  if (upper.empty()) return true;
  const auto up = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; };
  for (size_t i = 0; i + upper.size() <= s.size(); ++i) {
    if (up(s[i]) != upper[0]) continue;
    size_t k = 1;
    while (k < upper.size() && up(s[i + k]) == upper[k]) ++k;
    if (k == upper.size()) return true;
  }
  return false;
}

int Pos(u16v sub, u16v s, int from) {
  if (sub.empty() || from < 1 || static_cast<size_t>(from) > s.size()) return 0;
  size_t p = s.find(sub, static_cast<size_t>(from - 1));
  return p == u16v::npos ? 0 : static_cast<int>(p) + 1;
}

u16 Mid(u16v s, int pos, int count) {
  if (pos < 1 || count <= 0 || static_cast<size_t>(pos) > s.size()) return {};
  // substr cuts count down to what is left of s.
  return u16(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
}

bool StartsWith(u16v s, u16v prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<int> ToInt(u16v s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  // Refuses an empty text and a lone sign.
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
    v = v * 10 + (s[i] - u'0');
    // Stopping here keeps v from overflowing on long input. The limit is one above the int maximum
    // so that "-2147483648" gets through; line end checks then refuse "2147483648".
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

u16 IntToText(long long n) {
  std::string a = std::to_string(n);
  return u16(a.begin(), a.end());
}

u16 FromUtf8(std::string_view s) {
  icu::UnicodeString us = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  return u16(us.getBuffer(), static_cast<size_t>(us.length()));
}

std::string ToUtf8(u16v s) {
  // Wraps the characters of s without copying them; false says they need not end in a null.
  icu::UnicodeString us(false, s.data(), static_cast<int32_t>(s.size()));
  std::string out;
  us.toUTF8String(out);
  return out;
}

}  // namespace vxt
