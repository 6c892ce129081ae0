// The order of the sorted lists (registers, bits of a register, devices): the
// user locale's collation with letter case ignored, so that digits come before
// letters and "ÿ" is a variant of "y". ICU's root collation at secondary strength
// on Linux, CompareStringEx with NORM_IGNORECASE on Windows. Texts of the characters
// U+0000..U+00FF are ordered by those characters' weights, taken from the collator once
// (common/src/collation_weights.h); any other text by a call into the collator.
#pragma once

#include "common/text.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace vxt {

/// Negative, zero or positive as a sorts before, equal to, or after b.
int CollateCompare(u16v a, u16v b);

/// CollateCompare as the system's collator answers it when asked directly: what CollateCompare does for a text
/// with a character outside U+0000..U+00FF (or one of those that the collator's weights cannot order alone).
int SystemCollateCompare(u16v a, u16v b);

/// A text with what its comparisons need to know of it once: whether the weights read from the collator order it.
struct CollationText {
  u16v text;    ///< the text itself, which must outlive this
  bool tabled;  ///< every character of it has its weights in the table
};

/// text made ready for CollateCompare.
CollationText PrepareCollation(u16v text);

/// CollateCompare of two prepared texts.
int CollateCompare(const CollationText& a, const CollationText& b);

/// True when a and b are the same text but for letter case (full Unicode case folding).
bool SameTextIgnoringCase(u16v a, u16v b);

/// Sorts items by the collation of their texts and keeps, of items whose texts compare equal, the first one.
/// textOf(item) gives an item's text: a view of one that the item holds, or a text of its own (u16); or
/// textOf(item, text) appends it to text. A text of its own is made once per item, all of them in one buffer.
template <class T, class TextOf>
void CollateSortUnique(std::vector<T>& items, TextOf textOf) {
  constexpr bool appends = std::is_invocable_v<TextOf&, const T&, u16&>;
  constexpr bool made = [] {
    if constexpr (appends)
      return true;
    else
      return std::is_same_v<std::invoke_result_t<TextOf&, const T&>, u16>;
  }();
  u16 texts;
  std::vector<size_t> ends;
  if constexpr (made) {
    ends.reserve(items.size());
    for (const T& item : items) {
      if constexpr (appends)
        textOf(item, texts);
      else
        texts += textOf(item);
      ends.push_back(texts.size());
    }
  }
  struct Entry {
    CollationText text;
    size_t index;
  };
  std::vector<Entry> entries;
  entries.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if constexpr (made) {
      const size_t begin = i == 0 ? 0 : ends[i - 1];
      entries.push_back({PrepareCollation(u16v(texts).substr(begin, ends[i] - begin)), i});
    } else {
      entries.push_back({PrepareCollation(u16v(textOf(items[i]))), i});
    }
  }
  // Equal texts in the order given, so that the first of them is kept.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = CollateCompare(a.text, b.text);
    return order != 0 ? order < 0 : a.index < b.index;
  });
  // The kept entries are chosen before any item moves: a text may be a view into its item.
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (kept == 0 || CollateCompare(entries[kept - 1].text, entries[i].text) != 0) entries[kept++] = entries[i];
  std::vector<T> sorted;
  sorted.reserve(kept);
  for (size_t i = 0; i < kept; ++i) sorted.push_back(std::move(items[entries[i].index]));
  items = std::move(sorted);
}

}  // namespace vxt
