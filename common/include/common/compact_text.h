// A text held in one byte a character when each of its characters lies below U+0100,
// and as UTF-16 otherwise: a table of many long texts in Latin letters takes half the
// memory it would as UTF-16, and the text comes back unchanged.
#pragma once

#include "common/text.h"

#include <cstdint>
#include <string>

namespace vxt {

/// A text held compact in bytes that something else owns (as CompactText or a table holds them).
class CompactView {
 public:
  CompactView() = default;
  /// The text in byteCount bytes at bytes: one a character, or UTF-16 code units in the machine's order when wide.
  CompactView(const char* bytes, size_t byteCount, bool wide)
      : bytes_(bytes), byteCount_(static_cast<std::uint32_t>(byteCount)), wide_(wide) {}

  /// True when the text is empty.
  bool empty() const { return byteCount_ == 0; }
  /// The number of UTF-16 code units of the text.
  size_t size() const { return wide_ ? byteCount_ / 2 : byteCount_; }
  /// The text.
  u16 Text() const;
  /// True when the text holds the character c.
  bool Holds(char16_t c) const;
  /// Appends the text to out.
  void AppendTo(u16& out) const;

  /// Equal texts are held alike, so their bytes compare as the texts do.
  friend bool operator==(CompactView a, CompactView b) {
    return a.wide_ == b.wide_ && a.byteCount_ == b.byteCount_ &&
           std::string_view(a.bytes_, a.byteCount_) == std::string_view(b.bytes_, b.byteCount_);
  }

 private:
  const char* bytes_ = nullptr;
  std::uint32_t byteCount_ = 0;
  bool wide_ = false;
};

/// True when text is held in two bytes a character: some character of it lies above U+00FF.
bool NeedsTwoBytes(u16v text);
/// Writes text as it is held compact (wide as NeedsTwoBytes says) into out, which has room for text.size() bytes,
/// twice that when wide.
void WriteCompact(u16v text, bool wide, char* out);

/// A text stored in one byte a character when each character fits in one, else as UTF-16.
class CompactText {
 public:
  CompactText() = default;
  /// Holds text.
  explicit CompactText(u16v text);

  /// True when the text is empty.
  bool empty() const { return bytes_.empty(); }
  /// The number of UTF-16 code units of the text.
  size_t size() const { return View().size(); }
  /// The text.
  u16 Text() const { return View().Text(); }
  /// True when the text holds the character c.
  bool Holds(char16_t c) const { return View().Holds(c); }
  /// Appends the text to out.
  void AppendTo(u16& out) const { View().AppendTo(out); }
  /// The text as a view of the bytes held here, valid while this text lasts unchanged.
  CompactView View() const { return CompactView(bytes_.data(), bytes_.size(), wide_); }

  /// Equal texts are stored alike, so their storage compares as the texts do.
  friend bool operator==(const CompactText&, const CompactText&) = default;

 private:
  std::string bytes_;  // one byte a character, or the UTF-16 code units in the machine's order
  bool wide_ = false;
};

}  // namespace vxt
