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
  if (it != items_.end() && CollateCompare(*it, s) == 0) return false;
  items_.insert(it, std::move(s));
  return true;
}

void StringList::Delete(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace vxt
