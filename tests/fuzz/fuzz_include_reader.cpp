// Fuzz target: one device include file, read into the register table and put into the BitName file's order.
// The input is the whole include file, stored as p24fuzz.ppi (found without regard to letter case).
#include "common/collation.h"
#include "core/bitname_writer.h"
#include "core/include_reader.h"
#include "core/register_table.h"
#include "fuzz/fuzz_support.h"
#include "support/linear_lookups.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

using namespace vxt;
using vxt::fuzz::ScratchFolder;

namespace {

constexpr char16_t kRegisterSeparator = u'\u00FF';

/// The text the BitName file's order sorts a register by.
u16 OrderKey(const IncludeRegister& r) { return r.name + kRegisterSeparator + r.address + kRegisterSeparator; }

void CheckRegisters(const std::vector<IncludeRegister>& registers) {
  for (const IncludeRegister& r : registers) {
    VXT_FUZZ_CHECK(r.name == Trim(r.name));
    VXT_FUZZ_CHECK(r.address.size() <= 4);
    VXT_FUZZ_CHECK(r.address.empty() || r.address.front() > 32);
    for (const u16* field : {&r.name, &r.address})
      VXT_FUZZ_CHECK(field->find_first_of(u"\r\n") == u16::npos);
  }
}

/// The table holds the registers it had room for, in file order, and finds them as a scan from the first row does.
void CheckTable(const RegisterTable& table, const std::vector<IncludeRegister>& registers) {
  const size_t taken = std::min(registers.size(), RegisterTable::kCapacity);
  VXT_FUZZ_CHECK(table.size() == taken);
  VXT_FUZZ_CHECK(static_cast<size_t>(table.dropped()) == registers.size() - taken);
  for (size_t r = 0; r < taken; ++r) {
    const RegisterRow& row = table[r];
    VXT_FUZZ_CHECK(row.name == registers[r].name && row.address == registers[r].address);
    VXT_FUZZ_CHECK(row.description.empty() && row.page.empty());
    const auto found = table.Find(row.name);
    if (IsBlank(row.name)) {
      VXT_FUZZ_CHECK(!found);
    } else {
      VXT_FUZZ_CHECK(found && *found <= r && table[*found].name == row.name);
    }
    // A scan costs a pass over the table: only some rows are compared with it.
    if (r < 32 || r % 128 == 0) {
      VXT_FUZZ_CHECK(found == test::FindLinear(table, row.name));
      // Datasheet forms of the name: its digits written as x, then its first character as n too.
      u16 like = row.name;
      for (char16_t& c : like)
        if (IsDigit(c)) c = u'x';
      VXT_FUZZ_CHECK(table.FindLike(like) == test::FindLikeLinear(table, like));
      if (!like.empty()) like[0] = u'n';
      VXT_FUZZ_CHECK(table.FindLike(like) == test::FindLikeLinear(table, like));
    }
  }
}

/// The fields of a register as the order hands them out: read back from its text name + "ÿ" + address + "ÿ",
/// so that a separator inside the name ends the name there and what follows it becomes the address.
std::pair<u16, u16> ListedFields(const IncludeRegister& r) {
  const u16 text = OrderKey(r);
  const size_t first = text.find(kRegisterSeparator);
  const size_t second = text.find(kRegisterSeparator, first + 1);
  return {text.substr(0, first), text.substr(first + 1, second - first - 1)};
}

/// The order is strictly ascending under the collation, and every register has itself or an equal one in it.
void CheckOrder(const std::vector<IncludeRegister>& registers, const std::vector<IncludeRegister>& order) {
  VXT_FUZZ_CHECK(order.size() <= registers.size());
  VXT_FUZZ_CHECK(order.empty() == registers.empty());
  std::set<std::pair<u16, u16>> listed;
  bool separatorInFields = false;
  for (const IncludeRegister& r : registers) {
    separatorInFields = separatorInFields || r.name.find(kRegisterSeparator) != u16::npos ||
                        r.address.find(kRegisterSeparator) != u16::npos;
    listed.insert(ListedFields(r));
  }
  for (const IncludeRegister& r : order) VXT_FUZZ_CHECK(listed.count({r.name, r.address}) == 1);
  if (separatorInFields) return;  // the order was made from the whole texts, which the fields no longer give

  std::vector<u16> keys;
  for (const IncludeRegister& r : order) keys.push_back(OrderKey(r));
  for (size_t i = 1; i < keys.size(); ++i) VXT_FUZZ_CHECK(CollateCompare(keys[i - 1], keys[i]) < 0);
  for (const IncludeRegister& r : registers) {
    const u16 key = OrderKey(r);
    const auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                     [](const u16& a, const u16& b) { return CollateCompare(a, b) < 0; });
    VXT_FUZZ_CHECK(it != keys.end() && CollateCompare(*it, key) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteScratch("p24fuzz.ppi", bytes);
  static const Codepage codepage = Codepage::SystemDefault();

  // The include file's name is matched without regard to letter case.
  const std::filesystem::path file = FindIncludeFile(ScratchFolder(), u"24Fuzz");
  VXT_FUZZ_CHECK(file == ScratchFolder() / "p24fuzz.ppi");
  const IncludeFile include = ReadIncludeFile(file, codepage);
  VXT_FUZZ_CHECK(include.path == file);
  CheckRegisters(include.registers);

  RegisterTable table;
  for (const IncludeRegister& r : include.registers) table.Append(r.name, r.address);
  CheckTable(table, include.registers);
  CheckOrder(include.registers, BitNameFileOrder(include.registers));

  // A second read of the file gives the same registers, and a cleared table filled with them holds them alone.
  const IncludeFile again = ReadIncludeFile(file, codepage);
  VXT_FUZZ_CHECK(again.registers.size() == include.registers.size());
  for (size_t i = 0; i < again.registers.size(); ++i)
    VXT_FUZZ_CHECK(again.registers[i].name == include.registers[i].name &&
                   again.registers[i].address == include.registers[i].address);
  table.AppendGeneric(u"UxMODE", u"left over", u"1");
  table.Clear();
  VXT_FUZZ_CHECK(table.size() == 0 && table.dropped() == 0 && !table.FindLike(u"UxMODE"));
  for (const IncludeRegister& r : again.registers) table.Append(r.name, r.address);
  VXT_FUZZ_CHECK(table.size() == std::min(again.registers.size(), RegisterTable::kCapacity));
  if (table.size() > 0) {
    const RegisterRow& last = table[table.size() - 1];
    VXT_FUZZ_CHECK(table.Find(last.name) == test::FindLinear(table, last.name));
  }
  return 0;
}
