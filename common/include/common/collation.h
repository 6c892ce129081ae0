// The order of the sorted lists (registers, bits of a register, devices): the
// user locale's collation with letter case ignored, so that digits come before
// letters and "ÿ" is a variant of "y". ICU's root collation at secondary strength
// on Linux, CompareStringEx with NORM_IGNORECASE on Windows.
#pragma once

#include "common/text.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace vxt {

/// Negative, zero or positive as a sorts before, equal to, or after b.
int CollateCompare(u16v a, u16v b);

/// True when a and b are the same text but for letter case (full Unicode case folding).
bool SameTextIgnoringCase(u16v a, u16v b);

/// Sorts items by the collation of textOf(item) and keeps, of items whose texts compare equal, the first one.
template <class T, class TextOf>
void CollateSortUnique(std::vector<T>& items, TextOf textOf) {
  std::vector<u16> texts;
  texts.reserve(items.size());
  for (const T& item : items) texts.emplace_back(textOf(item));
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CollateCompare(texts[a], texts[b]) < 0; });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  const u16* last = nullptr;
  for (size_t i : order) {
    if (last && CollateCompare(*last, texts[i]) == 0) continue;
    last = &texts[i];
    sorted.push_back(std::move(items[i]));
  }
  items = std::move(sorted);
}

}  // namespace vxt
