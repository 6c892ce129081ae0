// Default register descriptions: the standard and private description files,
// the table they fill and the longest-prefix lookup over it.
#pragma once

#include "common/codepage.h"
#include "common/text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {

/// Name of the standard description file, shipped with the programs.
inline constexpr const char16_t* kStandardDescriptionFile = u"StandardSFR16.txt";
/// Name of the private description file, in the per-user folder.
inline constexpr const char16_t* kPrivateDescriptionFile = u"PrivateSFR16.txt";
/// Name of the private bit-name file, created for the user and never read.
inline constexpr const char16_t* kPrivateBitFile = u"PrivateBit16.txt";

/// One row of the table: key and description as the line split them, untrimmed.
struct DefaultDescription {
  u16 key;
  u16 description;
};

/// The default descriptions of the standard file, then of the private file, and their lookup.
class DefaultDescriptions {
 public:
  /// Rows the table has room for, standard and private together.
  static constexpr size_t kCapacity = 4096;

  /// Empties the table.
  void Clear();
  /// Appends the rows of a description file (lines "key=description", ";" comments); a missing file adds
  /// nothing, an unreadable one throws FileError, one with a line longer than kMaxLineLength LocatedError.
  void Load(const std::filesystem::path& file, const Codepage& codepage);
  /// The description for a register name: the row whose key is the longest beginning of the name (the first of
  /// equal keys), followed by the two characters after the key, L, H and U written out; empty when none.
  u16 Lookup(u16v registerName) const;

  /// The rows in table order.
  const std::vector<DefaultDescription>& rows() const { return rows_; }
  /// Usable lines left out because the table was full.
  int dropped() const { return dropped_; }

 private:
  void Read(const std::filesystem::path& file, const Codepage& codepage);
  void IndexKeys();

  /// A key of the table in the sorted index: its first row, and the entry of the longest other key that begins it.
  struct SortedKey {
    size_t row;
    size_t prefix;  ///< an index into keys_, or kNoPrefix
  };
  static constexpr size_t kNoPrefix = static_cast<size_t>(-1);

  std::vector<DefaultDescription> rows_;
  int dropped_ = 0;
  std::vector<SortedKey> keys_;  // each key once, in the order of its UTF-16 code units
};

/// The standard description file the programs read: in the working folder, else beside the program, else in
/// the installed data folder "../share/vxt-bnf" of the program's folder; empty when none holds one.
std::filesystem::path FindStandardDescriptionFile(const std::filesystem::path& workingFolder,
                                                  const std::filesystem::path& programFolder);

/// Writes the templates of "PrivateSFR16.txt" and "PrivateBit16.txt" into the folder where they are missing;
/// an existing file is never changed. Throws FileError.
void CreatePrivateFiles(const std::filesystem::path& folder, const Codepage& codepage);

}  // namespace vxt
