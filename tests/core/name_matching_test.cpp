// Matching datasheet names with placeholder letters to numbered registers, and numbered registers to the bit
// group of their generic family.
#include "core/bit_table.h"
#include "core/register_table.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;

// The lookup from a placeholder name to a stored row is tabled here and, further down, its
// counterpart from a numbered register to a generic group. A case's rows go into an empty
// RegisterTable in their order, so expected is an index into rows, and nullopt says that no row
// may fit.
struct LikeCase {
  const char* name;
  std::vector<u16> rows;
  const char16_t* datasheetName;
  std::optional<size_t> expected;
};

class FindLikeTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(FindLikeTest, Row) {
  RegisterTable t;
  // The rows share one second value, so nothing but the name can tell them apart.
  for (const u16& n : GetParam().rows) t.Append(n, u"0000");
  EXPECT_EQ(t.FindLike(GetParam().datasheetName), GetParam().expected);
}

// A placeholder stands for one character of any kind or for two digits, and both readings must be
// tried. Ux2A fits U12A when x takes 1; taking 12 would leave A against 2A. For ICxCONy, IC1CON is
// too short, IC12CON has nothing left for y once x took 12, and ICACONB fits with A and B, hence
// row 2. N, X and Y count in either case, i and m in lower case alone. Codes are compared whole:
// U+0158 ends in the byte 58 of X and must still not pass for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindLikeTest,
    ::testing::Values(
        LikeCase{"first fitting name", {u"SR", u"U1MODE", u"U2MODE"}, u"UxMODE", 1},
        LikeCase{"lower row wins", {u"U2MODE", u"U1MODE"}, u"UxMODE", 0},
        LikeCase{"any character under a placeholder", {u"UAMODE"}, u"UxMODE", 0},
        LikeCase{"other length", {u"U1MODEL", u"UMODE"}, u"UxMODE", std::nullopt},
        LikeCase{"digits are no placeholders", {u"ADC2BUF0", u"ADC1BUF1", u"ADC1BUF00"}, u"ADC1BUF0", std::nullopt},
        LikeCase{"exact name", {u"ADC1BUF0"}, u"ADC1BUF0", 0},
        LikeCase{"case counts outside placeholders", {u"UMODE"}, u"umode", std::nullopt},
        LikeCase{"all six placeholders", {u"ABCDEF"}, u"NXYnxy", 0},
        LikeCase{"placeholder in the stored name only", {u"UxMODE"}, u"U1MODE", std::nullopt},
        LikeCase{"two placeholders", {u"IC1CON", u"IC12CON", u"ICACONB"}, u"ICxCONy", 2},
        LikeCase{"n placeholder", {u"CNEN1", u"CNEN2"}, u"CNENn", 0},
        LikeCase{"OPTION matches any OPTIO and one more", {u"OPTIOZ"}, u"OPTION", 0},
        LikeCase{"other letters are no placeholders", {u"U1MODE"}, u"UzMODE", std::nullopt},
        LikeCase{"code above 255 with the low byte of X", {u"U1MODE"}, u"U\u0158MODE", std::nullopt},
        LikeCase{"fullwidth X", {u"U1MODE"}, u"U\uFF38MODE", std::nullopt},
        LikeCase{"Cyrillic Ha", {u"U1MODE"}, u"U\u0425MODE", std::nullopt},
        LikeCase{"placeholder matches a blank", {u"U MODE"}, u"UxMODE", 0},
        LikeCase{"empty name", {u"A", u""}, u"", std::nullopt},
        LikeCase{"empty table", {}, u"UxMODE", std::nullopt},
        // Reference-manual sections write i and m as well, and a placeholder may stand for a two-digit number.
        LikeCase{"i placeholder", {u"C1CTRL1", u"C2CTRL1"}, u"CiCTRL1", 0},
        LikeCase{"i and m placeholders", {u"C1TR01CON"}, u"CiTRmnCON", 0},
        LikeCase{"placeholder for two digits", {u"SR", u"U1EP15"}, u"U1EPn", 1},
        LikeCase{"two digits inside the name", {u"C1RXF12SID"}, u"CiRXFnSID", 0},
        LikeCase{"two-digit placeholder: no longer name", {u"U1EP150", u"U1EP1A"}, u"U1EPn", std::nullopt},
        LikeCase{"two-digit placeholder: no shorter name", {u"U1EP"}, u"U1EPn", std::nullopt},
        LikeCase{"two characters under a placeholder are digits", {u"U1EPAB"}, u"U1EPn", std::nullopt},
        LikeCase{"first row that fits, of any length", {u"U1EP12", u"U1EP1"}, u"U1EPn", 0},
        LikeCase{"first row that fits, the shorter", {u"U1EP1", u"U1EP12"}, u"U1EPn", 0},
        LikeCase{"port letter", {u"ANSELA", u"ANSELB"}, u"ANSELy", 0},
        LikeCase{"upper-case I and M are no placeholders", {u"C1CTRL1", u"CATR01CON"}, u"CICTRL1", std::nullopt},
        LikeCase{"two digits under each of two placeholders", {u"IC12CON34"}, u"ICxCONy", 0},
        LikeCase{"placeholders in a row share the digits", {u"IC123"}, u"ICxx", 0},
        LikeCase{"one character where two digits leave the rest unmatched", {u"U12A"}, u"Ux2A", 0}),
    ByName());

