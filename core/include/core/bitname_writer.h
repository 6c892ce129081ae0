// The BitName file: its lines assembled from the register order, the tables and the
// default descriptions; the filter of "UNIMPLEMENTED" lines; its bytes.
#pragma once

#include "common/codepage.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "core/bit_table.h"
#include "core/coverage.h"
#include "core/include_reader.h"
#include "core/register_table.h"
#include "dictionaries/default_descriptions.h"

#include <string>
#include <utility>
#include <vector>

namespace vxt {

/// The registers of the include file in the order of the BitName file: sorted by name and address under the
/// collation of the sorted lists, a register equal to an earlier one held once.
std::vector<IncludeRegister> BitNameFileOrder(std::vector<IncludeRegister> registers);

/// How the assembly uses the include file's bit section.
struct IncludeBitUse {
  const std::vector<IncludeBit>* bits = nullptr;  ///< the bit lines are checked against these; null: no check
  /// Each register also gets the bits that no datasheet line gives, as bit lines with an empty description,
  /// sorted in among its own bit lines.
  bool addMissing = false;
  /// A bit line of a register whose bit number the include file names, under names none of which is the line's,
  /// takes the include file's name (the one that is its name with "/" read as "_", else the first listed); its
  /// description stays. Lines that the "UNIMPLEMENTED" filter removes are left as they are.
  bool takeNames = false;
};

/// The lines of the BitName file: "** BITNAMES **", an empty line, then a block per register of order (its
/// register line from the datasheet, its generic family or a default description, then its bit lines). Records
/// in coverage where each register's description came from, how many bit lines were written, and how the bit
/// lines compare with the include file's bits (as far as the "UNIMPLEMENTED" filter will leave them).
std::vector<u16> AssembleBitNameLines(const std::vector<IncludeRegister>& order, const RegisterTable& registers,
                                      const BitTable& bits, const DefaultDescriptions& defaults, Coverage& coverage,
                                      const IncludeBitUse& includeBits = {});

/// The lines of AssembleBitNameLines less those that RemoveUnimplementedLines removes, with the same coverage: each
/// line is held against the filter once, as it is made.
std::vector<u16> AssembleFilteredBitNameLines(const std::vector<IncludeRegister>& order,
                                              const RegisterTable& registers, const BitTable& bits,
                                              const DefaultDescriptions& defaults, Coverage& coverage,
                                              const IncludeBitUse& includeBits = {});

/// Removes every line that contains "UNIMPLEMENTED" in any letter case.
void RemoveUnimplementedLines(std::vector<u16>& lines);

/// The bytes of the file: each line followed by CR LF, in the code page.
std::string BitNameFileBytes(const std::vector<u16>& lines, const Codepage& codepage);

/// The bytes of BitNameFileBytes handed out a block at a time, each block whole lines of some 64 K characters, so
/// that a large file is written without being held a second time. The lines must outlive it.
class BitNameFileBlocks : public ByteSource {
 public:
  BitNameFileBlocks(const std::vector<u16>& lines, Codepage codepage) : lines_(lines), codepage_(std::move(codepage)) {}
  /// The lines are read while the blocks are handed out: a temporary list would be gone by then.
  BitNameFileBlocks(std::vector<u16>&& lines, Codepage codepage) = delete;
  std::string_view NextBlock() override;
  void Rewind() override { next_ = 0; }

 private:
  const std::vector<u16>& lines_;
  Codepage codepage_;  // a copy: it shares the converter, and a temporary given to the constructor may be gone
  size_t next_ = 0;  // the first line not yet handed out
  u16 chunk_;
  std::string block_;
};

}  // namespace vxt
