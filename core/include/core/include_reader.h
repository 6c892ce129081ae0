// The device include file P<device>.PPI: the register names and addresses of its
// register section, between the lines holding "[REGSTART" and "[REGEND]".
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

/// What the include file of a device holds.
struct IncludeFile {
  std::filesystem::path path;               ///< the file read
  std::vector<IncludeRegister> registers;   ///< in file order
};

/// "P" + the device upper-cased (a to z) and trimmed, without a second "P" in front, + ".PPI".
u16 IncludeFileName(u16v device);
/// The device's include file in the folder, its name matched without regard to letter case; empty when none.
std::filesystem::path FindIncludeFile(const std::filesystem::path& folder, u16v device);
/// Reads the register section of an include file: UTF-8 when its bytes are valid UTF-8 holding a byte above 127,
/// else in the code page. Throws FileError, and LocatedError for a line longer than kMaxLineLength.
IncludeFile ReadIncludeFile(const std::filesystem::path& path, const Codepage& codepage);

}  // namespace vxt
