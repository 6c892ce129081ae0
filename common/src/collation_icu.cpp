// The collation backend of ICU: the root locale at secondary strength (letter case ignored).
#include "common/collation.h"

#include "collation_icu_weights.h"
#include "common/collation_icu_table.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace vxt {

namespace {

const icu::RuleBasedCollator& TheCollator() {
  static const std::unique_ptr<icu::RuleBasedCollator> collator = MakeIcuCollator();
  return *collator;
}

}  // namespace

SystemWeights ReadSystemWeights() {
  const icu::RuleBasedCollator& collator = TheCollator();
  // Reading the weights from the collator takes milliseconds: those the build read from a collator of the same
  // version are the same.
  const std::array<uint8_t, 4> version = IcuCollatorVersion(collator);
  if (!std::equal(version.begin(), version.end(), built_collation::kVersion)) return ReadIcuWeights(collator);
  SystemWeights system;
  for (size_t ch = 0; ch < kTabledChars; ++ch) {
    const built_collation::Char& c = built_collation::kChars[ch];
    if (!c.tabled) continue;
    system.chars[ch] = CharWeights{{c.primaries, c.primaries + c.primaryCount},
                                   {c.secondaries, c.secondaries + c.secondaryCount}};
  }
  return system;
}

int SystemCollateCompare(u16v a, u16v b) {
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
