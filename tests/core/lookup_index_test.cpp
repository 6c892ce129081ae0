// The tables answer their lookups from indexes. Here they are checked against plain tables kept beside
// them, which store every row the simple way and answer every lookup by a scan from the first row: through
// random appends, descriptions, groups, bits stored into other groups' open rows, and clears.
#include "core/bit_table.h"
#include "core/register_table.h"
#include "support/linear_lookups.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vxt {
namespace {

/// The register table as a plain list.
struct PlainRegisters {
  std::vector<RegisterRow> rows;

  void Append(const u16& name, const u16& address, const u16& description, const u16& page) {
    if (rows.size() < RegisterTable::kCapacity) rows.push_back({name, address, description, page});
  }
  std::optional<size_t> Find(u16v name) const { return test::FindLinear(rows, name); }
  std::optional<size_t> FindLike(u16v datasheetName) const { return test::FindLikeLinear(rows, datasheetName); }
};

/// The bit table as a plain list: a bit goes into the first row without bit name from the group row on.
struct PlainBits {
  /// A row that holds its texts.
  struct Row {
    u16 registerName;
    u16 bitName;
    u16 bitNumber;
    CompactText description;
  };
  std::vector<Row> rows;

  std::optional<size_t> OpenGroup(const u16& name) {
    if (rows.size() >= BitTable::kCapacity) return std::nullopt;
    rows.push_back({name, {}, {}, {}});
    return rows.size() - 1;
  }
  void Store(const u16& reg, const u16& bit, const u16& number, const u16& description, size_t groupRow) {
    if (groupRow >= rows.size() || rows[groupRow].registerName != reg) return;
    size_t target = groupRow;
    while (target < rows.size() && !rows[target].bitName.empty()) ++target;
    const bool atEnd = target == rows.size();
    if (atEnd) rows.push_back({});
    Row& row = rows[target];
    row.registerName = reg;
    row.bitName = bit;
    row.bitNumber = number.size() == 1 ? u"0" + number : number;
    if (IsBlank(row.description.Text())) row.description = CompactText(Trim(description));
    if (!atEnd) OpenGroup(reg);
  }
  std::optional<size_t> FindGroup(u16v name) const { return test::FindGroupLinear(rows, name); }
  std::optional<size_t> FindGenericGroup(u16v name) const { return test::FindGenericGroupLinear(rows, name); }
};

// Names that collide on purpose: numbered instances, their generic forms in both letter cases, names of the
// same length and first letter, blanks and names with blanks around them.
const std::vector<u16> kNames = {
    u"U1MODE",   u"U2MODE",   u"UxMODE",   u"uxmode", u"UXMODE", u"UYMODE",     u"UAMODE",   u"U1STA",
    u"UxSTA",    u"SPI1CON1", u"SPIxCON1", u"SPI1CONx", u"SPIXCON1", u"SR",       u"sr",       u"SR ",
    u" SR",      u"PORTA",    u"PORTx",    u"PORTB",  u"ADC1BUF0", u"ADCXBUF0", u"ADC1BUFX", u"ADCYBUF0",
    u"N",        u"X",        u"x",        u"IPC1",   u"IPC10",    u"IPCx",     u"IPCxx",    u"OPTION_REG",
    u"",         u" ",        u"\t",       u"CAN1CTRL", u"CANxCTRL", u"U1EP12",   u"U1EPn",    u"U1EP1",
    u"CiCTRL1",  u"C2CTRL1",  u"CiTRmnCON", u"C1TR01CON", u"ANSELy", u"ANSELB",
};

// Queries: every name above plus placeholder patterns and names that are stored nowhere.
std::vector<u16> Queries() {
  std::vector<u16> q = kNames;
  for (const char16_t* extra : {u"UNMODE", u"nxMODE", u"xxxxxx", u"XXXXXX", u"Uymode", u"SPIxCONx", u"NNNNNNNN", u"y",
                                u"U1MODEL", u"u1mode", u"ZZZ", u"PORTY", u"nPORT", u"IPCn", u"IPC1x"})
    q.push_back(extra);
  return q;
}

class LookupIndexTest : public ::testing::Test {
 protected:
  const u16& AnyName() { return kNames[Below(kNames.size())]; }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rnd); }

  /// The tables hold the same rows as the plain ones, and every lookup gives the same row.
  void ExpectSame(const std::string& step) {
    ASSERT_EQ(registers.size(), plainRegisters.rows.size()) << step;
    for (size_t r = 0; r < registers.size(); ++r) {
      ASSERT_EQ(registers[r].name, plainRegisters.rows[r].name) << step << ", register row " << r;
      ASSERT_EQ(registers[r].description, plainRegisters.rows[r].description) << step << ", register row " << r;
      ASSERT_EQ(registers[r].page, plainRegisters.rows[r].page) << step << ", register row " << r;
    }
    ASSERT_EQ(bits.size(), plainBits.rows.size()) << step;
    for (size_t r = 0; r < bits.size(); ++r) {
      ASSERT_EQ(bits[r].registerName, plainBits.rows[r].registerName) << step << ", bit row " << r;
      ASSERT_EQ(bits[r].bitName, plainBits.rows[r].bitName) << step << ", bit row " << r;
      ASSERT_EQ(bits[r].bitNumber, plainBits.rows[r].bitNumber) << step << ", bit row " << r;
      ASSERT_EQ(bits[r].description.Text(), plainBits.rows[r].description.Text()) << step << ", bit row " << r;
    }
    for (const u16& q : Queries()) {
      const std::string what = step + ", query '" + ToUtf8(q) + "'";
      ASSERT_EQ(registers.Find(q), plainRegisters.Find(q)) << what;
      ASSERT_EQ(registers.FindLike(q), plainRegisters.FindLike(q)) << what;
      ASSERT_EQ(bits.FindGroup(q), plainBits.FindGroup(q)) << what;
      ASSERT_EQ(bits.FindGenericGroup(q), plainBits.FindGenericGroup(q)) << what;
    }
  }

  std::mt19937 rnd{20240611};
  RegisterTable registers;
  BitTable bits;
  PlainRegisters plainRegisters;
  PlainBits plainBits;
};

