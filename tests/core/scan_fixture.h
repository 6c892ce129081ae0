// The tables of a device with registers of its include file, and scans of converted datasheet text into them.
#pragma once

#include "core/bit_table.h"
#include "core/datasheet_scanner.h"
#include "core/register_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vxt::test {

/// One row of the bit table, compared and printed whole.
struct Bit {
  u16 reg, name, num, desc;
  bool operator==(const Bit& o) const { return reg == o.reg && name == o.name && num == o.num && desc == o.desc; }
};

inline std::ostream& operator<<(std::ostream& os, const Bit& r) {
  return os << "{" << ToUtf8(r.reg) << " | " << ToUtf8(r.name) << " | " << ToUtf8(r.num) << " | " << ToUtf8(r.desc)
            << "}";
}

/// The rows of the bit table from the 0-based row on.
inline std::vector<Bit> BitsOf(const BitTable& bits, size_t from = 0) {
  std::vector<Bit> out;
  for (size_t r = from; r < bits.size(); ++r)
    out.push_back({bits[r].registerName, bits[r].bitName, bits[r].bitNumber, bits[r].description.Text()});
  return out;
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

  std::vector<Bit> BitRows(size_t from = 0) const { return BitsOf(bits, from); }

  RegisterTable registers;
  BitTable bits;
  std::vector<UnmatchedHeading> unmatched;

 private:
  u16 device_ = u"24FJ64GB004";
};

}  // namespace vxt::test
