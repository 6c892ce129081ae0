// The device include file P<device>.PPI: the register names and addresses of its
// register section, between the lines holding "[REGSTART" and "[REGEND]", and the
// named bits of its bit section after it, between "[BITSTART" and "[BITEND]".
#pragma once

#include "common/codepage.h"
#include "common/text.h"

#include <filesystem>
#include <vector>

namespace vxt {

/// One register line of the include file.
struct IncludeRegister {
  u16 name;     ///< the text before " EQU 0X", trimmed, case kept
  u16 address;  ///< up to four characters behind "0X", trimmed, a closing "'" removed
};

/// One bit line of the include file's bit section: "REG.BIT EQU n".
struct IncludeBit {
  u16 registerName;  ///< the text before the first ".", case kept
  u16 bitName;       ///< the text after it, up to " EQU", case kept
  int number = 0;    ///< the bit number, a whole number of 0 or more
};

/// What the include file of a device holds.
struct IncludeFile {
  /// Bit lines the bit section may hold; those beyond are counted in bitsDropped.
  static constexpr size_t kBitCapacity = 65536;

  std::filesystem::path path;               ///< the file read
  std::vector<IncludeRegister> registers;   ///< in file order
  std::vector<IncludeBit> bits;             ///< the bit section in file order; lines of another form are passed over
  long long bitsDropped = 0;                ///< bit lines left out because bits was full
};

/// "P" + the device upper-cased (a to z) and trimmed, without a second "P" in front, + ".PPI".
u16 IncludeFileName(u16v device);
/// The device's include file in the folder, its name matched without regard to letter case; empty when none.
std::filesystem::path FindIncludeFile(const std::filesystem::path& folder, u16v device);
/// Reads the register section and the bit section of an include file: UTF-8 when its bytes are valid UTF-8
/// holding a byte above 127, else in the code page. Throws FileError, and LocatedError for a line longer than
/// kMaxLineLength.
IncludeFile ReadIncludeFile(const std::filesystem::path& path, const Codepage& codepage);

}  // namespace vxt
