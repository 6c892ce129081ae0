#include "core/bitname_writer.h"

#include "bit_lines.h"
#include "common/collation.h"
#include "include_bit_check.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <unordered_map>
#include <unordered_set>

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

/// Appends the text by which the bit lines of a block are sorted: register, bit number, bit name, description.
void AppendBitSortKey(const BitRow* r, u16& key) {
  for (const u16* field : {&r->registerName, &r->bitNumber, &r->bitName}) (key += *field) += kBitSeparator;
  r->description.AppendTo(key);
  key += kBitSeparator;
}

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
    if (entries.size() > 1) CollateSortUnique(entries, AppendBitSortKey);
    return entries;
  }

 private:
  const BitTable& bits_;
  std::unordered_map<size_t, std::vector<const BitRow*>> sorted_;
};

/// The bit names and numbers already written in a register's block. Most blocks hold a few lines, searched in a
/// short list; a block that grows long (a generated or hostile datasheet can put every bit row into one) is
/// searched through a hash set. The views point into the bit table, or into texts kept here when a separator
/// moved a field.
class WrittenBits {
 public:
  /// Adds name and number; false when the block already holds them.
  bool Add(u16v name, u16v number, bool fromScratch) {
    if (Holds(name, number)) return false;
    if (fromScratch) {
      kept_.emplace_back(name);
      name = kept_.back();
      kept_.emplace_back(number);
      number = kept_.back();
    }
    written_.emplace_back(name, number);
    if (!index_.empty() || written_.size() > kShortList) {
      if (index_.empty()) index_.insert(written_.begin(), written_.end());
      else index_.insert(written_.back());
    }
    return true;
  }

