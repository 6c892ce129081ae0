#include "core/bitname_writer.h"

#include "common/collation.h"

#include <array>
#include <deque>
#include <utility>
#include <unordered_map>

namespace vxt {

namespace {

// The sorted lists compare a register as name, "ÿ", address, "ÿ", and a bit as register, "þ", bit number, "þ",
// bit name, "þ", description, "þ": the separators take part in the order ("ÿ" sorts as a variant of "y"), and
// the fields written to the file are read back from that text.
constexpr char16_t kRegisterSeparator = u'\u00FF';
constexpr char16_t kBitSeparator = u'\u00FE';

/// The fields of a list entry as they are read back from its text, in which each field is followed by the
/// separator: a separator inside a field ends it there, and what follows it becomes the next field.
/// The views point into the fields themselves, or into scratch when a separator moved them.
template <size_t N>
std::array<u16v, N> FieldsAsListed(const std::array<const u16*, N>& fields, char16_t separator, u16& scratch) {
  std::array<u16v, N> out;
  bool plain = true;
  for (size_t i = 0; i < N; ++i) {
    out[i] = *fields[i];
    plain = plain && out[i].find(separator) == u16v::npos;
  }
  if (plain) return out;
  scratch.clear();
  for (const u16* f : fields) (scratch += *f) += separator;
  const u16v text = scratch;
  size_t from = 0;
  for (u16v& field : out) {
    const size_t end = from < text.size() ? text.find(separator, from) : u16v::npos;
    field = from < text.size() ? text.substr(from, end - from) : u16v();
    from = end == u16v::npos ? text.size() : end + 1;
  }
  return out;
}

// The lines are made at their exact size: a file of many long lines is held once, not with the slack of
// growing strings.
u16 RegisterLine(u16v name, u16v description, u16v address, u16v page) {
  u16 line;
  line.reserve(name.size() + description.size() + address.size() + (page.empty() ? 0 : page.size() + 8) + 6);
  line += name;
  line += u"=\"";
  line += description;
  line += u"\" 0x";
  line += address;
  if (!page.empty()) {
    line += u" (page ";
    line += page;
    line += u')';
  }
  return line;
}

u16 BitLine(u16v bit, u16v registerName, u16v number, u16v description) {
  u16 line;
  line.reserve(bit.size() + registerName.size() + number.size() + description.size() + 5);
  line += bit;
  (line += u'=') += registerName;
  (line += u'.') += number;
  line += u",\"";
  line += description;
  line += u'"';
  return line;
}

/// The stored bit number with one leading zero removed.
u16v WrittenBitNumber(u16v number) { return !number.empty() && number[0] == u'0' ? number.substr(1) : number; }

bool IsUnimplemented(u16v line) { return ContainsUpperAZ(line, u"UNIMPLEMENTED"); }

/// The rows of bit groups in the order of their lines, each group sorted once: the group of a generic family
/// gives the bits of every register of the family.
class SortedGroups {
 public:
  explicit SortedGroups(const BitTable& bits) : bits_(bits) {}

  /// The rows of the group at row in their sorted order, equal rows once; a generic family's rows without a bit
  /// number are left out.
  const std::vector<const BitRow*>& Of(size_t row, bool generic) {
    auto [it, added] = sorted_.try_emplace(row * 2 + (generic ? 1 : 0));
    if (!added) return it->second;
    std::vector<const BitRow*>& entries = it->second;
    for (const BitRow& r : bits_.Group(row))
      if (!generic || !r.bitNumber.empty()) entries.push_back(&r);
    if (entries.size() > 1)
      CollateSortUnique(entries, [](const BitRow* r) {
        u16 key;
        key.reserve(r->registerName.size() + r->bitNumber.size() + r->bitName.size() + r->description.size() + 4);
        for (const u16* field : {&r->registerName, &r->bitNumber, &r->bitName, &r->description})
          (key += *field) += kBitSeparator;
        return key;
      });
    return entries;
  }

 private:
  const BitTable& bits_;
  std::unordered_map<size_t, std::vector<const BitRow*>> sorted_;
};

/// The bit names and numbers already written in a register's block. A block holds few lines, so a linear search
/// is the fastest; the views point into the bit table, or into texts kept here when a separator moved a field.
class WrittenBits {
 public:
  /// Adds name and number; false when the block already holds them.
  bool Add(u16v name, u16v number, bool fromScratch) {
    for (const auto& [n, k] : written_)
      if (n == name && k == number) return false;
    if (fromScratch) {
      kept_.emplace_back(name);
      name = kept_.back();
      kept_.emplace_back(number);
      number = kept_.back();
    }
    written_.emplace_back(name, number);
    return true;
  }

