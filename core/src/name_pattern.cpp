#include "core/name_pattern.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace vxt {

size_t PlaceholderCount(u16v pattern, PatternKind kind) {
  return static_cast<size_t>(std::count_if(pattern.begin(), pattern.end(), [kind](char16_t c) { return IsPlaceholder(c, kind); }));
}

bool FitsPattern(u16v pattern, u16v name, PatternKind kind) {
  if (name.size() < pattern.size()) return false;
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
  if (name.size() > pattern.size() + PlaceholderCount(pattern, kind)) return false;
  // reach[j]: the pattern read so far fits the first j characters of name. A placeholder may take one or two
  // characters, so the positions are followed as a set: at most pattern × name steps, whatever the pattern.
  // Register names are short: their sets live on the stack, a longer name's on the heap.
  constexpr size_t kShort = 64;
  std::array<char, 2 * (kShort + 1)> onStack{};
  std::vector<char> onHeap(name.size() < kShort ? 0 : 2 * (name.size() + 1), 0);
  const std::span<char> both = onHeap.empty() ? std::span<char>(onStack) : std::span<char>(onHeap);
  std::span<char> reach = both.first(name.size() + 1), next = both.subspan(both.size() / 2, name.size() + 1);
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
    std::swap(reach, next);
  }
  return reach[name.size()] != 0;
}

}  // namespace vxt
