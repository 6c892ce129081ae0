// Matching datasheet names with placeholder letters to numbered registers, and
// numbered registers to the bit group of their generic family.
#include "core/generation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vxt {
namespace {

struct LikeCase {
  const char* name;
  std::vector<u16> sfrRows;
  const char16_t* datasheetName;
  int expected;
};

class FindRegisterLikeTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(FindRegisterLikeTest, Row) {
  for (bool linear : {false, true}) {
    auto g = std::make_unique<BnfGeneration>();
    g->linearLookups = linear;
    for (const u16& n : GetParam().sfrRows) {
      g->aSFRNames.Set(g->iSFRNames, cSFRName, n);
      ++g->iSFRNames;
    }
    EXPECT_EQ(g->FindRegisterLike(GetParam().datasheetName), GetParam().expected)
        << GetParam().name << (linear ? " (linear)" : " (indexed)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindRegisterLikeTest,
    ::testing::Values(
        LikeCase{"first fitting name", {u"SR", u"U1MODE", u"U2MODE"}, u"UxMODE", 2},
        LikeCase{"lower row wins", {u"U2MODE", u"U1MODE"}, u"UxMODE", 1},
        LikeCase{"any character under a placeholder", {u"UAMODE"}, u"UxMODE", 1},
        LikeCase{"other length", {u"U1MODEL", u"UMODE"}, u"UxMODE", -1},
        LikeCase{"digits are no placeholders", {u"ADC2BUF0", u"ADC1BUF1", u"ADC1BUF00"}, u"ADC1BUF0", -1},
        LikeCase{"exact name", {u"ADC1BUF0"}, u"ADC1BUF0", 1},
        LikeCase{"case counts outside placeholders", {u"UMODE"}, u"umode", -1},
        LikeCase{"all six placeholders", {u"ABCDEF"}, u"NXYnxy", 1},
        LikeCase{"placeholder in the stored name only", {u"UxMODE"}, u"U1MODE", -1},
        LikeCase{"two placeholders", {u"IC1CON", u"IC12CON", u"ICACONB"}, u"ICxCONy", 3},
        LikeCase{"n placeholder", {u"CNEN1", u"CNEN2"}, u"CNENn", 1},
        LikeCase{"OPTION matches any OPTIO+1", {u"OPTIOZ"}, u"OPTION", 1},
        LikeCase{"not a placeholder: other letters", {u"U1MODE"}, u"UzMODE", -1},
        LikeCase{"code above 255 with low byte of X", {u"U1MODE"}, u"U\u0158MODE", -1},
        LikeCase{"fullwidth X", {u"U1MODE"}, u"U\uFF38MODE", -1},
        LikeCase{"Cyrillic Ha", {u"U1MODE"}, u"U\u0425MODE", -1},
        LikeCase{"empty name finds the row at the counter", {u"A", u"B"}, u"", 3},
        LikeCase{"empty name finds an empty stored name", {u"A", u"", u"B"}, u"", 2},
        LikeCase{"empty table", {}, u"UxMODE", -1}));

struct GenericCase {
  const char* name;
  std::vector<u16> bitRows;
  const char16_t* reg;
  int expected;
};

class FindGenericTest : public ::testing::TestWithParam<GenericCase> {};

TEST_P(FindGenericTest, GroupRow) {
  for (bool linear : {false, true}) {
    auto g = std::make_unique<BnfGeneration>();
    g->linearLookups = linear;
    for (const u16& n : GetParam().bitRows) {
      g->aBITNames.Set(g->iBITNames, cBITRegName, n);
      ++g->iBITNames;
    }
    EXPECT_EQ(g->FindGenericRegisterInBit(GetParam().reg), GetParam().expected)
        << GetParam().name << (linear ? " (linear)" : " (indexed)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindGenericTest,
    ::testing::Values(
        GenericCase{"X form", {u"SR", u"SR", u"UXMODE", u"UXMODE"}, u"U1MODE", 3},
        GenericCase{"Y form", {u"UYMODE"}, u"U1MODE", 1},
        GenericCase{"X tried before Y", {u"UYMODE", u"UYMODE", u"UXMODE"}, u"U1MODE", 3},
        GenericCase{"lower-case x as the datasheet writes it", {u"CTL", u"UxMODE"}, u"U1MODE", 2},
        GenericCase{"lower-case y", {u"UyMODE"}, u"U2MODE", 1},
        GenericCase{"lower-case register name", {u"UxMODE"}, u"u1mode", 1},
        GenericCase{"positions in order, X then Y each",
                    {u"ADC1BUFY", u"ADC1BUFX", u"ADCYBUF0"}, u"ADC1BUF0", 3},
        GenericCase{"second position", {u"ADC1BUFY", u"ADC1BUFX"}, u"ADC1BUF0", 2},
        GenericCase{"last candidate", {u"ADC1BUFY"}, u"ADC1BUF0", 1},
        GenericCase{"one digit at a time", {u"UXXMODE"}, u"U12MODE", -1},
        GenericCase{"first digit", {u"UX2MODE"}, u"U12MODE", 1},
        GenericCase{"second digit", {u"U1XMODE"}, u"U12MODE", 1},
        GenericCase{"no digit", {u"UXMODE", u"UMODE"}, u"UMODE", -1},
        GenericCase{"exact name is not generic", {u"U1MODE"}, u"U1MODE", -1},
        GenericCase{"only a to z upper-cased", {u"\u00DCXMODE"}, u"\u00FC1MODE", -1},
        GenericCase{"accented letter kept", {u"\u00FCXMODE"}, u"\u00FC1MODE", 1},
        GenericCase{"dotless i is not upper-cased", {u"UXMODEI"}, u"u1mode\u0131", -1},
        GenericCase{"long s is not upper-cased", {u"SXMODE"}, u"\u017F1MODE", -1},
        GenericCase{"empty name", {u"", u"X"}, u"", -1},
        GenericCase{"empty table", {}, u"U1MODE", -1}));

TEST(FindGenericTest, SearchReachesTheRowAtTheCounter) {
  auto g = std::make_unique<BnfGeneration>();
  g->aBITNames.Set(1, cBITRegName, u"SR");
  g->aBITNames.Set(2, cBITRegName, u"UXMODE");  // at the counter, which stands at 2: still searched
  g->iBITNames = 2;
  EXPECT_EQ(g->FindGenericRegisterInBit(u"U1MODE"), 2);
}

TEST(FindGenericTest, RowsPastTheCounterAreNotSearched) {
  auto g = std::make_unique<BnfGeneration>();
  g->aBITNames.Set(1, cBITRegName, u"SR");
  g->aBITNames.Set(3, cBITRegName, u"UXMODE");
  g->iBITNames = 2;
  EXPECT_EQ(g->FindGenericRegisterInBit(u"U1MODE"), -1);
}

TEST(FindRegisterLikeTest, SearchReachesTheRowAtTheCounter) {
  auto g = std::make_unique<BnfGeneration>();
  g->aSFRNames.Set(1, cSFRName, u"SR");
  g->aSFRNames.Set(2, cSFRName, u"U1MODE");
  g->iSFRNames = 2;
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), 2);
}

TEST(FindRegisterLikeTest, RowsPastTheCounterAreNotSearched) {
  auto g = std::make_unique<BnfGeneration>();
  g->aSFRNames.Set(1, cSFRName, u"SR");
  g->aSFRNames.Set(3, cSFRName, u"U1MODE");
  g->iSFRNames = 2;
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), -1);
}

// Rows are written in place (a bit row's register name is replaced when another register
// takes an open row); every lookup must see the table as it is now.
TEST(LookupAfterOverwriteTest, SfrNameWrittenAgain) {
  auto g = std::make_unique<BnfGeneration>();
  g->aSFRNames.Set(1, cSFRName, u"SR");
  g->aSFRNames.Set(2, cSFRName, u"U1MODE");
  g->iSFRNames = 3;
  ASSERT_EQ(g->FindRegister(u"U1MODE"), 2);
  ASSERT_EQ(g->FindRegisterLike(u"UxMODE"), 2);
  g->aSFRNames.Set(2, cSFRName, u"CORCON");
  EXPECT_EQ(g->FindRegister(u"U1MODE"), -1);
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), -1);
  EXPECT_EQ(g->FindRegister(u"CORCON"), 2);
  g->aSFRNames.Set(1, cSFRName, u"U2MODE");
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), 1);
}

