// Text primitives shared by every layer: trimming, upper-casing of a to z,
// 1-based search and UTF-8 conversion for paths and messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vxt {

using u16 = std::u16string;
using u16v = std::u16string_view;

/// True when c is a blank: a character with a code of 32 or less.
constexpr bool IsBlankChar(char16_t c) { return c <= 32; }

/// Removes every character with a code of 32 or less at both ends.
u16 Trim(u16v s);

/// True when nothing but characters of code 32 or less is in s.
bool IsBlank(u16v s);

/// Upper-cases the letters a to z and nothing else.
u16 UpperAZ(u16v s);

/// Upper-cases the letters a to z of s in place.
void UpperAZInPlace(u16& s);

/// True when the upper-case copy of s (a to z only) contains upper; makes no copy.
bool ContainsUpperAZ(u16v s, u16v upper);

/// 1-based position of the first occurrence of sub in s at or after position from, 0 when absent.
int Pos(u16v sub, u16v s, int from = 1);

/// At most count characters of s from the 1-based position pos on (empty outside s).
u16 Mid(u16v s, int pos, int count = 999);

/// True when s begins with prefix (exact, case-sensitive).
bool StartsWith(u16v s, u16v prefix);

/// The whole number written in s (optional sign, decimal digits, 32-bit), or nothing.
std::optional<int> ToInt(u16v s);

/// Decimal text of n.
u16 IntToText(long long n);

/// Converts ASCII or UTF-8 text to UTF-16; invalid sequences become U+FFFD.
u16 FromUtf8(std::string_view s);

/// Converts UTF-16 text to UTF-8; lone surrogates become U+FFFD.
std::string ToUtf8(u16v s);

/// Shorthand for a UTF-16 literal built from an ASCII or UTF-8 one.
inline u16 U(std::string_view s) { return FromUtf8(s); }

}  // namespace vxt
