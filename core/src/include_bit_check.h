// The bit lines of a BitName file held against the include file's bit section: the include file's bits by
// register, the names that bit lines take from it, the bits that no line gives, and the cross-check of a block.
#pragma once

#include "bit_lines.h"
#include "common/text.h"
#include "core/bit_table.h"
#include "core/coverage.h"
#include "core/include_reader.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vxt {

/// The include file's bits by register name, each register in a numbered slot.
class IncludeBitIndex {
 public:
  explicit IncludeBitIndex(const std::vector<IncludeBit>* bits) {
    if (!bits) return;
    size_t slot = 0;
    const u16* last = nullptr;  // the register of the bit before: the bits of a register mostly come together
    for (const IncludeBit& b : *bits) {
      if (!last || *last != b.registerName) {
        auto [it, added] = slotOf_.try_emplace(b.registerName, slots_.size());
        if (added) slots_.push_back({&it->first, {}});
        slot = it->second;
        last = &b.registerName;
      }
      slots_[slot].bits.push_back(&b);
    }
  }
  /// The slot of a register that has bits; none when it has none.
  std::optional<size_t> SlotOf(u16v registerName) const {
    if (slots_.empty()) return std::nullopt;
    const auto it = slotOf_.find(registerName);
    if (it == slotOf_.end()) return std::nullopt;
    return it->second;
  }
  /// The bits of the register in a slot, in file order.
  const std::vector<const IncludeBit*>& Of(size_t slot) const { return slots_[slot].bits; }
  /// The register name of a slot.
  const u16& NameOf(size_t slot) const { return *slots_[slot].name; }
  /// The number of slots: the registers that have bits, numbered in the order of their first bit.
  size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    const u16* name;
    std::vector<const IncludeBit*> bits;
  };
  TextMap<size_t> slotOf_;
  std::vector<Slot> slots_;
};

/// One bit line written in a register's block.
struct WrittenLine {
  u16 bitName;
  std::optional<long long> number;  ///< none when the bit number is no whole number
  bool fromInclude = false;         ///< written from the include file's bit section
  bool kept = false;                ///< the "UNIMPLEMENTED" filter leaves it
  std::optional<u16> datasheetName;  ///< the document's name, when the line took the include file's instead
};

/// The include file's names of one register's bits by bit number, for the bit lines that take them; empty when
/// the lines keep their own names.
class IncludeNames {
 public:
  IncludeNames(const std::vector<const IncludeBit*>& bits, bool used) {
    if (!used) return;
    for (const IncludeBit* b : bits) byNumber_[b->number].push_back({UpperAZ(b->bitName), &b->bitName});
  }

  /// The name that a bit line of this name and number takes: the include file's name that is the line's with "/"
  /// read as "_", else the first listed for the number. Null when the include file names no bit of the number, or
  /// when one of its names is the line's own (letter case of a to z aside).
  const u16* For(u16v name, std::optional<long long> number) const {
    if (byNumber_.empty() || !number) return nullptr;
    const auto it = byNumber_.find(*number);
    if (it == byNumber_.end()) return nullptr;
    const u16* taken = nullptr;
    for (const Name& n : it->second) {
      if (IsUpperOf(n.upper, name, false)) return nullptr;
      if (!taken && IsUpperOf(n.upper, name, true)) taken = n.written;
    }
    return taken ? taken : it->second.front().written;
  }

 private:
  /// True when upper is name with a to z upper-cased, and with underscored "/" read as "_".
  static bool IsUpperOf(u16v upper, u16v name, bool underscored) {
    if (upper.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      const char16_t c = underscored && name[i] == u'/' ? u'_' : UpperAZChar(name[i]);
      if (c != upper[i]) return false;
    }
    return true;
  }

  struct Name {
    u16 upper;           ///< a to z upper-cased
    const u16* written;  ///< as the include file writes it
  };
  std::unordered_map<long long, std::vector<Name>> byNumber_;
};

/// Rows of a group with whether they are a generic family's.
struct GroupRows {
  const std::vector<const BitRow*>* rows;
  bool generic = false;
};

/// The include file's bits of a register that none of the rows gives (as a line the filter leaves, under the
/// include file's name when it takes that), as rows with an empty description. The rows view registerName, the
/// include file's bit names and texts kept in texts.
std::vector<BitRow> MissingRows(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                                const std::vector<GroupRows>& rowLists, const IncludeNames& names,
                                std::deque<u16>& texts);

/// Holds the bit lines of one register's block against the include file's bits of that register.
void CheckBlock(u16v registerName, const std::vector<const IncludeBit*>& includeBits,
                const std::vector<WrittenLine>& written, BitCrossCheck& check);

}  // namespace vxt
