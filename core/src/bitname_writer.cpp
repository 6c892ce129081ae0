#include "core/bitname_writer.h"

#include "bit_lines.h"
#include "common/collation.h"
#include "include_bit_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <optional>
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

/// Appends the text by which the bit lines of a block are sorted: register, bit number, bit name, description.
void AppendBitSortKey(const BitRow* r, u16& key) {
  for (const u16v field : {r->registerName, r->bitNumber, r->bitName}) (key += field) += kBitSeparator;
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
/// searched through a flat hash index of the list. The views point into the bit table, or into texts kept here
/// when a separator moved a field.
class WrittenBits {
 public:
  /// Forgets the bits of the block before, for the next block.
  void Clear() {
    written_.clear();
    if (!slots_.empty()) slots_ = {};  // a long block's index is not cleared again for every block after it
    kept_.clear();
  }
  /// Adds name and number; false when the block already holds them.
  bool Add(u16v name, u16v number, bool fromScratch) {
    size_t hash = 0;
    if (slots_.empty() && written_.size() < kShortList) {
      for (const auto& [n, k] : written_)
        if (n == name && k == number) return false;
    } else {
      if (slots_.empty()) Reindex(kShortList * 4);
      hash = HashOf(name, number);
      if (slots_[SlotOf(name, number, hash)] != kEmpty) return false;
    }
    if (fromScratch) {
      name = kept_.emplace_front(name);
      number = kept_.emplace_front(number);
    }
    written_.emplace_back(name, number);
    if (slots_.empty()) return true;
    if (written_.size() * 2 > slots_.size()) Reindex(slots_.size() * 2);
    else slots_[SlotOf(name, number, hash)] = static_cast<std::uint32_t>(written_.size() - 1);
    return true;
  }

 private:
  using Bit = std::pair<u16v, u16v>;
  static constexpr size_t kShortList = 32;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  static size_t HashOf(u16v name, u16v number) {
    const size_t h = std::hash<u16v>{}(name);
    return h ^ (std::hash<u16v>{}(number) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
  /// The slot that holds the bit, else the empty slot where it would go.
  size_t SlotOf(u16v name, u16v number, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t entry = slots_[at];
      if (entry == kEmpty || (written_[entry].first == name && written_[entry].second == number)) return at;
    }
  }
  /// Makes an index of the given number of slots (a power of two) over the list.
  void Reindex(size_t slots) {
    slots_.assign(slots, kEmpty);
    for (size_t i = 0; i < written_.size(); ++i) {
      const auto& [name, number] = written_[i];
      slots_[SlotOf(name, number, HashOf(name, number))] = static_cast<std::uint32_t>(i);
    }
  }

  std::vector<Bit> written_;
  std::vector<std::uint32_t> slots_;  // indexes into written_, or kEmpty; none while the block is short
  std::forward_list<u16> kept_;  // holds no node, and allocates nothing, until a separator moves a field
};

/// The lines of the file as they are assembled: every line, or with filtered only those that the "UNIMPLEMENTED"
/// filter leaves, each line held against it once.
struct FileLines {
  std::vector<u16>& lines;
  bool filtered;

  /// Adds a line that the filter leaves when kept is true.
  void Add(u16&& line, bool kept) {
    if (kept || !filtered) lines.push_back(std::move(line));
  }
  /// Adds a line, held against the filter here.
  void Add(u16&& line) { Add(std::move(line), !filtered || !IsUnimplemented(line)); }
  /// Adds an empty line, which the filter always leaves.
  void AddEmpty() { lines.emplace_back(); }
};

/// Adds the bit lines of rows (a group in its sorted order), written under registerName; a register's own rows
/// without a bit name give no line, a line that the filter leaves takes the include file's name when names gives
/// one, and a bit whose name and number the block already holds is left out (a register described twice in the
/// datasheet). Rows that lie in includeRows came from the include file. Returns the lines added (those the filter
/// removes among them), and notes each in block.
int AddGroupBits(const std::vector<const BitRow*>& rows, u16v registerName, bool generic, const IncludeNames& names,
                 WrittenBits& written, FileLines& lines, Coverage& coverage, std::vector<WrittenLine>* block,
                 const std::vector<BitRow>& includeRows = {}) {
  int added = 0;
  u16 scratch, rowDescription, descriptionText;
  const auto holdsSeparator = [](u16v field) { return field.find(kBitSeparator) != u16v::npos; };
  // A line holds "UNIMPLEMENTED" when one of its fields does: the text that joins them holds no letter.
  const bool registerFiltered = IsUnimplemented(registerName);
  for (const BitRow* r : rows) {
    scratch.clear();  // filled only when a separator moved the fields
    u16v number = r->bitNumber, name = r->bitName, description;
    // Most rows hold no separator: their description goes into the line straight from the table.
    const bool plain = !holdsSeparator(r->registerName) && !holdsSeparator(number) && !holdsSeparator(name) &&
                       !r->description.Holds(kBitSeparator);
    if (!plain) {
      rowDescription.clear();
      r->description.AppendTo(rowDescription);
      const u16 rowRegister(r->registerName), rowNumber(r->bitNumber), rowName(r->bitName);
      const auto fields =
          FieldsAsListed<4>({&rowRegister, &rowNumber, &rowName, &rowDescription}, kBitSeparator, scratch);
      number = fields[1];
      name = fields[2];
      description = fields[3];
    }
    if (!generic && name.empty()) continue;
    const u16v shownNumber = WrittenBitNumber(number);
    const std::optional<long long> bitNumber = RowNumber(number);
    const u16* taken = names.For(name, bitNumber);
    if (taken) {
      // A line the filter removes keeps its name.
      bool filtered = registerFiltered || IsUnimplemented(name) || IsUnimplemented(shownNumber);
      if (!filtered && plain) {
        descriptionText.clear();
        r->description.AppendTo(descriptionText);
        filtered = IsUnimplemented(descriptionText);
      } else if (!filtered) {
        filtered = IsUnimplemented(description);
      }
      if (filtered) taken = nullptr;
    }
    const u16v writtenName = taken ? u16v(*taken) : name;
    if (!written.Add(writtenName, shownNumber, !scratch.empty())) continue;
    u16 line = plain ? BitLine(writtenName, registerName, shownNumber, r->description)
                     : BitLine(writtenName, registerName, shownNumber, description);
    const bool kept = !IsUnimplemented(line);
    if (kept) ++coverage.bitLines;
    if (block) {
      const std::less<const BitRow*> before;
      const bool fromInclude = !includeRows.empty() && !before(r, includeRows.data()) &&
                               before(r, includeRows.data() + includeRows.size());
      block->push_back({u16(writtenName), bitNumber, fromInclude, kept,
                        taken ? std::optional<u16>(u16(name)) : std::nullopt});
    }
    lines.Add(std::move(line), kept);
    ++added;
  }
  return added;
}

/// The lines of the file, all of them or only those the filter leaves; see AssembleBitNameLines.
std::vector<u16> Assemble(const std::vector<IncludeRegister>& order, const RegisterTable& registers,
                          const BitTable& bits, const DefaultDescriptions& defaults, Coverage& coverage,
                          const IncludeBitUse& includeBits, bool filtered) {
  std::vector<u16> out{u"** BITNAMES **", u""};
  FileLines lines{out, filtered};
  SortedGroups groups(bits);
  const IncludeBitIndex includeIndex(includeBits.bits);
  std::vector<bool> checked(includeIndex.size());  // the slots whose include bits were held against a block
  coverage.registers.clear();
  coverage.bitLines = 0;
  coverage.bitCheck = {};
  coverage.bitCheck.namesTaken = includeBits.bits && includeBits.takeNames;
  static const std::vector<const IncludeBit*> noIncludeBits;
  std::vector<WrittenLine> block;
  WrittenBits written;
  coverage.registers.reserve(order.size());
  out.reserve(order.size() * 2 + bits.size() + 2);  // a register line and an empty line each, a line a bit row
  std::deque<u16> missingTexts;  // texts that the missing rows view (bit numbers above 99, seldom any)
  for (const IncludeRegister& reg : order) {
    bool added = false;  // a line of this block asks for a closing empty line
    written.Clear();
    block.clear();
    RegisterCoverage covered{reg.name, DescriptionSource::None};
    const std::vector<const BitRow*>* genericRows = nullptr;
    const std::optional<size_t> slot = includeIndex.SlotOf(reg.name);
    const std::vector<const IncludeBit*>& includeOwn = slot ? includeIndex.Of(*slot) : noIncludeBits;
    const IncludeNames names(includeOwn, includeBits.takeNames);
    // Only the first block of a register that has include bits is held against them.
    std::vector<WrittenLine>* checkedBlock = slot && !checked[*slot] ? &block : nullptr;

    if (const auto row = registers.Find(reg.name)) {
      const RegisterRow& own = registers[*row];
      if (!own.description.empty()) {
        lines.Add(RegisterLine(reg.name, own.description, reg.address, own.page));
        added = true;
        covered.source = DescriptionSource::Datasheet;
        covered.document = own.document;
        covered.page = own.page;
      } else if (own.page.empty()) {
        // Not described under its own name: its generic family, else a default description.
        if (const auto generic = bits.FindGenericGroup(reg.name)) {
          const u16v genericName = bits[*generic].registerName;
          if (const auto genericRow = registers.Find(genericName)) {
            const u16& description = registers[*genericRow].description;
            lines.Add(RegisterLine(reg.name, description, reg.address, {}));
            added = true;
            if (!description.empty()) covered.source = DescriptionSource::Generic;
            covered.document = registers[*genericRow].document;
          }
          genericRows = &groups.Of(*generic, true);
          if (AddGroupBits(*genericRows, reg.name, true, names, written, lines, coverage, checkedBlock) > 0)
            added = true;
        } else if (u16 description = defaults.Lookup(reg.name); !description.empty()) {
          lines.Add(RegisterLine(reg.name, description, reg.address, {}));
          lines.AddEmpty();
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
      missing = MissingRows(reg.name, includeOwn, given, names, missingTexts);
    }
    if (missing.empty()) {
      if (AddGroupBits(ownRows, reg.name, false, names, written, lines, coverage, checkedBlock) > 0) added = true;
    } else {
      // The include file's bits go among the register's own bit lines, in the same order.
      std::vector<const BitRow*> merged = ownRows;
      for (const BitRow& r : missing) merged.push_back(&r);
      CollateSortUnique(merged, AppendBitSortKey);
      if (AddGroupBits(merged, reg.name, false, names, written, lines, coverage, checkedBlock, missing) > 0)
        added = true;
    }
    if (added) lines.AddEmpty();
    if (checkedBlock) {
      checked[*slot] = true;
      CheckBlock(reg.name, includeOwn, block, coverage.bitCheck);
    }
    coverage.registers.push_back(std::move(covered));
  }
  // The include file's bits of registers that have no block: no line gives them.
  for (size_t s = 0; s < includeIndex.size(); ++s)
    if (!checked[s]) CheckBlock(includeIndex.NameOf(s), includeIndex.Of(s), {}, coverage.bitCheck);
  return out;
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
  return Assemble(order, registers, bits, defaults, coverage, includeBits, false);
}

std::vector<u16> AssembleFilteredBitNameLines(const std::vector<IncludeRegister>& order,
                                              const RegisterTable& registers, const BitTable& bits,
                                              const DefaultDescriptions& defaults, Coverage& coverage,
                                              const IncludeBitUse& includeBits) {
  return Assemble(order, registers, bits, defaults, coverage, includeBits, true);
}

void RemoveUnimplementedLines(std::vector<u16>& lines) { std::erase_if(lines, IsUnimplemented); }

}  // namespace vxt
