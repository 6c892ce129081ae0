// The indexed lookups give exactly the row a scan from row 1 gives: on tables built by random appends,
// overwrites (also of the register names of open rows) and resets, and on a whole generated device.
#include "core/generation.h"
#include "core/lookup_linear.h"
#include "dictionaries/sfr_defaults.h"
#include "support/test_support.h"

#ifdef VXT_HAVE_BENCH_INPUT
#include "bench/bench_input.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ScratchDir;
using test::WriteFile;

// Names that collide on purpose: numbered instances, their generic forms in both letter cases, names of
// the same length and first letter, blanks and names with blanks around them.
const std::vector<u16> kNames = {
    u"U1MODE", u"U2MODE", u"UxMODE", u"uxmode", u"UXMODE", u"UYMODE", u"UAMODE", u"U1STA",  u"UxSTA",
    u"SPI1CON1", u"SPIxCON1", u"SPI1CONx", u"SPIXCON1", u"SR",    u"sr",     u"SR ",    u" SR",  u"PORTA",
    u"PORTx", u"PORTB", u"ADC1BUF0", u"ADCXBUF0", u"ADC1BUFX", u"ADCYBUF0", u"N",    u"X",      u"x",
    u"IPC1", u"IPC10", u"IPCx", u"IPCxx", u"OPTION_REG", u"",   u" ",      u"\t",   u"CAN1CTRL", u"CANxCTRL",
};

// Queries: every name above plus placeholder patterns and names that are stored nowhere.
std::vector<u16> Queries() {
  std::vector<u16> q = kNames;
  for (const char16_t* extra : {u"UNMODE", u"nxMODE", u"xxxxxx", u"XXXXXX", u"Uymode", u"SPIxCONx", u"NNNNNNNN",
                                u"y", u"U1MODEL", u"u1mode", u"ZZZ", u"PORTY", u"nPORT", u"IPCn"})
    q.push_back(extra);
  return q;
}

class LookupIndexTest : public ::testing::Test {
 protected:
  LookupIndexTest() : g(std::make_unique<BnfGeneration>()) {}

  const u16& AnyName() { return kNames[Below(kNames.size())]; }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rnd); }

  // Every lookup, indexed and scanned, for every query; the row must be the same.
  void ExpectSameRows(const std::string& step) {
    ASSERT_FALSE(g->linearLookups);
    for (const u16& q : Queries()) {
      const std::string what = step + ", query '" + ToUtf8(q) + "'";
      ASSERT_EQ(g->FindRegister(q), FindRegisterLinear(g->aSFRNames, g->iSFRNames, q)) << what;
      ASSERT_EQ(g->FindRegisterInBit(q), FindRegisterInBitLinear(g->aBITNames, g->iBITNames, q)) << what;
      ASSERT_EQ(g->FindRegisterLike(q), FindRegisterLikeLinear(g->aSFRNames, g->iSFRNames, q)) << what;
      ASSERT_EQ(g->FindGenericRegisterInBit(q), FindGenericRegisterInBitLinear(g->aBITNames, g->iBITNames, q))
          << what;
    }
    for (int from : {1, 2, g->iBITNames / 2, g->iBITNames - 1, g->iBITNames, g->iBITNames + 3})
      ASSERT_EQ(g->aBITNames.NextEmptyRow(cBITName, from), NextOpenBitRowLinear(g->aBITNames, from))
          << step << ", open row from " << from;
  }

  std::mt19937 rnd{20240611};
  std::unique_ptr<BnfGeneration> g;
};

