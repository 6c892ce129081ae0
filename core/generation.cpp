/*
 * Hands out rows of the register and bit tables and finds registers in them by exact name. Rows
 * count from 1, so a result above 0 means found. Once a table is full, each further request leaves
 * the caller's row untouched and is counted in the report.
 */
#include "core/generation.h"

#include "core/lookup_linear.h"

#include <algorithm>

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
  if (linearLookups) return FindRegisterLinear(aSFRNames, iSFRNames, sFind);
  if (IsBlank(sFind)) return -1;
  // A full table leaves the counter one past the last row, so the bound is capped at the capacity.
  return aSFRNames.FirstKeyRow(sFind, std::min(iSFRNames, cSFRNames));
}

int BnfGeneration::FindRegisterInBit(u16v sFind) const {
  if (linearLookups) return FindRegisterInBitLinear(aBITNames, iBITNames, sFind);
  if (IsBlank(sFind)) return -1;
  return aBITNames.FirstKeyRow(sFind, std::min(iBITNames, cBITNames));
}

u16 NormaliseDeviceArgument(u16v arg) {
  u16 s = UpperAZ(arg);
  // "PIC" has to go first: removing "P" before it would turn "pic18f" into "IC18F" instead of
  // "18F".
  if (StartsWith(s, u"PIC")) s.erase(0, 3);
  if (StartsWith(s, u"P")) s.erase(0, 1);
  return s;
}

}  // namespace vxt
