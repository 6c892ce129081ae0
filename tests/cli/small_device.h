// The small device the command-line tests generate: three registers, and a datasheet that describes
// one of them with two bits (the third gets its description from the standard file).
#pragma once

#include "support/test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vxt::test {

/// The built command line.
inline const std::filesystem::path kProgram = std::filesystem::path(VXT_BIN_DIR) / "vxt-bnf";

/// The include file P24TEST1.PPI, line by line.
inline const std::vector<std::string> kInclude{"; test device", "[REGSTART]", "CTL EQU 0X0200", "PIN1 EQU 0X0210",
                                               "WAIT EQU 0X0230", "[REGEND]"};
/// The converted datasheet, line by line; its last line names the device.
inline const std::vector<std::string> kDatasheet{"2011 Microchip Technology Inc. DS12345B", "DS12345B-page 42",
                                                 "REGISTER 4-1: CTL: Control register", "bit 0 EN: Enable bit",
                                                 "bit 4 MD: Mode bit", "PIC24TEST1 FAMILY"};
/// The BitName file of that device, with "WAIT=Wait state register" as the standard description file.
inline const std::string kExpected = CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)",
                                           "EN=CTL.0,\"Enable bit\"", "MD=CTL.4,\"Mode bit\"", "",
                                           "WAIT=\"Wait state register\" 0x0230", ""});

}  // namespace vxt::test
