// The thorough reading of the ICU collator's weights of U+0000..U+00FF.
#include "collation_icu_weights.h"

#include <unicode/coleitr.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <stdexcept>

namespace vxt {

namespace {

// A 32-bit element that continues the one before it: it holds the lower halves of a primary weight that needs
// more than 16 bits and of the secondary weight.
bool IsContinuation(int32_t element) { return (element & 0xC0) == 0xC0; }

// The weights of one character: its collation elements, each rebuilt from its 32-bit halves.
std::optional<CharWeights> WeightsOf(const icu::RuleBasedCollator& collator, char16_t ch) {
  std::unique_ptr<icu::CollationElementIterator> elements(
      collator.createCollationElementIterator(icu::UnicodeString(ch)));
  if (!elements) return std::nullopt;
  std::vector<int32_t> halves;
  UErrorCode err = U_ZERO_ERROR;
  for (int32_t e; (e = elements->next(err)) != icu::CollationElementIterator::NULLORDER && U_SUCCESS(err);)
    halves.push_back(e);
  if (U_FAILURE(err)) return std::nullopt;
  CharWeights weights;
  for (size_t i = 0; i < halves.size(); ++i) {
    const uint32_t first = static_cast<uint32_t>(halves[i]);
    if (IsContinuation(halves[i])) return std::nullopt;  // a continuation with no element before it
    uint32_t primary = first & 0xFFFF0000u;
    uint32_t secondary = first & 0xFF00u;
    if (i + 1 < halves.size() && IsContinuation(halves[i + 1])) {
      const uint32_t second = static_cast<uint32_t>(halves[++i]);
      primary |= second >> 16;
      secondary |= (second >> 8) & 0xFFu;
    }
    if (primary != 0) weights.primaries.push_back(primary);
    if (secondary != 0) weights.secondaries.push_back(secondary);
  }
  return weights;
}

}  // namespace

std::unique_ptr<icu::RuleBasedCollator> MakeIcuCollator() {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), err));
  auto* ruleBased = dynamic_cast<icu::RuleBasedCollator*>(c.get());
  if (U_FAILURE(err) || !ruleBased) throw std::runtime_error("cannot create the text collator");
  c.release();
  ruleBased->setStrength(icu::Collator::SECONDARY);
  return std::unique_ptr<icu::RuleBasedCollator>(ruleBased);
}

std::array<uint8_t, 4> IcuCollatorVersion(const icu::RuleBasedCollator& collator) {
  UVersionInfo version{};
  collator.getVersion(version);
  return {version[0], version[1], version[2], version[3]};
}

SystemWeights ReadIcuWeights(const icu::RuleBasedCollator& collator) {
  SystemWeights system;
  for (size_t ch = 0; ch < kTabledChars; ++ch) system.chars[ch] = WeightsOf(collator, static_cast<char16_t>(ch));
  // A contraction of the table's characters, or a character whose weights depend on the one before it ("L·"),
  // has weights of its own: its last character goes to the collator, so that a text of the table's characters
  // never holds the whole contraction.
  icu::UnicodeSet contractions;
  UErrorCode err = U_ZERO_ERROR;
  ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true, &err);
  if (U_FAILURE(err)) return {};
  for (icu::UnicodeSetIterator it(contractions); it.next();) {
    const icu::UnicodeString& text = it.getString();
    bool tabled = text.length() > 1;
    for (int32_t i = 0; i < text.length(); ++i) tabled = tabled && text[i] < kTabledChars && system.chars[text[i]];
    if (tabled) system.chars[text[text.length() - 1]].reset();
  }
  return system;
}

}  // namespace vxt
