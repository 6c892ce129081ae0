#include "core/name_pattern.h"

#include <algorithm>
#include <vector>

namespace vxt {

size_t PlaceholderCount(u16v pattern, PatternKind kind) {
  return static_cast<size_t>(std::count_if(pattern.begin(), pattern.end(), [kind](char16_t c) { return IsPlaceholder(c, kind); }));
}

bool FitsPattern(u16v pattern, u16v name, PatternKind kind) {
  if (name.size() < pattern.size() || name.size() > pattern.size() + PlaceholderCount(pattern, kind)) return false;
  const auto same = [kind](char16_t p, char16_t n) {
    return p == n || (kind == PatternKind::Family && UpperAZChar(p) == UpperAZChar(n));
  };
  // Most names that a lookup tries differ before the first placeholder: they are told apart without the sets.
  size_t lead = 0;
  while (lead < pattern.size() && !IsPlaceholder(pattern[lead], kind)) {
    if (!same(pattern[lead], name[lead])) return false;
    ++lead;
  }
  if (lead == pattern.size()) return name.size() == pattern.size();
  pattern.remove_prefix(lead);
  name.remove_prefix(lead);
  // reach[j]: the pattern read so far fits the first j characters of name. A placeholder may take one or two
  // characters, so the positions are followed as a set: at most pattern × name steps, whatever the pattern.
  std::vector<char> reach(name.size() + 1, 0), next(name.size() + 1, 0);
  reach[0] = 1;
  for (const char16_t p : pattern) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t j = 0; j < name.size(); ++j) {
      if (!reach[j]) continue;
      if (IsPlaceholder(p, kind)) {
        next[j + 1] = 1;
        if (j + 1 < name.size() && IsDigit(name[j]) && IsDigit(name[j + 1])) next[j + 2] = 1;
        any = true;
      } else if (same(p, name[j])) {
        next[j + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    reach.swap(next);
  }
  return reach[name.size()] != 0;
}

}  // namespace vxt
