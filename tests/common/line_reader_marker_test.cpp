// The reader looks for a marker (a datasheet's page-footer identity) once a block of the decoded text rather than
// once a line: for every line it hands out it must tell where the marker first stands in it as a search of the
// line itself would, for blocks of any size, whatever a block's end cuts, in lines whose carriage returns are
// dropped, and for a marker set while reading.
#include "common/line_reader.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;
using test::BytesSource;

/// Each line with where the reader says the marker stands in it.
struct MarkedLine {
  u16 text;
  size_t markerAt;
  bool operator==(const MarkedLine&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MarkedLine& l) {
  return os << ToUtf8(l.text) << " @" << (l.markerAt == u16v::npos ? -1 : static_cast<long long>(l.markerAt));
}

/// The lines of bytes read in blocks of blockSize, the marker set before the line numbered setAt (1-based).
std::vector<MarkedLine> MarkedLines(const std::string& bytes, size_t blockSize, u16v marker, int setAt = 1) {
  auto source = std::make_unique<BytesSource>(bytes, blockSize);
  const TextFormat format = DetectTextFormat(*source);
  LineReader reader(std::move(source), format, Codepage::SystemDefault());
  std::vector<MarkedLine> out;
  u16v line;
  for (int n = 1;; ++n) {
    if (n == setAt) reader.SetMarker(marker);
    if (!reader.Next(line)) break;
    out.push_back({u16(line), n >= setAt ? reader.MarkerAt() : u16v::npos});
  }
  return out;
}

/// The same lines, the marker looked for in each.
std::vector<MarkedLine> SearchedLines(const std::string& bytes, u16v marker, int setAt = 1) {
  std::vector<MarkedLine> out = MarkedLines(bytes, bytes.size() + 1, u"", 1);
  for (size_t i = 0; i < out.size(); ++i)
    out[i].markerAt = static_cast<int>(i) + 1 >= setAt && !marker.empty() ? FindText(out[i].text, marker) : u16v::npos;
  return out;
}

struct MarkerCase {
  const char* name;
  std::string bytes;
  u16 marker;
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, TellsWhereTheMarkerStandsInEachLineForAnyBlocks) {
  const MarkerCase& c = GetParam();
  for (int setAt : {1, 3}) {
    const std::vector<MarkedLine> expected = SearchedLines(c.bytes, c.marker, setAt);
    ASSERT_GE(expected.size(), 3u);
    size_t found = 0;
    for (const MarkedLine& l : expected) found += l.markerAt != u16v::npos ? 1 : 0;
    ASSERT_GE(found, 1u) << "a case where the marker stands in no line would test nothing";
    for (size_t blockSize = 1; blockSize <= c.bytes.size() + 1; ++blockSize)
      ASSERT_EQ(MarkedLines(c.bytes, blockSize, c.marker, setAt), expected) << "blocks of " << blockSize << ", set at " << setAt;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTest,
    ::testing::Values(
        MarkerCase{"twice in a line, at a line's ends, cut by line ends",
                   "text\r\nDS39-page 4\r\nDS39-pag\r\nx DS39-page DS39-page\r\n-page\r\nDS39\r\n-page\nyy DS39-page",
                   u"DS39-page"},
        MarkerCase{"carriage returns inside lines", "a DS1\r-page\r\nDS1-page\r 2\r\nb\rDS1-page\nDS1-page",
                   u"DS1-page"},
        MarkerCase{"carriage return lines", "x\rDS7-page 1\rDS7-pa\rge\r  DS7-page", u"DS7-page"},
        MarkerCase{"utf-8", "\xC3\x84-page\r\nA-page\r\n\xE2\x80\x94 \xC3\x84-page 3\r\n\xC3\x84-page", u"\u00C4-page"},
        MarkerCase{"utf-16", std::string("\xFF\xFE" "a\0\n\0D\0-\0p\0\n\0x\0D\0-\0p\0\n\0D\0-\0p\0", 30), u"D-p"}),
    ByName());

TEST(MarkerTest, AnEmptyMarkerStandsNowhere) {
  for (const MarkedLine& l : MarkedLines("a\nb\n", 1, u"")) EXPECT_EQ(l.markerAt, u16v::npos) << ToUtf8(l.text);
}

}  // namespace
}  // namespace vxt
