// The weights of the characters U+0000..U+00FF as the system's collator gives them, read once per program (or,
// for ICU, by the build from a collator of the same version): what lets CollateCompare order texts of these
// characters without a call into the collator.
#pragma once

#include "common/text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vxt {

/// How many characters the table holds: U+0000..U+00FF.
inline constexpr size_t kTabledChars = 256;

/// The collator's weights of one character, in the order its collation elements come; zero weights left out.
struct CharWeights {
  std::vector<uint32_t> primaries;    ///< the first level: the letter, digit or sign
  std::vector<uint32_t> secondaries;  ///< the second level: accents and the like
};

/// The weights of the table's characters, and how the second level ends.
struct SystemWeights {
  /// Each character's weights; none for a character whose order the weights cannot give (it starts a
  /// contraction, has weights of a further level that count, ...), which goes to the collator itself.
  std::array<std::optional<CharWeights>, kTabledChars> chars;
  /// A second-level weight that does not count at the end of a text (the trailing minimal weights that some
  /// collators trim); none when every weight counts.
  std::optional<uint32_t> trimmedTrailingSecondary;
};

/// The weights of U+0000..U+00FF of the system's collator.
SystemWeights ReadSystemWeights();

}  // namespace vxt