TEST(FindLikeTest, GenericRowsAppendedByTheScanAreSearchedToo) {
  RegisterTable t;
  t.Append(u"SR", u"0042");
  t.AppendGeneric(u"UAMODE", u"d", u"1");
  // SR is row 0 and the row from AppendGeneric follows it, so the answer is 1, with x standing for
  // the A of UAMODE.
  EXPECT_EQ(t.FindLike(u"UxMODE"), 1u);
}

// The opposite direction to LikeCase: here the stored names are the generic ones and reg is the
// numbered register. The expected value is a row of the BitTable, which equals the position in
// groups because each opened group takes a row.
struct GenericCase {
  const char* name;
  std::vector<u16> groups;
  const char16_t* reg;
  std::optional<size_t> expected;
};

class FindGenericGroupTest : public ::testing::TestWithParam<GenericCase> {};

TEST_P(FindGenericGroupTest, GroupRow) {
  BitTable t;
  // Opening a name again adds another row rather than returning to the old one. In the first case
  // the two SR rows therefore push UXMODE to rows 2 and 3, and the lower of these is the answer.
  for (const u16& n : GetParam().groups) t.OpenGroup(n);
  EXPECT_EQ(t.FindGenericGroup(GetParam().reg), GetParam().expected);
}

// Two passes are pinned down. The first replaces one digit at a time by X, then Y, and looks for
// that name without regard to a-z case: ADC1BUF0 gives ADCXBUF0, ADCYBUF0, ADC1BUFX, ADC1BUFY, so
// ADCYBUF0 in row 2 beats ADC1BUFX in row 1. When these fail, the second pass walks the table in
// order and takes the first group that fits as a pattern: U1EP12 has no group such as U1EPX2, but
// the n of U1EPn takes 12. CXCTRL1 in row 1 thus wins over CiCTRL1 in row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindGenericGroupTest,
    ::testing::Values(
        GenericCase{"X form", {u"SR", u"SR", u"UXMODE", u"UXMODE"}, u"U1MODE", 2},
        GenericCase{"Y form", {u"UYMODE"}, u"U1MODE", 0},
        GenericCase{"X tried before Y", {u"UYMODE", u"UYMODE", u"UXMODE"}, u"U1MODE", 2},
        GenericCase{"lower-case x as the datasheet writes it", {u"CTL", u"UxMODE"}, u"U1MODE", 1},
        GenericCase{"lower-case y", {u"UyMODE"}, u"U2MODE", 0},
        GenericCase{"lower-case register name", {u"UxMODE"}, u"u1mode", 0},
        GenericCase{"first of the groups equal but for case", {u"UXMODE", u"uxmode"}, u"U1MODE", 0},
        GenericCase{"positions in order, X then Y each", {u"ADC1BUFY", u"ADC1BUFX", u"ADCYBUF0"}, u"ADC1BUF0", 2},
        GenericCase{"second position", {u"ADC1BUFY", u"ADC1BUFX"}, u"ADC1BUF0", 1},
        GenericCase{"last candidate", {u"ADC1BUFY"}, u"ADC1BUF0", 0},
        GenericCase{"one digit at a time", {u"UXXMODE"}, u"U12MODE", std::nullopt},
        GenericCase{"first digit", {u"UX2MODE"}, u"U12MODE", 0},
        GenericCase{"second digit", {u"U1XMODE"}, u"U12MODE", 0},
        GenericCase{"no digit", {u"UXMODE", u"UMODE"}, u"UMODE", std::nullopt},
        GenericCase{"exact name is not generic", {u"U1MODE"}, u"U1MODE", std::nullopt},
        GenericCase{"only a to z upper-cased", {u"\u00DCXMODE"}, u"\u00FC1MODE", std::nullopt},
        GenericCase{"accented letter kept", {u"\u00FCXMODE"}, u"\u00FC1MODE", 0},
        GenericCase{"dotless i is not upper-cased", {u"UXMODEI"}, u"u1mode\u0131", std::nullopt},
        GenericCase{"long s is not upper-cased", {u"SXMODE"}, u"\u017F1MODE", std::nullopt},
        GenericCase{"empty name", {u"", u"X"}, u"", std::nullopt},
        GenericCase{"empty table", {}, u"U1MODE", std::nullopt},
        // Failing X and Y, the first group whose name fits the register's as a pattern of lower-case placeholders.
        GenericCase{"two-digit instance", {u"SR", u"U1EPn"}, u"U1EP12", 1},
        GenericCase{"one-digit instance", {u"U1EPn"}, u"U1EP3", 0},
        GenericCase{"i placeholder", {u"CiCTRL1"}, u"C2CTRL1", 0},
        GenericCase{"two placeholders", {u"CiRXFnSID"}, u"C1RXF12SID", 0},
        GenericCase{"i and m placeholders", {u"CiTRmnCON"}, u"C1TR01CON", 0},
        GenericCase{"port letter", {u"ANSELy"}, u"ANSELB", 0},
        GenericCase{"X and Y first", {u"CiCTRL1", u"CXCTRL1"}, u"C2CTRL1", 1},
        GenericCase{"first fitting group in table order", {u"UxEPn", u"U1EPn"}, u"U1EP3", 0},
        GenericCase{"other letters compared without case", {u"cictrl1"}, u"C2CTRL1", 0},
        GenericCase{"upper-case N is no placeholder", {u"U1EPN"}, u"U1EP12", std::nullopt},
        GenericCase{"upper-case X is no placeholder of the pattern", {u"UXEPn"}, u"U1EP12", std::nullopt},
        GenericCase{"two-digit placeholder: no longer name", {u"U1EPn"}, u"U1EP123", std::nullopt},
        GenericCase{"two-digit placeholder: digits only", {u"U1EPn"}, u"U1EPAB", std::nullopt},
        GenericCase{"two-digit placeholder: no shorter name", {u"U1EPn"}, u"U1EP", std::nullopt},
        GenericCase{"a register's own group is no family of it", {u"PORTx"}, u"PORTx", std::nullopt}),
    ByName());

