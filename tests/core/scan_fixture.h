// The tables of a device with registers of its include file, scans of converted datasheet text into them, and
// the bit lines that the device's BitName file then holds: what a scan found, as the file gives it.
#pragma once

#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/register_table.h"
#include "dictionaries/default_descriptions.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vxt::test {

/// A bit line of the BitName file: the bit's name, its register, its number as the file writes it (one leading
/// zero of the stored number dropped) and its description.
inline u16 BitLine(u16v registerName, u16v bitName, u16v number, u16v description) {
  return u16(bitName) + u"=" + u16(registerName) + u"." + u16(number) + u",\"" + u16(description) + u"\"";
}

/// Converted datasheet lines (UTF-8 source text, or bytes of the code page) joined with CR LF.
inline std::string Datasheet(const std::vector<std::string>& lines) { return CrLf(lines); }

class ScanFixture : public ::testing::Test {
 protected:
  /// Appends the registers of an include file, at the addresses 0100, 0102, ...; the device is the one the
  /// scan looks for in the headings' qualifiers.
  void Registers(const std::vector<std::string>& names, const std::string& device = "24FJ64GB004") {
    int address = 0x100;
    for (const std::string& n : names) {
      char a[16];
      std::snprintf(a, sizeof a, "%04X", address);
      ASSERT_TRUE(registers.Append(FromUtf8(n), FromUtf8(a)));
      included_.push_back({FromUtf8(n), FromUtf8(a)});
      address += 2;
    }
    device_ = FromUtf8(device);
  }

  /// Scans the bytes of a datasheet, decoded as its bytes decide (UTF-8 or the code page).
  void ScanBytes(const std::string& bytes, const std::string& file = "datasheet.txt") {
    auto source = std::make_unique<BytesSource>(bytes);
    const TextFormat format = DetectTextFormat(*source);
    LineReader lines(std::move(source), format, Codepage::SystemDefault());
    DatasheetScanner scanner(registers, bits, device_);
    try {
      scanner.Scan(lines, file);
    } catch (...) {
      unmatched = scanner.unmatchedHeadings();
      throw;
    }
    unmatched = scanner.unmatchedHeadings();
  }

  void Scan(const std::vector<std::string>& lines) { ScanBytes(Datasheet(lines)); }

  /// Description and page of the first row of the register; "<no row>" when there is none.
  u16 Desc(const char16_t* reg) const {
    const auto r = registers.Find(reg);
    return r ? registers[*r].description : u"<no row>";
  }
  u16 Page(const char16_t* reg) const {
    const auto r = registers.Find(reg);
    return r ? registers[*r].page : u"<no row>";
  }

  /// The bit lines of the BitName file of the include file's registers, before the "UNIMPLEMENTED" filter, in
  /// file order: a register's block gives the bits of its own group and, when no heading of its own described
  /// it, those of its generic family.
  std::vector<u16> BitLines() const {
    Coverage coverage;
    const DefaultDescriptions none;
    std::vector<u16> out;
    for (u16& line : AssembleBitNameLines(BitNameFileOrder(included_), registers, bits, none, coverage)) {
      // A register line goes NAME="description" ...; a bit line BIT=REGISTER.NUMBER,"description".
      const size_t equals = line.find(u'=');
      if (equals != u16::npos && (equals + 1 == line.size() || line[equals + 1] != u'"'))
        out.push_back(std::move(line));
    }
    return out;
  }

  RegisterTable registers;
  BitTable bits;
  std::vector<UnmatchedHeading> unmatched;

 private:
  u16 device_ = u"24FJ64GB004";
  std::vector<IncludeRegister> included_;
};

}  // namespace vxt::test
