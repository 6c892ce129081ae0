// The collation backend of the Windows NLS functions: the user locale's order with letter case ignored.
#include "common/collation.h"

#include "collation_weights.h"

#include <windows.h>

namespace vxt {

namespace {

const wchar_t* Wide(u16v s) { return reinterpret_cast<const wchar_t*>(s.data()); }

int Sign(int r) { return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0); }

// The sort key's end of a level, and the smallest diacritic weight, which a sort key leaves out at its end.
constexpr unsigned char kLevelEnd = 0x01;
constexpr unsigned char kMinimalDiacritic = 0x02;

// The weights of one character from its sort key: (script, weight) pairs of the first level, then the
// diacritic weights, the case weights, the extra weights of East Asian scripts and the special weights, each
// level up to its end mark. A character with case weights that ignoring case leaves ("\u00B9", "\u00AA"), with
// extra or special weights (hyphen, apostrophe, control characters), with an odd first level or with a key of
// another shape is left to CompareStringEx.
std::optional<CharWeights> WeightsOf(wchar_t ch) {
  unsigned char key[64];
  const int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, &ch, 1,
                                 reinterpret_cast<wchar_t*>(key), sizeof key, nullptr, nullptr, 0);
  if (size <= 0 || key[size - 1] != 0) return std::nullopt;
  constexpr int kLevels = 5;
  int levelStart[kLevels] = {}, levelEnd[kLevels] = {};
  int at = 0;
  for (int level = 0; level < kLevels; ++level) {
    levelStart[level] = at;
    const unsigned char end = level == kLevels - 1 ? 0x00 : kLevelEnd;
    while (at < size && key[at] != end) ++at;
    if (at == size) return std::nullopt;
    levelEnd[level] = at++;
  }
  for (int level = 2; level < kLevels; ++level)
    if (levelEnd[level] != levelStart[level]) return std::nullopt;
  if (at != size) return std::nullopt;
  if ((levelEnd[0] - levelStart[0]) % 2 != 0) return std::nullopt;
  CharWeights weights;
  for (int i = levelStart[0]; i < levelEnd[0]; i += 2) weights.primaries.push_back(key[i] << 8 | key[i + 1]);
  for (int i = levelStart[1]; i < levelEnd[1]; ++i) weights.secondaries.push_back(key[i]);
  // The key leaves out the minimal diacritic weights at its end: each first-level weight has one.
  while (weights.secondaries.size() < weights.primaries.size()) weights.secondaries.push_back(kMinimalDiacritic);
  return weights;
}

}  // namespace

SystemWeights ReadSystemWeights() {
  SystemWeights system;
  for (size_t ch = 0; ch < kTabledChars; ++ch) system.chars[ch] = WeightsOf(static_cast<wchar_t>(ch));
  system.trimmedTrailingSecondary = kMinimalDiacritic;
  return system;
}

int SystemCollateCompare(u16v a, u16v b) {
  const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, Wide(a), static_cast<int>(a.size()), Wide(b),
                                static_cast<int>(b.size()), nullptr, nullptr, 0);
  if (r != 0) return Sign(r);
  // The comparison failed (it answers 0 then, never "equal"): the characters' order, so that no entry of a
  // sorted list is taken for another and dropped.
  const int ordinal =
      CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b), static_cast<int>(b.size()), TRUE);
  if (ordinal != 0 && ordinal != CSTR_EQUAL) return Sign(ordinal);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool SameTextIgnoringCase(u16v a, u16v b) {
  return CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace vxt