TEST(LookupAfterOverwriteTest, BitRegisterNameWrittenAgain) {
  auto g = std::make_unique<BnfGeneration>();
  g->aBITNames.Set(1, cBITRegName, u"CTL");
  g->aBITNames.Set(2, cBITRegName, u"UXMODE");
  g->iBITNames = 3;
  ASSERT_EQ(g->FindRegisterInBit(u"UXMODE"), 2);
  ASSERT_EQ(g->FindGenericRegisterInBit(u"U1MODE"), 2);
  g->aBITNames.Set(2, cBITRegName, u"CTL");
  EXPECT_EQ(g->FindRegisterInBit(u"UXMODE"), -1);
  EXPECT_EQ(g->FindGenericRegisterInBit(u"U1MODE"), -1);
  EXPECT_EQ(g->FindRegisterInBit(u"CTL"), 1);
}

TEST(FindRegisterLikeTest, TablesAreNotChanged) {
  auto g = std::make_unique<BnfGeneration>();
  g->aSFRNames.Set(1, cSFRName, u"U1MODE");
  g->iSFRNames = 2;
  g->aBITNames.Set(1, cBITRegName, u"UxMODE");
  g->iBITNames = 2;
  g->FindRegisterLike(u"UxMODE");
  g->FindGenericRegisterInBit(u"U1MODE");
  EXPECT_EQ(g->iSFRNames, 2);
  EXPECT_EQ(g->iBITNames, 2);
  EXPECT_EQ(g->aSFRNames.Cell(1, cSFRName), u"U1MODE");
  EXPECT_EQ(g->aBITNames.Cell(1, cBITRegName), u"UxMODE");
}

}  // namespace
}  // namespace vxt
