// A device with an include file and a converted datasheet in a scratch folder, for the scanner tests.
#pragma once

#include "core/generation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vxt::test {

/// One row of the bit table.
struct BitRow {
  u16 reg, name, num, desc;
  bool operator==(const BitRow& o) const {
    return reg == o.reg && name == o.name && num == o.num && desc == o.desc;
  }
};

inline std::ostream& operator<<(std::ostream& os, const BitRow& r) {
  return os << "{" << ToUtf8(r.reg) << " | " << ToUtf8(r.name) << " | " << ToUtf8(r.num) << " | "
            << ToUtf8(r.desc) << "}";
}

/// Converted datasheet lines (UTF-8 source text, or bytes of the code page) joined with CR LF.
inline std::string Datasheet(const std::vector<std::string>& lines) { return CrLf(lines); }

class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<BnfGeneration>();
    g->sINCPath = dir.Folder();
  }

  /// Writes P<device>.PPI with the registers at addresses 0x0100, 0x0102, ... and reads it.
  void Registers(const std::vector<std::string>& names, const std::string& device = "24FJ64GB004",
                 const std::u16string& passedAs = u"") {
    std::string s = "[REGSTART]\r\n";
    int addr = 0x100;
    for (const auto& n : names) {
      char a[16];
      std::snprintf(a, sizeof a, "%04X", addr);
      s += n + " EQU 0X" + a + "\r\n";
      addr += 2;
    }
    s += "[REGEND]\r\n";
    WriteFile(dir / ("P" + device + ".PPI"), s);
    ASSERT_TRUE(g->GetThePPI(passedAs.empty() ? FromUtf8(device) : passedAs));
  }

  /// Writes the datasheet bytes and scans them.
  void ScanBytes(const std::string& bytes, const std::string& file = "datasheet.txt") {
    WriteFile(dir / file, bytes);
    g->fConvPDF = FromUtf8((dir / file).string());
    g->ReadThePDF();
  }

  void Scan(const std::vector<std::string>& lines) { ScanBytes(Datasheet(lines)); }

  u16 Desc(const char16_t* reg) const { return Cell(reg, cSFRDesc); }
  u16 Page(const char16_t* reg) const { return Cell(reg, cSFRPage); }
  u16 Cell(const char16_t* reg, int col) const {
    int r = g->FindRegister(reg);
    return r < 1 ? u"<no row>" : g->aSFRNames.Cell(r, col);
  }

  /// Rows from..iBITNames-1 of the bit table.
  std::vector<BitRow> BitRows(int from = 1) const {
    std::vector<BitRow> out;
    for (int r = from; r < g->iBITNames; ++r)
      out.push_back({g->aBITNames.Cell(r, cBITRegName), g->aBITNames.Cell(r, cBITName),
                     g->aBITNames.Cell(r, cBITBitNum), g->aBITNames.Cell(r, cBITDesc)});
    return out;
  }

  ScratchDir dir;
  std::unique_ptr<BnfGeneration> g;
};

}  // namespace vxt::test
