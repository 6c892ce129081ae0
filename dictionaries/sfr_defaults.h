// Default register descriptions: the standard and private description files,
// the table they fill and the longest-prefix lookup over it.
#pragma once

#include "common/text.h"
#include "common/textfile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vxt {

/// Name of the standard description file, read from the working folder.
inline constexpr const char16_t* kStandardSfrFile = u"StandardSFR16.txt";
/// Name of the private description file, read from the per-user folder.
inline constexpr const char16_t* kPrivateSfrFile = u"PrivateSFR16.txt";
/// Name of the private bit-name file, created for the user and never read.
inline constexpr const char16_t* kPrivateBitFile = u"PrivateBit16.txt";

/// Rows of the default-description table.
inline constexpr int cNumDefNames = 4096;

/// One row of the default-description table: key and description, both as split, untrimmed.
struct SfrDefault {
  u16 key;
  u16 desc;
};

/// The default-description table and its lookup.
class SfrDefaults {
 public:
  /// Reads one description file into the table; with bStandard the table is emptied first.
  /// A missing file reads nothing; an unreadable one throws FileError.
  void ReadSFRFile(const std::filesystem::path& file, bool bStandard, const std::string& codepage = kDefaultCodepage);
  /// Reads the standard file of sGenPath (bStandard) or the private file of sUserFilesPath.
  void ReadSFRFiles(bool bStandard, u16v sGenPath, u16v sUserFilesPath, const std::string& codepage = kDefaultCodepage);
  /// The default description for a register name, or the empty text.
  u16 GetDefaultSFR(u16v sName) const;

  /// Rows 1 to iSFRMaxDef() - 1.
  const std::vector<SfrDefault>& aSFRDefaults() const { return rows_; }
  /// Next free row of the table.
  int iSFRMaxDef() const { return static_cast<int>(rows_.size()) + 1; }
  /// Number of usable lines dropped because the table was full.
  int Dropped() const { return dropped_; }

  /// True: GetDefaultSFR scans the whole table (the reference the indexed lookup is checked against).
  bool linearLookups = false;

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(u16v s) const { return std::hash<u16v>{}(s); }
  };

  std::vector<SfrDefault> rows_;
  int dropped_ = 0;
  std::unordered_map<u16, size_t, KeyHash, std::equal_to<>> firstRowOfKey_;  // key -> its first row (0-based)
  size_t longestKey_ = 0;
};

/// GetDefaultSFR as a scan of rows in table order, the longest matching key winning, the first among equals.
u16 GetDefaultSFRLinear(const std::vector<SfrDefault>& rows, u16v sName);

/// Writes the two private templates into sUserFilesPath where they are missing; throws FileError.
void CreatePrivateFiles(u16v sUserFilesPath, const std::string& codepage = kDefaultCodepage);

}  // namespace vxt