TEST_F(LookupIndexTest, SameRowsAsTheScanThroughAppendsOverwritesAndResets) {
  int checks = 0, overwrittenOpenRows = 0;
  for (int round = 0; round < 6; ++round) {
    for (int step = 0; step < 400; ++step) {
      switch (Below(10)) {
        case 0:
        case 1:  // a register of the include file, or a generic row of the scan, at the counter
          g->aSFRNames.Set(g->iSFRNames++, cSFRName, AnyName());
          break;
        case 2:  // an SFR name overwritten in place (also emptied)
          if (g->iSFRNames > 1) g->aSFRNames.Set(1 + static_cast<int>(Below(g->iSFRNames - 1)), cSFRName, AnyName());
          break;
        case 3:
        case 4: {  // a group opened at the counter
          g->aBITNames.Set(g->iBITNames++, cBITRegName, AnyName());
          break;
        }
        case 5:
        case 6: {  // a bit stored in a group: the first open row from the group row on takes it
          if (g->iBITNames == 1) break;
          const int from = 1 + static_cast<int>(Below(g->iBITNames - 1));
          const u16 reg = g->aBITNames.Cell(from, cBITRegName);
          const int target = g->aBITNames.NextEmptyRow(cBITName, from);
          if (target < g->iBITNames && g->aBITNames.Cell(target, cBITRegName) != reg) ++overwrittenOpenRows;
          g->UpdateBitDesc(reg, u"B" + IntToText(step), IntToText(step % 16), u"desc", from);
          break;
        }
        case 7: {  // the register name of an open row replaced, as UpdateBitDesc does for a revisited register
          if (g->iBITNames == 1) break;
          const int row = g->aBITNames.NextEmptyRow(cBITName, 1 + static_cast<int>(Below(g->iBITNames - 1)));
          if (row < g->iBITNames) {
            g->aBITNames.Set(row, cBITRegName, AnyName());
            ++overwrittenOpenRows;
          }
          break;
        }
        case 8:  // a name written past the counter: no scan reaches it, nor may the index
          g->aSFRNames.Set(g->iSFRNames + 1 + static_cast<int>(Below(3)), cSFRName, AnyName());
          g->aBITNames.Set(g->iBITNames + 1 + static_cast<int>(Below(3)), cBITRegName, AnyName());
          break;
        case 9:  // a bit name emptied again: the row is open once more
          if (g->iBITNames > 1) g->aBITNames.Set(1 + static_cast<int>(Below(g->iBITNames - 1)), cBITName, u"");
          break;
      }
      if (step % 20 == 0) {
        ExpectSameRows("round " + std::to_string(round) + " step " + std::to_string(step));
        ++checks;
      }
    }
    ExpectSameRows("round " + std::to_string(round) + " end");
    if (round % 2 == 1) {
      g->ResetTables();
      ExpectSameRows("after reset " + std::to_string(round));
    }
  }
  EXPECT_GT(checks, 100);
  EXPECT_GT(overwrittenOpenRows, 50);  // the case the indexes must follow
}

TEST_F(LookupIndexTest, FirstRowWinsAndRowsPastTheCounterAreNotFound) {
  for (const char16_t* n : {u"U2MODE", u"U1MODE", u"U1MODE"}) g->aSFRNames.Set(g->iSFRNames++, cSFRName, n);
  g->aSFRNames.Set(10, cSFRName, u"LATE");
  EXPECT_EQ(g->FindRegister(u"U1MODE"), 2);
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), 1);
  EXPECT_EQ(g->FindRegister(u"LATE"), -1);
  EXPECT_EQ(g->FindRegisterLike(u""), 4);  // the empty row at the counter
  g->iSFRNames = 11;
  EXPECT_EQ(g->FindRegister(u"LATE"), 10);
  g->aSFRNames.Set(2, cSFRName, u"OTHER");  // overwritten: the next row with the name wins
  EXPECT_EQ(g->FindRegister(u"U1MODE"), 3);
  g->aSFRNames.Set(1, cSFRName, u"");
  EXPECT_EQ(g->FindRegisterLike(u""), 1);
  EXPECT_EQ(g->FindRegisterLike(u"UxMODE"), 3);
}

TEST_F(LookupIndexTest, RevisitedRegisterTakesTheOpenRowsOfLaterGroupsInBothModes) {
  // U1MODE's group, then U2MODE's; then U1MODE again: its bits go into its own open row, then into
  // U2MODE's open row, whose register name changes, and the lookups must see that.
  for (bool linear : {false, true}) {
    auto gen = std::make_unique<BnfGeneration>();
    gen->linearLookups = linear;
    int u1 = gen->iBITNames++;
    gen->aBITNames.Set(u1, cBITRegName, u"U1MODE");
    gen->UpdateBitDesc(u"U1MODE", u"A", u"15", u"a", u1);
    int u2 = gen->iBITNames++;
    gen->aBITNames.Set(u2, cBITRegName, u"U2MODE");
    gen->UpdateBitDesc(u"U2MODE", u"B", u"15", u"b", u2);
    ASSERT_EQ(gen->FindRegisterInBit(u"U2MODE"), 3);
    gen->UpdateBitDesc(u"U1MODE", u"C", u"7", u"c", u1);  // its own open row (row 2)
    gen->UpdateBitDesc(u"U1MODE", u"D", u"6", u"d", u1);  // U2MODE's open row (row 4)
    EXPECT_EQ(gen->aBITNames.Cell(4, cBITRegName), u"U1MODE") << linear;
    EXPECT_EQ(gen->aBITNames.Cell(4, cBITBitNum), u"06") << linear;
    EXPECT_EQ(gen->FindRegisterInBit(u"U2MODE"), 3) << linear;
    EXPECT_EQ(gen->FindRegisterInBit(u"U1MODE"), 1) << linear;
    EXPECT_EQ(gen->iBITNames, 7) << linear;
  }
}

// ------------------------------------------------------------------ default descriptions

