// Fuzz target: the datasheet scan on its own, from bytes in memory into the tables of a small fixed device
// (no file is written or read). The datasheet is read as UTF-8 or in the ANSI code page, as its bytes decide.
// A scan either stops with a located error or leaves tables whose rows are whole and whose lookups find what
// a scan of the rows from the first finds.
#include "common/line_reader.h"
#include "core/bit_table.h"
#include "core/datasheet_scanner.h"
#include "core/register_table.h"
#include "fuzz/fuzz_support.h"
#include "support/linear_lookups.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using namespace vxt;

namespace {

/// The registers of the device, as its include file would give them.
const char16_t* const kRegisters[] = {u"WREG0", u"SR",     u"RCON",   u"OSCCON", u"CTL",    u"PIN1",  u"PIN2",
                                      u"TMR1",  u"TMR2",   u"T1CON",  u"T2CON",  u"U1MODE", u"U1STA", u"U2MODE",
                                      u"OC1CON", u"OC2CON", u"AD1CON1", u"OPTION_REG", u"WAIT"};

/// The register table as the include file leaves it, made once.
const RegisterTable& IncludeRegisters() {
  static const RegisterTable* table = [] {
    auto* t = new RegisterTable;
    int address = 0x100;
    for (const char16_t* name : kRegisters) {
      t->Append(name, IntToText(address));
      address += 2;
    }
    return t;
  }();
  return *table;
}

const Codepage& AnsiCodepage() {
  static const Codepage* codepage = new Codepage(Codepage::SystemDefault());
  return *codepage;
}

void CheckTables(const RegisterTable& registers, const BitTable& bits) {
  const size_t fromInclude = IncludeRegisters().size();
  VXT_FUZZ_CHECK(registers.size() >= fromInclude && registers.size() <= RegisterTable::kCapacity);
  for (size_t r = 0; r < registers.size(); ++r) {
    const RegisterRow& row = registers[r];
    if (r < fromInclude) VXT_FUZZ_CHECK(row.name == kRegisters[r]);
    else VXT_FUZZ_CHECK(row.address.empty() && !row.name.empty());  // a generic row
    VXT_FUZZ_CHECK(registers.Find(row.name) == test::FindLinear(registers, row.name));
    VXT_FUZZ_CHECK(registers.FindLike(row.name) == test::FindLikeLinear(registers, row.name));
  }
  const bool compare = bits.size() <= 2048;  // each scan of the rows costs a pass over the table
  for (size_t r = 0; r < bits.size(); ++r) {
    const BitRow& row = bits[r];
    VXT_FUZZ_CHECK(!row.registerName.empty());
    VXT_FUZZ_CHECK(row.bitNumber.size() != 1);  // one digit is stored with a leading zero
    if (compare && (r < 256 || r % 64 == 0)) {
      const auto group = bits.FindGroup(row.registerName);
      VXT_FUZZ_CHECK(group == test::FindGroupLinear(bits, row.registerName));
      VXT_FUZZ_CHECK(group && *group <= r);
      VXT_FUZZ_CHECK(bits.FindGenericGroup(row.registerName) == test::FindGenericGroupLinear(bits, row.registerName));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  RegisterTable registers = IncludeRegisters();
  BitTable bits;
  DatasheetScanner scanner(registers, bits, u"24FUZZ");
  auto source = std::make_unique<fuzz::MemorySource>(bytes);
  const TextFormat format = DetectTextFormat(*source);
  VXT_FUZZ_CHECK(!format.notUtf8At || *format.notUtf8At < size);
  LineReader lines(std::move(source), format, AnsiCodepage());
  try {
    scanner.Scan(lines, "datasheet.txt");
  } catch (const ScanError& e) {
    // The error names the file and a line of the text.
    VXT_FUZZ_CHECK(e.file() == "datasheet.txt" && e.line() >= 1);
    VXT_FUZZ_CHECK(static_cast<size_t>(e.line()) <= size + 1);
    return 0;
  }
  for (const UnmatchedHeading& h : scanner.unmatchedHeadings()) VXT_FUZZ_CHECK(h.line >= 1 && !h.name.empty());
  CheckTables(registers, bits);
  return 0;
}