 private:
  std::vector<std::pair<u16v, u16v>> written_;
  std::deque<u16> kept_;
};

/// Adds the bit lines of the group at row, written under registerName; a register's own rows without a bit name
/// give no line, and a bit whose name and number the block already holds is left out (a register described twice
/// in the datasheet). Returns the lines added.
int AddGroupBits(SortedGroups& groups, size_t row, u16v registerName, bool generic, WrittenBits& written,
                 std::vector<u16>& lines, Coverage& coverage) {
  int added = 0;
  u16 scratch;
  for (const BitRow* r : groups.Of(row, generic)) {
    scratch.clear();  // filled only when a separator moved the fields
    const auto [group, number, name, description] =
        FieldsAsListed<4>({&r->registerName, &r->bitNumber, &r->bitName, &r->description}, kBitSeparator, scratch);
    if (!generic && name.empty()) continue;
    const u16v shownNumber = WrittenBitNumber(number);
    if (!written.Add(name, shownNumber, !scratch.empty())) continue;
    u16 line = BitLine(name, registerName, shownNumber, description);
    if (!IsUnimplemented(line)) ++coverage.bitLines;
    lines.push_back(std::move(line));
    ++added;
  }
  return added;
}

}  // namespace

std::vector<IncludeRegister> BitNameFileOrder(std::vector<IncludeRegister> registers) {
  CollateSortUnique(registers, [](const IncludeRegister& r) {
    u16 key = r.name;
    ((key += kRegisterSeparator) += r.address) += kRegisterSeparator;
    return key;
  });
  u16 scratch;
  for (IncludeRegister& r : registers) {
    const auto [name, address] = FieldsAsListed<2>({&r.name, &r.address}, kRegisterSeparator, scratch);
    if (name.size() == r.name.size() && address.size() == r.address.size()) continue;  // no separator moved them
    IncludeRegister listed{u16(name), u16(address)};
    r = std::move(listed);
  }
  return registers;
}

std::vector<u16> AssembleBitNameLines(const std::vector<IncludeRegister>& order, const RegisterTable& registers,
                                      const BitTable& bits, const DefaultDescriptions& defaults, Coverage& coverage) {
  std::vector<u16> lines{u"** BITNAMES **", u""};
  SortedGroups groups(bits);
  coverage.registers.clear();
  coverage.bitLines = 0;
  for (const IncludeRegister& reg : order) {
    bool added = false;  // a line of this block asks for a closing empty line
    WrittenBits written;
    RegisterCoverage covered{reg.name, DescriptionSource::None};

    if (const auto row = registers.Find(reg.name)) {
      const RegisterRow& own = registers[*row];
      if (!own.description.empty()) {
        lines.push_back(RegisterLine(reg.name, own.description, reg.address, own.page));
        added = true;
        covered.source = DescriptionSource::Datasheet;
      } else if (own.page.empty()) {
        // Not described under its own name: its generic family, else a default description.
        if (const auto generic = bits.FindGenericGroup(reg.name)) {
          const u16& genericName = bits[*generic].registerName;
          if (const auto genericRow = registers.Find(genericName)) {
            const u16& description = registers[*genericRow].description;
            lines.push_back(RegisterLine(reg.name, description, reg.address, {}));
            added = true;
            if (!description.empty()) covered.source = DescriptionSource::Generic;
          }
          if (AddGroupBits(groups, *generic, reg.name, true, written, lines, coverage) > 0) added = true;
        } else if (u16 description = defaults.Lookup(reg.name); !description.empty()) {
          lines.push_back(RegisterLine(reg.name, description, reg.address, {}));
          lines.emplace_back();
          covered.source = DescriptionSource::Default;
        }
      }
    }
    if (const auto group = bits.FindGroup(reg.name))
      if (AddGroupBits(groups, *group, reg.name, false, written, lines, coverage) > 0) added = true;
    if (added) lines.emplace_back();
    coverage.registers.push_back(std::move(covered));
  }
  return lines;
}

void RemoveUnimplementedLines(std::vector<u16>& lines) { std::erase_if(lines, IsUnimplemented); }

std::string BitNameFileBytes(const std::vector<u16>& lines, const Codepage& codepage) {
  // Whole lines are encoded some 64 K characters at a time, so that a large file is never held a second time as
  // one text beside its lines and its bytes.
  constexpr size_t kChunkChars = size_t{1} << 16;
  std::string bytes;
  u16 chunk;
  for (const u16& l : lines) {
    (chunk += l) += u"\r\n";
    if (chunk.size() < kChunkChars) continue;
    bytes += codepage.Encode(chunk);
    chunk.clear();
  }
  if (!chunk.empty()) bytes += codepage.Encode(chunk);
  return bytes;
}

}  // namespace vxt
