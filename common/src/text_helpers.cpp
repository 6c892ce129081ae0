/*
 * Normalises folder names and spacing, and matches names against masks with a to z case ignored.
 * Each function builds its result from its arguments alone and keeps no state.
 */
#include "common/text_helpers.h"

#include <algorithm>

namespace vxt {

u16 FolderWithSeparator(u16v folder) {
  u16 s = Trim(folder);
  if (s.empty() || s.back() != kFolderSeparator) s.push_back(kFolderSeparator);
  return s;
}

u16 SingleSpaced(u16v line) {
  if (IsBlank(line)) return {};
  // The part up to the first tab or the second of two spaces is kept as it is.
  size_t kept = 0;
  for (; (kept = FindEither(line, u'\t', u' ', kept)) != u16v::npos; ++kept)
    if (line[kept] == u'\t' || (kept > 0 && line[kept - 1] == u' ')) break;
  if (kept == u16v::npos) return u16(line);
  u16 out(line.size(), u'\0');
  char16_t* const begin = out.data();
  std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(kept), begin);
  char16_t* o = begin + kept;
  for (char16_t c : line.substr(kept)) {
    if (c == u'\t') c = u' ';
    // Compares with the last character written, not read, so a tab after a space is dropped too. A
    // leading run shrinks to one space.
    if (c == u' ' && o != begin && o[-1] == u' ') continue;
    *o++ = c;
  }
  out.resize(static_cast<size_t>(o - begin));
  return out;
}

bool MatchesMask(u16v name, u16v mask) {
  size_t n = 0, m = 0, starMask = u16v::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || UpperAZChar(mask[m]) == UpperAZChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != u16v::npos) {
      // Lets the latest star take one more character and retries behind it: "abcbd" against "a*bd"
      // fails at "c", then succeeds from the second "b".
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

}  // namespace vxt