TEST(DefaultLookupIndexTest, SameDescriptionAsTheScanOfTheTable) {
  ScratchDir dir;
  std::mt19937 rnd(77);
  const std::vector<std::string> parts = {"T", "TM", "TMR", "TMR1", "PR", "P", "PORT", "U", "UxM", "ADC1BUF",
                                          "A", "AD", "IPC", "IPC1", " TMR", "TMR ", "L", "H"};
  std::vector<std::string> lines = {"; comment", "", "=none", "EMPTY=  "};
  for (int i = 0; i < 300; ++i) {
    const std::string key = parts[rnd() % parts.size()] + (rnd() % 3 == 0 ? parts[rnd() % parts.size()] : "");
    lines.push_back(key + "=Desc " + std::to_string(i) + (rnd() % 2 ? " " : ""));
  }
  WriteFile(dir / "StandardSFR16.txt", test::CrLf(lines));
  WriteFile(dir / "PrivateSFR16.txt", test::CrLf({"TMR=private timer ", "ZZ=private only"}));
  SfrDefaults d;
  d.ReadSFRFiles(true, dir.Folder(), dir.Folder());
  d.ReadSFRFiles(false, dir.Folder(), dir.Folder());
  ASSERT_GT(d.iSFRMaxDef(), 250);

  std::vector<u16> names = {u"", u" ", u"TMR", u"TMR1", u"TMR12", u"TMR3HLD", u" TMR2 ", u"PR1L", u"PR1U", u"ZZTOP",
                            u"L", u"UxMODE", u"ADC1BUFF", u"IPC10", u"tmr1", u"Q"};
  for (int i = 0; i < 500; ++i) {
    std::string n = parts[rnd() % parts.size()] + parts[rnd() % parts.size()];
    if (rnd() % 2) n += std::to_string(rnd() % 20);
    if (rnd() % 4 == 0) n += "LHU"[rnd() % 3];
    names.push_back(FromUtf8(n));
  }
  int found = 0;
  for (const u16& n : names) {
    const u16 expected = GetDefaultSFRLinear(d.aSFRDefaults(), n);
    EXPECT_EQ(d.GetDefaultSFR(n), expected) << "name '" << ToUtf8(n) << "'";
    found += expected.empty() ? 0 : 1;
  }
  EXPECT_GT(found, 100);
  d.linearLookups = true;
  EXPECT_EQ(d.GetDefaultSFR(u"TMR3HLD"), GetDefaultSFRLinear(d.aSFRDefaults(), u"TMR3HLD"));
}

// ------------------------------------------------------------------ a whole generated device

#ifdef VXT_HAVE_BENCH_INPUT
TEST(GeneratedDeviceTest, BitNameFileIsTheSameWithIndexedAndWithScannedLookups) {
  ScratchDir dir;
  bench::InputOptions o;
  o.registers = 500;
  const bench::InputSet in = bench::GenerateInputSet(dir.path(), o);
  const std::vector<u16> indexed = bench::GenerateBnf(in, false, dir / "indexed.bnf");
  const std::vector<u16> scanned = bench::GenerateBnf(in, true, dir / "scanned.bnf");
  ASSERT_GT(indexed.size(), 2000u);
  EXPECT_EQ(indexed, scanned);
  EXPECT_EQ(test::ReadFile(dir / "indexed.bnf"), test::ReadFile(dir / "scanned.bnf"));

  // The set holds the cases the lookups differ on: generic families, defaults, revisited registers.
  auto has = [&](const char16_t* text) {
    for (const u16& l : indexed)
      if (l.find(text) != u16::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(u"(page "));                     // described under its own name
  EXPECT_TRUE(has(u" x "));                         // described through its generic family (SPIxCON1 ...)
  EXPECT_TRUE(has(u"PORTA=\"Port register A\""));  // a default description
}

TEST(GeneratedDeviceTest, RealDeviceGivesTheSameFileWithIndexedAndWithScannedLookups) {
  const std::filesystem::path real = VXT_SHARED_REAL;
  if (!std::filesystem::exists(real / "P24FJ64GA002.PPI")) GTEST_SKIP() << "no real device at " << real;
  bench::InputSet in;
  in.device = "24FJ64GA002";
  in.includeDir = real;
  in.includeFile = real / "P24FJ64GA002.PPI";
  in.datasheet = real / "PIC24FJ64GA002-datasheet.txt";
  in.standardFile = std::filesystem::path(VXT_SOURCE_DIR) / "dictionaries" / "StandardSFR16.txt";
  const std::vector<u16> indexed = bench::GenerateBnf(in, false);
  ASSERT_GT(indexed.size(), 500u);
  EXPECT_EQ(indexed, bench::GenerateBnf(in, true));
}
#endif

}  // namespace
}  // namespace vxt
