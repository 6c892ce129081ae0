// A text held in one byte a character when each of its characters lies below U+0100,
// and as UTF-16 otherwise: a table of many long texts in Latin letters takes half the
// memory it would as UTF-16, and the text comes back unchanged.
#pragma once

#include "common/text.h"

#include <string>

namespace vxt {

/// A text stored in one byte a character when each character fits in one, else as UTF-16.
class CompactText {
 public:
  CompactText() = default;
  /// Holds text.
  explicit CompactText(u16v text);

  /// True when the text is empty.
  bool empty() const { return bytes_.empty(); }
  /// The number of UTF-16 code units of the text.
  size_t size() const { return wide_ ? bytes_.size() / 2 : bytes_.size(); }
  /// The text.
  u16 Text() const;
  /// True when the text holds the character c.
  bool Holds(char16_t c) const;
  /// Appends the text to out.
  void AppendTo(u16& out) const;

  /// Equal texts are stored alike, so their storage compares as the texts do.
  friend bool operator==(const CompactText&, const CompactText&) = default;

 private:
  std::string bytes_;  // one byte a character, or the UTF-16 code units in the machine's order
  bool wide_ = false;
};

}  // namespace vxt
