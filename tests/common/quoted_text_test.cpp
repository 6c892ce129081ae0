// A user's text or path as messages show it: whole up to the limit, else its start and end around "…", never
// cut inside a character.
#include "common/quoted_text.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vxt {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

/// text n times over.
std::string Times(const std::string& text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += text;
  return out;
}

struct ShortenCase {
  const char* name;
  std::string text;
  std::string shown;
};

class ShortenedTextTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenedTextTest, KeepsTheStartAndTheEndOfALongText) {
  EXPECT_EQ(ShortenedText(GetParam().text), GetParam().shown);
  EXPECT_EQ(QuotedText(GetParam().text), "'" + GetParam().shown + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortenedTextTest,
    ::testing::Values(
        ShortenCase{"empty", "", ""},
        ShortenCase{"short", "/tmp/ds.txt", "/tmp/ds.txt"},
        ShortenCase{"exactly the limit", std::string(200, 'a'), std::string(200, 'a')},
        ShortenCase{"one over the limit", std::string(100, 'a') + "b" + std::string(100, 'c'),
                    std::string(100, 'a') + kEllipsis + std::string(99, 'c')},
        ShortenCase{"an argument of 128 KiB", "-" + std::string(128 * 1024, 'x') + "!",
                    "-" + std::string(99, 'x') + kEllipsis + std::string(98, 'x') + "!"},
        // 300 two-byte characters are 600 bytes: counted as characters, cut between them.
        ShortenCase{"two-byte characters", Times("\xC3\xA9", 300),
                    Times("\xC3\xA9", 100) + kEllipsis + Times("\xC3\xA9", 99)},
        ShortenCase{"two hundred characters of more bytes stay whole", Times("\xE2\x82\xAC", 200),
                    Times("\xE2\x82\xAC", 200)},
        ShortenCase{"four-byte characters around the cut", Times("\xF0\x9F\x98\x80", 250),
                    Times("\xF0\x9F\x98\x80", 100) + kEllipsis + Times("\xF0\x9F\x98\x80", 99)},
        // Bytes that are not UTF-8 (a Linux file name in another encoding) are characters of their own.
        ShortenCase{"stray continuation bytes", std::string(300, '\x80'),
                    std::string(100, '\x80') + kEllipsis + std::string(99, '\x80')},
        ShortenCase{"a lead byte without its continuation", Times("\xC3" "a", 150),
                    Times("\xC3" "a", 50) + kEllipsis + "a" + Times("\xC3" "a", 49)}),
    test::ByName());

}  // namespace
}  // namespace vxt
