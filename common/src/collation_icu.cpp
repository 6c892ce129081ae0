// The collation backend of ICU: the root locale at secondary strength (letter case ignored).
#include "common/collation.h"

#include <unicode/coll.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace vxt {

namespace {

// The collator is made on the first call and shared by later ones. If making it throws, the static
// stays unset and the next call tries again.
const icu::Collator& TheCollator() {
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err) || !c) throw std::runtime_error("cannot create the text collator");
    // Accents still count at this strength: "a" equals "A" but not "á".
    c->setStrength(icu::Collator::SECONDARY);
    return c;
  }();
  return *collator;
}

}  // namespace

int CollateCompare(u16v a, u16v b) {
  UErrorCode err = U_ZERO_ERROR;
  const UCollationResult r = TheCollator().compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                   static_cast<int32_t>(b.size()), err);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool SameTextIgnoringCase(u16v a, u16v b) {
  UErrorCode err = U_ZERO_ERROR;
  // Compares by Unicode case folding, without the collator. A failed call can also answer 0, so
  // err must be read after the comparison, an order that && keeps.
  return u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &err) == 0 &&
         U_SUCCESS(err);
}

}  // namespace vxt
