// The thorough reading of the ICU collator's weights of U+0000..U+00FF, shared by the collation backend and the
// program that writes them into the build (it takes milliseconds: ICU goes through all its data for it).
#pragma once

#include "collation_weights.h"

#include <unicode/tblcoll.h>

#include <array>
#include <cstdint>
#include <memory>

namespace vxt {

/// The collator of the sorted lists: ICU's root locale at secondary strength.
std::unique_ptr<icu::RuleBasedCollator> MakeIcuCollator();

/// The version of the collator's order: another one has other weights.
std::array<uint8_t, 4> IcuCollatorVersion(const icu::RuleBasedCollator& collator);

/// The weights of U+0000..U+00FF read from the collator: each character's collation elements, without the last
/// character of any contraction of them.
SystemWeights ReadIcuWeights(const icu::RuleBasedCollator& collator);

}  // namespace vxt
