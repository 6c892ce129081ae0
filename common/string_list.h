// A list of texts, either kept in insertion order or kept sorted under the
// one collator of the system (root locale, secondary strength).
#pragma once

#include "common/text.h"

#include <vector>

namespace vxt {

/// Compares texts as the sorted lists order them: letter case ignored, "ÿ" a variant of "y", digits before letters.
int CollateCompare(u16v a, u16v b);

/// A list of texts; a sorted one holds entries that compare equal once.
class StringList {
 public:
  enum class Order { Unsorted, Sorted };
  explicit StringList(Order order = Order::Unsorted) : sorted_(order == Order::Sorted) {}

  /// Adds s: at the end, or in its sorted place; a sorted list ignores s when an equal entry is present.
  /// Returns false when s was ignored.
  bool Add(u16 s);
  /// Adds the texts as Add would, one after the other, with one sort in place of an insertion each
  /// (a register's bit entries can number tens of thousands).
  void AddAll(std::vector<u16> texts);
  /// Removes the entry at the 0-based index.
  void Delete(size_t index);
  /// Removes every entry for which pred is true, keeping the order of the others.
  template <class Pred>
  void RemoveIf(Pred pred) {
    std::erase_if(items_, pred);
  }
  /// Empties the list.
  void Clear() { items_.clear(); }

  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  bool Sorted() const { return sorted_; }
  const u16& operator[](size_t i) const { return items_[i]; }
  const std::vector<u16>& Items() const { return items_; }
  std::vector<u16>::const_iterator begin() const { return items_.begin(); }
  std::vector<u16>::const_iterator end() const { return items_.end(); }

 private:
  bool sorted_;
  std::vector<u16> items_;
};

}  // namespace vxt
