/*
 * Keeps a list of texts that is either in insertion order or sorted without equal entries.
 * CollateCompare decides both order and equality, through one collator built on first use, so
 * texts differing only in letter case count as duplicates. Add and AddAll rely on a sorted list
 * already being in that order and leave it so.
 */
#include "common/string_list.h"

#include <unicode/coll.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vxt {
namespace {

const icu::Collator& TheCollator() {
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err) || !c) throw std::runtime_error("cannot create the text collator");
    // Secondary strength ignores case but still tells accents apart.
    c->setStrength(icu::Collator::SECONDARY);
    return c;
  }();
  return *collator;
}

}  // namespace

int CollateCompare(u16v a, u16v b) {
  UErrorCode err = U_ZERO_ERROR;
  UCollationResult r = TheCollator().compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                             static_cast<int32_t>(b.size()), err);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool StringList::Add(u16 s) {
  if (!sorted_) {
    items_.push_back(std::move(s));
    return true;
  }
  auto it = std::lower_bound(items_.begin(), items_.end(), s,
                             [](const u16& a, const u16& b) { return CollateCompare(a, b) < 0; });
  // lower_bound gives the first entry not less than s, so an equal entry can only be here.
  if (it != items_.end() && CollateCompare(*it, s) == 0) return false;
  items_.insert(it, std::move(s));
  return true;
}

void StringList::AddAll(std::vector<u16> texts) {
  if (!sorted_) {
    for (u16& t : texts) items_.push_back(std::move(t));
    return;
  }
  const auto less = [](const u16& a, const u16& b) { return CollateCompare(a, b) < 0; };
  // Stable: of texts that compare equal the one added first comes first, and is the one kept.
  std::stable_sort(texts.begin(), texts.end(), less);
  std::vector<u16> merged;
  merged.reserve(items_.size() + texts.size());
  // Comparing with the last kept text is enough, since texts arrive in order. Adding "B", "a", "A"
  // to a list holding "b" leaves "a", "b".
  auto keep = [&merged](u16& t) {
    if (merged.empty() || CollateCompare(merged.back(), t) != 0) merged.push_back(std::move(t));
  };
  auto a = items_.begin(), b = texts.begin();
  while (a != items_.end() || b != texts.end()) {
    // An entry already present goes before (and so wins over) an equal new one.
    if (b == texts.end() || (a != items_.end() && !less(*b, *a)))
      keep(*a++);
    else
      keep(*b++);
  }
  // Entries were moved out of items_ during the merge, so it must be replaced here.
  items_ = std::move(merged);
}

void StringList::Delete(size_t index) {
  // An index past the end is ignored.
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace vxt