// Rows are written in place: a bit stored into another group's open row changes that row's register name, and
// the generic lookup must see the table as it is now.
TEST(FindGenericGroupTest, FollowsRegisterNamesWrittenAgain) {
  BitTable t;
  const size_t ctl = *t.OpenGroup(u"CTL");
  t.Store(u"CTL", u"EN", u"0", u"Enable", ctl);
  const size_t generic = *t.OpenGroup(u"UXMODE");
  // Asking once before the rows change matters: an answer remembered from this call would show up
  // as a wrong hit in the same lookup after the two stores.
  ASSERT_EQ(t.FindGenericGroup(u"U1MODE"), generic);
  t.Store(u"CTL", u"MD", u"1", u"Mode", ctl);  // CTL's own open row
  t.Store(u"CTL", u"RS", u"2", u"Reset", ctl);  // UXMODE's only row, now CTL's
  EXPECT_FALSE(t.FindGenericGroup(u"U1MODE"));
  // The exact lookup misses as well, which shows that the name has left the table and not merely
  // the generic search.
  EXPECT_FALSE(t.FindGroup(u"UXMODE"));
  t.OpenGroup(u"uxmode");
  // The new group is the last row, hence size() - 1, and it is reached although its name is in
  // lower case, since U1MODE's candidate UXMODE is compared without case.
  EXPECT_EQ(t.FindGenericGroup(u"U1MODE"), t.size() - 1);
}

TEST(NameMatchingTest, LookupsDoNotChangeTheTables) {
  RegisterTable registers;
  registers.Append(u"U1MODE", u"0220");
  BitTable bits;
  bits.OpenGroup(u"UxMODE");
  // The results are dropped on purpose; what counts is the state of the tables afterwards.
  registers.FindLike(u"UxMODE");
  bits.FindGenericGroup(u"U1MODE");
  EXPECT_EQ(registers.size(), 1u);
  EXPECT_EQ(registers[0].name, u"U1MODE");
  EXPECT_EQ(bits.size(), 1u);
  // The spelling is checked along with the size: the search compares names without case, and the
  // upper-cased form must not find its way back into the row.
  EXPECT_EQ(bits[0].registerName, u"UxMODE");
}

}  // namespace
}  // namespace vxt
