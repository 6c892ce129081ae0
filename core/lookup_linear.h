// The lookups of the generation core as plain scans from row 1, the first match winning. The indexed
// lookups of BnfGeneration give exactly the same rows; these stay as their reference, for the tests and
// for a generation run told to use them (BnfGeneration::linearLookups).
#pragma once

#include "common/text.h"
#include "core/tables.h"

namespace vxt {

/// First SFR row (1 to counter) whose name equals sFind exactly; -1 when none or sFind is blank.
int FindRegisterLinear(const Table& sfr, int counter, u16v sFind);
/// First bit-table row (1 to counter) whose register name equals sFind exactly; -1 when none or sFind is blank.
int FindRegisterInBitLinear(const Table& bits, int counter, u16v sFind);
/// First SFR row (1 to counter) whose name matches the datasheet name, N X Y n x y matching any character; -1.
int FindRegisterLikeLinear(const Table& sfr, int counter, u16v sRegPDF);
/// First bit-table row (1 to counter) of the generic family of a register (one digit as X, then Y, case ignored); -1.
int FindGenericRegisterInBitLinear(const Table& bits, int counter, u16v sAReg);
/// First bit-table row at or after from whose bit name is empty; cBITNames + 1 when none.
int NextOpenBitRowLinear(const Table& bits, int from);

/// The placeholder characters of a datasheet register name: N X Y n x y.
constexpr bool IsPlaceholderChar(char16_t c) {
  return c == u'N' || c == u'X' || c == u'Y' || c == u'n' || c == u'x' || c == u'y';
}

}  // namespace vxt