TEST_F(LookupIndexTest, SameRowsAndLookupsAsPlainTablesThroughRandomChanges) {
  int checks = 0, foreignOpenRows = 0;
  for (int round = 0; round < 6; ++round) {
    for (int step = 0; step < 400; ++step) {
      switch (Below(9)) {
        case 0:
        case 1: {  // a register of the include file
          const u16& name = AnyName();
          registers.Append(name, u"0100");
          plainRegisters.Append(name, u"0100", {}, {});
          break;
        }
        case 2: {  // a generic row of the scan
          const u16& name = AnyName();
          const u16 description = u"d" + IntToText(step);
          registers.AppendGeneric(name, description, u"7");
          plainRegisters.Append(name, {}, description, u"7");
          break;
        }
        case 3: {  // a heading describes a row
          if (registers.size() == 0) break;
          const size_t row = Below(registers.size());
          registers.Describe(row, u"desc " + IntToText(step), IntToText(step));
          plainRegisters.rows[row].description = u"desc " + IntToText(step);
          plainRegisters.rows[row].page = IntToText(step);
          break;
        }
        case 4:
        case 5: {  // a group opened at the end
          const u16& name = AnyName();
          ASSERT_EQ(bits.OpenGroup(name), plainBits.OpenGroup(name));
          break;
        }
        case 6:
        case 7:
        case 8: {  // a bit stored from some group row on; an empty bit name leaves its row open
          if (bits.size() == 0) break;
          const size_t from = Below(bits.size());
          const u16 reg = Below(8) == 0 ? AnyName() : u16(bits[from].registerName);
          size_t target = from;
          while (target < bits.size() && !bits[target].bitName.empty()) ++target;
          if (target < bits.size() && bits[target].registerName != reg && bits[from].registerName == reg)
            ++foreignOpenRows;
          const u16 bit = Below(6) == 0 ? u16() : u"B" + IntToText(step);
          const u16 number = IntToText(static_cast<long long>(Below(20)));
          bits.Store(reg, bit, number, u" desc ", from);
          plainBits.Store(reg, bit, number, u" desc ", from);
          break;
        }
      }
      if (step % 20 == 0) {
        ExpectSame("round " + std::to_string(round) + " step " + std::to_string(step));
        ++checks;
      }
    }
    ExpectSame("round " + std::to_string(round) + " end");
    if (round % 2 == 1) {
      registers.Clear();
      bits.Clear();
      plainRegisters.rows.clear();
      plainBits.rows.clear();
      ExpectSame("after clear " + std::to_string(round));
    }
  }
  EXPECT_GT(checks, 100);
  EXPECT_GT(foreignOpenRows, 50) << "bits stored into the open rows of other groups: the case the indexes must follow";
}

}  // namespace
}  // namespace vxt
