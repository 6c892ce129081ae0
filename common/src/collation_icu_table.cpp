// Writes the ICU collator's weights of U+0000..U+00FF into a header of the build, with the collator's version,
// so that a program whose collator has that version takes them from there instead of reading them at its start.
//   vxt_collation_table FILE
#include "collation_icu_weights.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxt_collation_table FILE\n");
    return 2;
  }
  const std::unique_ptr<icu::RuleBasedCollator> collator = vxt::MakeIcuCollator();
  const vxt::SystemWeights weights = vxt::ReadIcuWeights(*collator);
  const std::array<uint8_t, 4> version = vxt::IcuCollatorVersion(*collator);
  // The whole header is built in memory first, so a collator that cannot be created throws before
  // the output file is opened and emptied.
  std::ostringstream out;
  // The unary plus turns each uint8_t into an int; without it the stream would write the version
  // bytes as characters, not as numbers.
  out << "// Written by vxt_collation_table: the weights of U+0000..U+00FF of this build's ICU collator.\n"
         "#pragma once\n\n#include <cstdint>\n\nnamespace vxt::built_collation {\n\n"
         "/// The version of the collator that gave the weights.\n"
         "inline constexpr uint8_t kVersion[4] = {"
      << +version[0] << ", " << +version[1] << ", " << +version[2] << ", " << +version[3]
      << "};\n\n"
         "/// A character's weights; none when its texts go to the collator.\n"
         "struct Char {\n  bool tabled;\n  uint8_t primaryCount;\n  uint8_t secondaryCount;\n"
         "  uint32_t primaries[4];\n  uint32_t secondaries[4];\n};\n\n"
         "/// The weights of U+0000..U+00FF.\ninline constexpr Char kChars[256] = {\n";
  // Rows carry no character code: the index is the code, so row 65 must be the one for "A".
  for (const std::optional<vxt::CharWeights>& c : weights.chars) {
    // The arrays of the written struct have four slots a level. A character with five weights gets
    // the same row as one without weights, false and zeros, and the backend leaves it without an
    // entry. One whose lists are both empty stays tabled, with counts of 0.
    const bool tabled = c && c->primaries.size() <= 4 && c->secondaries.size() <= 4;
    out << "    {" << (tabled ? "true" : "false") << ", " << (tabled ? c->primaries.size() : 0) << ", "
        << (tabled ? c->secondaries.size() : 0) << ", {";
    // All four slots are written, padded with 0; only the count tells how many are weights.
    for (size_t i = 0; i < 4; ++i)
      out << (i ? ", " : "") << (tabled && i < c->primaries.size() ? c->primaries[i] : 0) << "u";
    out << "}, {";
    for (size_t i = 0; i < 4; ++i)
      out << (i ? ", " : "") << (tabled && i < c->secondaries.size() ? c->secondaries[i] : 0) << "u";
    out << "}},\n";
  }
  out << "};\n\n}  // namespace vxt::built_collation\n";
  // Binary mode keeps the line ends as "\n" on Windows too.
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  return file.good() ? 0 : 1;
}
