// One device's generation state and its operations: the tables, the sorted
// register list, the include-file read, the datasheet scan and the assembly of
// the BitName file. Both front ends drive a run through this class.
#pragma once

#include "common/errors.h"
#include "common/string_list.h"
#include "common/text.h"
#include "common/textfile.h"
#include "core/report.h"
#include "core/tables.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vxt {

class SfrDefaults;
class TextReader;

/// A datasheet line that ends the scan; file() is the datasheet, line() its line, reason() such as
/// "''a'' is not a valid integer value".
class ScanError : public LocatedError {
 public:
  using LocatedError::LocatedError;
};

/// The state of the generation of one device and the operations on it.
class BnfGeneration {
 public:
  BnfGeneration();

  // --- data ---------------------------------------------------------------
  Table aSFRNames{cSFRNames};  ///< registers: name, address, description, page
  Table aBITNames{cBITNames};  ///< bits: register, bit name, bit number, description
  int iSFRNames = 1;           ///< next free row of aSFRNames (cSFRNames + 1 when full)
  int iBITNames = 1;           ///< next free row of aBITNames (cBITNames + 1 when full)
  StringList slSFR{StringList::Order::Sorted};    ///< name ÿ address ÿ, one per include-file register
  StringList slBit{StringList::Order::Sorted};    ///< scratch bit entries of one register
  StringList slInc3{StringList::Order::Unsorted}; ///< the lines of the BitName file
  u16 sINCPath;   ///< include folder, ending with a separator when set
  u16 sDevNum;    ///< device name of the last include-file read, as passed
  u16 fConvPDF;   ///< converted datasheet; empty when none was chosen
  std::string codepage = kDefaultCodepage;  ///< ANSI code page of the include, datasheet and BitName files
  /// Told true when the datasheet scan starts and false when it has read the whole file; a scan that fails
  /// is not told false (the generate button stays disabled after a failed run).
  std::function<void(bool)> onScanRunning;
  /// What the last run found, for the coverage report.
  GenerationReport report;
  /// True: every lookup scans the tables from row 1 (the reference the indexed lookups are checked against).
  bool linearLookups = false;

  // --- tables (register and bit tables) ------------------------------------
  /// Empties both tables and sets both counters to 1.
  void ResetTables();
  /// First SFR row whose name equals sFind exactly, -1 when none or sFind is blank.
  int FindRegister(u16v sFind) const;
  /// First bit-table row whose register name equals sFind exactly, -1 when none or sFind is blank.
  int FindRegisterInBit(u16v sFind) const;

  // --- name matching -------------------------------------------------------
  /// First SFR row whose name matches the datasheet name, with N X Y n x y matching any character; -1 when none.
  int FindRegisterLike(u16v sRegPDF) const;
  /// Group row of the generic family (one digit written as X, then Y, case ignored) of a register; -1 when none.
  int FindGenericRegisterInBit(u16v sAReg) const;

  // --- include file --------------------------------------------------------
  /// "P" + the upper-cased, trimmed device (no second "P") + ".PPI".
  static u16 IncludeFileName(u16v sDevice);
  /// The include file of the device in sINCPath, its name matched without regard to letter case; empty when none.
  std::filesystem::path FindIncludeFile(u16v sDevice) const;
  /// Reads the device's include file into the SFR table and slSFR; false (nothing touched) when there is none.
  bool GetThePPI(u16v sDevice);

  // --- datasheet -----------------------------------------------------------
  /// Scans fConvPDF for register headings, pages and bit lines; throws FileError or ScanError.
  void ReadThePDF();
  /// Stores one bit row in the group that starts at ixFrom (first row with an empty bit name from there).
  void UpdateBitDesc(u16v sReg, u16v sBit, u16v sBitNum, u16v sDesc, int ixFrom);

  // --- the BitName file ----------------------------------------------------
  /// Assembles the lines of the BitName file in slInc3 from slSFR, the tables and the default descriptions.
  void AssembleLines(const SfrDefaults& defaults);
  /// Removes every line of slInc3 whose upper-cased text contains "UNIMPLEMENTED".
  void FilterUnimplemented();
  /// The path of the BitName file: SlashDir(sUserBNFPath) + "P" + sDevice + ".bnf".
  static u16 BnfFileName(u16v sUserBNFPath, u16v sDevice);
  /// Writes slInc3 to path through a temporary file renamed over it; throws FileError.
  void SaveBnf(const std::filesystem::path& path) const;

 private:
  friend class DatasheetScan;
  /// Opens a new row at the counter of a table; false (and the full condition recorded) when the table is full.
  bool TakeSfrRow(int& row);
  bool TakeBitRow(int& row);
  /// Adds the bit lines of the group at row (rows of register sGroup), written under sRegName; returns lines added.
  int AddGroupBits(int row, const u16& sGroup, const u16& sRegName, bool generic);
};

/// The device of a command line: a to z upper-cased, then a leading "PIC" and after it a leading "P" removed.
u16 NormaliseDeviceArgument(u16v arg);

}  // namespace vxt
