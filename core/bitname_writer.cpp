// Assembly, filter and save of the BitName file.
#include "core/generation.h"

#include "common/helpers.h"
#include "dictionaries/sfr_defaults.h"

namespace vxt {
namespace {

constexpr char16_t kRegSep[] = u"\u00FF";
constexpr char16_t kBitSep[] = u"\u00FE";

u16 RegisterLine(const u16& name, const u16& desc, const u16& addr, const u16& page) {
  return name + u"=\"" + desc + u"\" 0x" + addr + page;
}

// Gives, for example, RBIF=INTCON.0,"text"; the name before the equals sign is the bit's, the one
// after it the register's.
u16 BitLine(const u16& bit, const u16& reg, const u16& num, const u16& desc) {
  return bit + u"=" + reg + u"." + num + u",\"" + desc + u"\"";
}

/// The stored bit number with one leading zero removed.
u16 WrittenBitNumber(u16 num) {
  // UpdateBitDesc pads a single digit, so "05" becomes "5" and "00" becomes "0", while "10" stays
  // as it is.
  if (!num.empty() && num[0] == u'0') num.erase(0, 1);
  return num;
}

/// True when the filter of the finished file removes the line.
bool Unimplemented(const u16& line) { return ContainsUpperAZ(line, u"UNIMPLEMENTED"); }

}  // namespace

int BnfGeneration::AddGroupBits(int row, const u16& sGroup, const u16& sRegName, bool generic) {
  slBit.Clear();
  std::vector<u16> entries;
  // The group ends at the first row that holds another register name, so rows of the same register
  // further down are not reached.
  for (int r = row; r <= cBITNames && aBITNames.Cell(r, cBITRegName) == sGroup; ++r) {
    const u16& num = aBITNames.Cell(r, cBITBitNum);
    if (generic && num.empty()) continue;
    // Within a group the first field is the same, so the bit number padded to two digits comes
    // next in the sort and "02" goes before "10".
    entries.push_back(sGroup + kBitSep + num + kBitSep + aBITNames.Cell(r, cBITName) + kBitSep +
                      aBITNames.Cell(r, cBITDesc) + kBitSep);
  }
  slBit.AddAll(std::move(entries));
  int added = 0;
  for (const u16& entry : slBit) {
    int cur = 1;
    GetNextSubString(entry, cur, kBitSep);
    const u16 num = GetNextSubString(entry, cur, kBitSep);
    const u16 name = GetNextSubString(entry, cur, kBitSep);
    const u16 desc = GetNextSubString(entry, cur, kBitSep);
    // Open rows hold a register name but no bit name; a generic group has already dropped its rows
    // without a number above.
    if (!generic && name.empty()) continue;
    u16 line = BitLine(name, sRegName, WrittenBitNumber(num), desc);
    // A line that FilterUnimplemented will remove is left out of the report but still counts in
    // the return value, so the caller still closes the block with a blank line.
    if (!Unimplemented(line)) ++report.bitLines;
    slInc3.Add(std::move(line));
    ++added;
  }
  return added;
}

void BnfGeneration::AssembleLines(const SfrDefaults& defaults) {
  slInc3.Clear();
  report.registers.clear();
  report.bitLines = 0;
  slInc3.Add(u"** BITNAMES **");
  slInc3.Add(u"");

  for (const u16& entry : slSFR) {
    bool bAdded = false;
    int cur = 1;
    const u16 sRegName = GetNextSubString(entry, cur, kRegSep);
    const u16 sRegAddr = GetNextSubString(entry, cur, kRegSep);
    RegisterCoverage coverage{sRegName, DescSource::None};

    const int row = FindRegister(sRegName);
    if (row > 0) {
      const u16& sRegDesc = aSFRNames.Cell(row, cSFRDesc);
      const u16& page = aSFRNames.Cell(row, cSFRPage);
      // The register's own description wins. One with a page but no description gets no register
      // line, neither generic nor default, though its bit lines can still follow.
      if (!sRegDesc.empty()) {
        slInc3.Add(RegisterLine(sRegName, sRegDesc, sRegAddr, page.empty() ? u16() : u" (page " + page + u")"));
        bAdded = true;
        coverage.source = DescSource::Datasheet;
      } else if (page.empty()) {
        // Not described under its own name: its generic family, else a default description.
        if (const int gen = FindGenericRegisterInBit(sRegName); gen > 0) {
          const u16 sRegGen = aBITNames.Cell(gen, cBITRegName);
          if (const int genRow = FindRegister(sRegGen); genRow > 0) {
            const u16& genDesc = aSFRNames.Cell(genRow, cSFRDesc);
            slInc3.Add(RegisterLine(sRegName, genDesc, sRegAddr, u16()));
            bAdded = true;
            // The register line is written even when the family has no description; the coverage
            // then stays None.
            if (!genDesc.empty()) coverage.source = DescSource::Generic;
          }
          if (AddGroupBits(gen, sRegGen, sRegName, true) > 0) bAdded = true;
        } else if (const u16 def = defaults.GetDefaultSFR(sRegName); !def.empty()) {
          slInc3.Add(RegisterLine(sRegName, def, sRegAddr, u16()));
          // This path adds its own blank line and leaves bAdded false, so bit lines found below
          // follow that blank and end with another.
          slInc3.Add(u"");
          coverage.source = DescSource::Default;
        }
      }
    }

    // Runs whether or not a register line was written, so a register known only from its bits
    // still gets a block.
    if (const int own = FindRegisterInBit(sRegName); own > 0)
      if (AddGroupBits(own, sRegName, sRegName, false) > 0) bAdded = true;
    if (bAdded) slInc3.Add(u"");
    report.registers.push_back(std::move(coverage));
  }
}

void BnfGeneration::FilterUnimplemented() {
  // Must follow AssembleLines, which fills the list. Register lines are tested as well as bit
  // lines, and the blank lines between blocks stay.
  slInc3.RemoveIf(Unimplemented);
}

u16 BnfGeneration::BnfFileName(u16v sUserBNFPath, u16v sDevice) {
  return SlashDir(sUserBNFPath) + u"P" + u16(sDevice) + u".bnf";
}

void BnfGeneration::SaveBnf(const std::filesystem::path& path) const {
  WriteLinesAtomically(path, slInc3.Items(), codepage);
}

}  // namespace vxt
