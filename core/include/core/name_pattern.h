// Register names written as patterns: a datasheet describes the numbered instances of
// a register once, with a placeholder letter where the include file has the instance's
// number or letter (UxMODE for U1MODE, U1EPn for U1EP0 to U1EP15, ANSELy for ANSELB).
// A placeholder stands for any one character, or for two digits.
#pragma once

#include "common/text.h"

namespace vxt {

/// Which letters are placeholders, and how the other characters compare.
enum class PatternKind {
  /// A heading's name: N X Y n x y i m are placeholders; every other character is compared exactly.
  Heading,
  /// A bit group's name as a family of registers: only the lower-case n x y i m are placeholders; every other
  /// character is compared without regard to the letter case of a to z.
  Family,
};

/// True when c is a placeholder letter in a name of that kind.
constexpr bool IsPlaceholder(char16_t c, PatternKind kind) {
  const bool lower = c == u'n' || c == u'x' || c == u'y' || c == u'i' || c == u'm';
  return lower || (kind == PatternKind::Heading && (c == u'N' || c == u'X' || c == u'Y'));
}

/// The placeholders of a pattern; a name it fits is at least as long as the pattern and at most this much longer.
size_t PlaceholderCount(u16v pattern, PatternKind kind);

/// True when name fits pattern: each placeholder stands for one character of name or for two digits, and the
/// other characters are equal as the kind compares them.
bool FitsPattern(u16v pattern, u16v name, PatternKind kind);

}  // namespace vxt