 private:
  using Bit = std::pair<u16v, u16v>;
  struct BitHash {
    size_t operator()(const Bit& b) const {
      const size_t h = std::hash<u16v>{}(b.first);
      return h ^ (std::hash<u16v>{}(b.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
  };
  static constexpr size_t kShortList = 32;

  bool Holds(u16v name, u16v number) const {
    if (!index_.empty()) return index_.contains({name, number});
    for (const auto& [n, k] : written_)
      if (n == name && k == number) return true;
    return false;
  }

  std::vector<Bit> written_;
  std::unordered_set<Bit, BitHash> index_;
  std::deque<u16> kept_;
};

/// Adds the bit lines of rows (a group in its sorted order), written under registerName; a register's own rows
/// without a bit name give no line, a line that the filter leaves takes the include file's name when names gives
/// one, and a bit whose name and number the block already holds is left out (a register described twice in the
/// datasheet). Rows that lie in includeRows came from the include file. Returns the lines added, and notes each in
/// block.
int AddGroupBits(const std::vector<const BitRow*>& rows, u16v registerName, bool generic, const IncludeNames& names,
                 WrittenBits& written, std::vector<u16>& lines, Coverage& coverage, std::vector<WrittenLine>& block,
                 const std::vector<BitRow>& includeRows = {}) {
  int added = 0;
  u16 scratch, rowDescription;
  const auto holdsSeparator = [](u16v field) { return field.find(kBitSeparator) != u16v::npos; };
  for (const BitRow* r : rows) {
    scratch.clear();  // filled only when a separator moved the fields
    u16v number = r->bitNumber, name = r->bitName, description;
    // Most rows hold no separator: their description goes into the line straight from the table.
    const bool plain = !holdsSeparator(r->registerName) && !holdsSeparator(number) && !holdsSeparator(name) &&
                       !r->description.Holds(kBitSeparator);
    if (!plain) {
      rowDescription.clear();
      r->description.AppendTo(rowDescription);
      const auto fields = FieldsAsListed<4>({&r->registerName, &r->bitNumber, &r->bitName, &rowDescription},
                                            kBitSeparator, scratch);
      number = fields[1];
      name = fields[2];
      description = fields[3];
    }
    if (!generic && name.empty()) continue;
    const u16v shownNumber = WrittenBitNumber(number);
    const auto lineFor = [&](u16v bitName) {
      return plain ? BitLine(bitName, registerName, shownNumber, r->description)
                   : BitLine(bitName, registerName, shownNumber, description);
    };
    const std::optional<long long> bitNumber = RowNumber(number);
    const u16* taken = names.For(name, bitNumber);
    if (taken && IsUnimplemented(lineFor(name))) taken = nullptr;  // a line the filter removes keeps its name
    const u16v writtenName = taken ? u16v(*taken) : name;
    if (!written.Add(writtenName, shownNumber, !scratch.empty())) continue;
    u16 line = lineFor(writtenName);
    const bool kept = !IsUnimplemented(line);
    if (kept) ++coverage.bitLines;
    const std::less<const BitRow*> before;
    const bool fromInclude =
        !includeRows.empty() && !before(r, includeRows.data()) && before(r, includeRows.data() + includeRows.size());
    block.push_back({u16(writtenName), bitNumber, fromInclude, kept,
                     taken ? std::optional<u16>(u16(name)) : std::nullopt});
    lines.push_back(std::move(line));
    ++added;
  }
  return added;
}

}  // namespace

std::vector<IncludeRegister> BitNameFileOrder(std::vector<IncludeRegister> registers) {
  CollateSortUnique(registers, [](const IncludeRegister& r, u16& key) {
    ((key += r.name) += kRegisterSeparator) += r.address;
    key += kRegisterSeparator;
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
                                      const BitTable& bits, const DefaultDescriptions& defaults, Coverage& coverage,
                                      const IncludeBitUse& includeBits) {
  std::vector<u16> lines{u"** BITNAMES **", u""};
  SortedGroups groups(bits);
  const IncludeBitIndex includeIndex(includeBits.bits);
  TextMap<bool> checked;  // registers whose include bits were held against a block
  coverage.registers.clear();
  coverage.bitLines = 0;
  coverage.bitCheck = {};
  coverage.bitCheck.namesTaken = includeBits.bits && includeBits.takeNames;
  for (const IncludeRegister& reg : order) {
    bool added = false;  // a line of this block asks for a closing empty line
    WrittenBits written;
    std::vector<WrittenLine> block;
    RegisterCoverage covered{reg.name, DescriptionSource::None};
    const std::vector<const BitRow*>* genericRows = nullptr;
    const std::vector<const IncludeBit*>& includeOwn = includeIndex.Of(reg.name);
    const IncludeNames names(includeOwn, includeBits.takeNames);

    if (const auto row = registers.Find(reg.name)) {
      const RegisterRow& own = registers[*row];
      if (!own.description.empty()) {
        lines.push_back(RegisterLine(reg.name, own.description, reg.address, own.page));
        added = true;
        covered.source = DescriptionSource::Datasheet;
        covered.document = own.document;
        covered.page = own.page;
      } else if (own.page.empty()) {
        // Not described under its own name: its generic family, else a default description.
        if (const auto generic = bits.FindGenericGroup(reg.name)) {
          const u16& genericName = bits[*generic].registerName;
          if (const auto genericRow = registers.Find(genericName)) {
            const u16& description = registers[*genericRow].description;
            lines.push_back(RegisterLine(reg.name, description, reg.address, {}));
            added = true;
            if (!description.empty()) covered.source = DescriptionSource::Generic;
            covered.document = registers[*genericRow].document;
          }
          genericRows = &groups.Of(*generic, true);
          if (AddGroupBits(*genericRows, reg.name, true, names, written, lines, coverage, block) > 0) added = true;
        } else if (u16 description = defaults.Lookup(reg.name); !description.empty()) {
          lines.push_back(RegisterLine(reg.name, description, reg.address, {}));
          lines.emplace_back();
          covered.source = DescriptionSource::Default;
        }
      }
    }
    static const std::vector<const BitRow*> noRows;
    const auto group = bits.FindGroup(reg.name);
    const std::vector<const BitRow*>& ownRows = group ? groups.Of(*group, false) : noRows;
    std::vector<BitRow> missing;
    if (includeBits.addMissing && !includeOwn.empty()) {
      std::vector<GroupRows> given{{&ownRows, false}};
      if (genericRows) given.push_back({genericRows, true});
      missing = MissingRows(reg.name, includeOwn, given, names);
    }
    if (missing.empty()) {
      if (AddGroupBits(ownRows, reg.name, false, names, written, lines, coverage, block) > 0) added = true;
    } else {
      // The include file's bits go among the register's own bit lines, in the same order.
      std::vector<const BitRow*> merged = ownRows;
      for (const BitRow& r : missing) merged.push_back(&r);
      CollateSortUnique(merged, AppendBitSortKey);
      if (AddGroupBits(merged, reg.name, false, names, written, lines, coverage, block, missing) > 0) added = true;
    }
    if (added) lines.emplace_back();
    if (includeBits.bits && checked.try_emplace(reg.name, true).second)
      CheckBlock(reg.name, includeOwn, block, coverage.bitCheck);
    coverage.registers.push_back(std::move(covered));
  }
  // The include file's bits of registers that have no block: no line gives them.
  for (const u16* name : includeIndex.registers())
    if (!checked.count(*name)) CheckBlock(*name, includeIndex.Of(*name), {}, coverage.bitCheck);
  return lines;
}

void RemoveUnimplementedLines(std::vector<u16>& lines) { std::erase_if(lines, IsUnimplemented); }

}  // namespace vxt
