/*
 * Finds and cuts text by positions that count from 1, which leaves 0 free for "not found" and -1
 * for a cursor with no fields left.
 */
#include "common/one_based.h"

namespace vxt {

int Pos(u16v sub, u16v s, int from) {
  if (sub.empty() || from < 1 || static_cast<size_t>(from) > s.size()) return 0;
  const size_t start = static_cast<size_t>(from - 1);
  const size_t p = sub.size() == 1 ? FindEither(s, sub[0], sub[0], start) : FindText(s, sub, start);
  return p == u16v::npos ? 0 : static_cast<int>(p) + 1;
}

u16 Mid(u16v s, int pos, int count) {
  if (pos < 1 || count <= 0 || static_cast<size_t>(pos) > s.size()) return {};
  // A count past the end is clipped: Mid("abc", 2, 9) gives "bc".
  return u16(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
}


// Start with cursor 1 and call until it is -1: "a;b" gives "a" with cursor 3, then "b" with -1.
// After "a;" the last field is empty.
u16 NextField(u16v s, int& cursor, u16v sep) {
  if (cursor < 1 || static_cast<size_t>(cursor) > s.size()) {
    cursor = -1;
    return {};
  }
  const u16v rest = s.substr(static_cast<size_t>(cursor - 1));
  const size_t p = sep.empty()       ? u16v::npos
                   : sep.size() == 1 ? FindEither(rest, sep[0], sep[0])
                                     : FindText(rest, sep);
  if (p == u16v::npos) {
    cursor = -1;
    return u16(rest);
  }
  // The cursor moves to the character after the separator's first character: every separator is one character.
  cursor += static_cast<int>(p) + 1;
  return u16(rest.substr(0, p));
}

}  // namespace vxt
