#include "core/generation.h"

namespace vxt {

BnfGeneration::BnfGeneration() = default;

void BnfGeneration::ResetTables() {
  aSFRNames.Reset();
  aBITNames.Reset();
  iSFRNames = 1;
  iBITNames = 1;
}

bool BnfGeneration::TakeSfrRow(int& row) {
  if (iSFRNames > cSFRNames) {
    ++report.sfrRowsDropped;
    return false;
  }
  row = iSFRNames++;
  return true;
}

bool BnfGeneration::TakeBitRow(int& row) {
  if (iBITNames > cBITNames) {
    ++report.bitRowsDropped;
    return false;
  }
  row = iBITNames++;
  return true;
}

int BnfGeneration::FindRegister(u16v sFind) const {
  if (IsBlank(sFind)) return -1;
  const int last = std::min(iSFRNames, cSFRNames);
  for (int r = 1; r <= last; ++r)
    if (aSFRNames.Cell(r, cSFRName) == sFind) return r;
  return -1;
}

int BnfGeneration::FindRegisterInBit(u16v sFind) const {
  if (IsBlank(sFind)) return -1;
  const int last = std::min(iBITNames, cBITNames);
  for (int r = 1; r <= last; ++r)
    if (aBITNames.Cell(r, cBITRegName) == sFind) return r;
  return -1;
}

u16 NormaliseDeviceArgument(u16v arg) {
  u16 s = UpperAZ(arg);
  if (StartsWith(s, u"PIC")) s.erase(0, 3);
  if (StartsWith(s, u"P")) s.erase(0, 1);
  return s;
}

}  // namespace vxt
