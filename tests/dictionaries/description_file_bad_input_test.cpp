// Description files as users may leave them: cut off, empty, with NUL bytes, random bytes or a line of
// megabytes. Each is read without error, and the lookup stays right for the lines that are usable.
#include "dictionaries/default_descriptions.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vxt {
namespace {

using test::CrLf;
using test::ScratchDir;
using test::WriteFile;

struct BadFileCase {
  const char* name;
  std::string (*bytes)();  // made when the case runs, not for every test process that only lists the cases
  size_t rows;  // rows read; kAny: not checked
  u16 tmr2;     // the description of TMR2
};

std::string Random(size_t n) {
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

const std::string kNul("\0", 1);
constexpr size_t kAny = static_cast<size_t>(-1);

class BadDescriptionFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadDescriptionFileTest, ReadsTheUsableLines) {
  const BadFileCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "StandardSFR16.txt", c.bytes());
  DefaultDescriptions d;
  ASSERT_NO_THROW(d.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault()));
  if (c.rows != kAny) {
    EXPECT_EQ(d.rows().size(), c.rows);
  }
  EXPECT_EQ(d.Lookup(u"TMR2"), c.tmr2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescriptionFileTest,
    ::testing::Values(
        BadFileCase{"empty file", [] { return std::string(); }, 0, u""},
        BadFileCase{"no line feed after the last line", [] { return std::string("PR=Period \r\nTMR=Timer "); }, 2,
                    u"Timer 2"},
        BadFileCase{"cut in the middle of the key", [] { return std::string("TMR=Timer \r\nTM"); }, 1, u"Timer 2"},
        BadFileCase{"NUL bytes: part of key and description",
                    [] { return CrLf({"T" + kNul + "MR=Never", "TMR=Timer" + kNul + " ", kNul + kNul}); }, 2,
                    u16(u"Timer") + u'\0' + u" 2"},
        BadFileCase{"a key of eight megabytes",
                    [] { return CrLf({std::string(8'000'000, 'K') + "=Huge key", "TMR=Timer "}); }, 2, u"Timer 2"},
        BadFileCase{"a description of eight megabytes: 999 characters are taken",
                    [] { return CrLf({"TMR=" + std::string(8'000'000, 'd')}); }, 1, u16(999, u'd') + u"2"},
        BadFileCase{"random bytes, then one usable line",
                    [] { return Random(64 * 1024) + "\r\nTMR2=Second timer\r\n"; }, kAny, u"Second timer"}),
    test::ByName());

}  // namespace
}  // namespace vxt
