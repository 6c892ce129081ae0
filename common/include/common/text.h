// Text primitives shared by every layer: trimming, upper-casing of a to z, searching (positions from 0),
// whole numbers and the UTF-8 and UTF-16 conversions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vxt {

using u16 = std::u16string;
using u16v = std::u16string_view;

/// Hash of texts that also takes views, so that a lookup by a view builds no key.
struct TextHash {
  using is_transparent = void;
  size_t operator()(u16v s) const noexcept { return std::hash<u16v>{}(s); }
};

/// A map keyed by texts that is searched with views.
template <class Value>
using TextMap = std::unordered_map<u16, Value, TextHash, std::equal_to<>>;

/// True when c is a blank: a character with a code of 32 or less.
constexpr bool IsBlankChar(char16_t c) { return c <= 32; }

/// True when c is one of the digits 0 to 9.
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/// c with a to z upper-cased; every other character unchanged.
constexpr char16_t UpperAZChar(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

/// s without the characters of code 32 or less at both ends.
u16v TrimView(u16v s);

/// Removes every character with a code of 32 or less at both ends.
inline u16 Trim(u16v s) { return u16(TrimView(s)); }

/// True when nothing but characters of code 32 or less is in s.
bool IsBlank(u16v s);

/// Upper-cases the letters a to z and nothing else.
u16 UpperAZ(u16v s);

/// Upper-cases the letters a to z of s in place.
void UpperAZInPlace(u16& s);

/// Position of the first character of s at or after from that is a or b; npos when none.
size_t FindEither(u16v s, char16_t a, char16_t b, size_t from = 0);

/// Position of the first occurrence of upper (written in capitals) in s with a to z upper-cased; npos when none.
size_t FindUpperAZ(u16v s, u16v upper);

/// Position of the first occurrence of needle in s at or after from (exact, case-sensitive); npos when none.
size_t FindText(u16v s, u16v needle, size_t from = 0);

/// True when s with a to z upper-cased contains upper (written in capitals); makes no copy.
inline bool ContainsUpperAZ(u16v s, u16v upper) { return FindUpperAZ(s, upper) != u16v::npos; }

/// A text looked for in many others, with a skip table made once.
class TextSearcher {
 public:
  /// Prepares the search for needle.
  explicit TextSearcher(u16 needle = {});
  /// Position of the first occurrence of the needle in haystack; npos when none or the needle is empty.
  size_t Find(u16v haystack) const;
  /// The text looked for.
  const u16& needle() const { return needle_; }

 private:
  u16 needle_;
  unsigned short skip_[256];  // by the low byte of the character under the needle's last position
};

/// True when s with a to z upper-cased begins with upper (written in capitals).
bool StartsWithUpperAZ(u16v s, u16v upper);

/// True when s begins with prefix (exact, case-sensitive).
constexpr bool StartsWith(u16v s, u16v prefix) { return s.substr(0, prefix.size()) == prefix; }

/// The whole number written in s (optional sign, decimal digits, 32-bit), or nothing.
std::optional<int> ToInt(u16v s);

/// Decimal text of n.
u16 IntToText(long long n);

/// Checks bytes, fed block by block, for valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8Validator {
 public:
  /// Feeds the next block; a sequence cut at its end is completed by the next one. False once invalid.
  bool Feed(std::string_view block);
  /// The verdict once every block was fed: false also for a sequence cut by the end.
  bool Finish() {
    if (valid_ && !carry_.empty()) {
      invalidAt_ = fed_ - carry_.size();
      valid_ = false;
    }
    return valid_;
  }
  /// True until an invalid byte was fed.
  bool Valid() const { return valid_; }
  /// True when a valid sequence of a character above U+007F was fed (before any invalid one).
  bool SawHighByte() const { return high_; }
  /// Offset, from the first byte fed, of the sequence found invalid.
  unsigned long long InvalidOffset() const { return invalidAt_; }

 private:
  static constexpr size_t kBad = 0, kShort = static_cast<size_t>(-1);
  size_t Sequence(std::string_view b, size_t i);

  bool valid_ = true;
  bool high_ = false;
  std::string carry_;
  unsigned long long fed_ = 0;       // bytes fed before the current block
  unsigned long long invalidAt_ = 0;
};


/// UTF-16 text of UTF-8 (or ASCII) bytes; an invalid sequence becomes U+FFFD.
u16 FromUtf8(std::string_view s);

/// Writes the UTF-16 text of UTF-8 bytes to out, which has room for bytes.size() characters, as FromUtf8 decodes
/// them; returns the characters written.
size_t Utf8ToUtf16(std::string_view bytes, char16_t* out);

/// UTF-8 bytes of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(u16v s);


}  // namespace vxt
