// Positions counted from 1, as the datasheet scan's rules count them: a search that answers 0 for "absent", a
// part of a text from a position, and the field tokenizer whose cursor ends at -1. Everywhere else positions
// count from 0 (text.h).
#pragma once

#include "common/text.h"

namespace vxt {

/// 1-based position of the first occurrence of sub in s at or after position from, 0 when absent.
int Pos(u16v sub, u16v s, int from = 1);

/// At most count characters of s from the 1-based position pos on (empty outside s).
u16 Mid(u16v s, int pos, int count = 999);

/// The next field of s from the 1-based cursor up to sep; moves the cursor past sep, or to -1 when s is used up.
u16 NextField(u16v s, int& cursor, u16v sep);

}  // namespace vxt
