// The command line of vxt-bnf: options and the two operands.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxt::cli {

/// A command line that cannot be used; the message says what is wrong, without the program's name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the command line asks for; an option not given is empty.
struct Options {
  bool help = false;
  bool version = false;
  bool report = false;
  bool force = false;                    ///< write even when no heading matched a register; replace a file with a doubtful one
  bool includeBits = false;              ///< add the include file's bits that no datasheet line gives
  bool includeNames = false;             ///< bit lines take the include file's names for their bits
  std::optional<std::string> dumpText;   ///< write the datasheet's text to this file instead of the BitName file
  bool reportJson = false;   ///< --report=json: the report alone, as one JSON document
  bool listDevices = false;  ///< --list-devices: the devices of the include folder, by family
  bool quiet = false;        ///< -q: nothing on the standard output when the file is written
  bool verbose = false;      ///< -v: the files read and written, on the standard error
  bool listOptions = false;  ///< --list-options: the options, for the shell's completion
  std::optional<std::string> includeDir;
  std::optional<std::string> outputDir;
  std::optional<std::string> standardFile;
  std::optional<std::string> privateFile;
  std::optional<std::string> codepage;
  std::optional<std::string> devicesLike;  ///< --devices-like: patterns of device names, comma-separated, as given
  std::optional<std::string> pdfMemory;  ///< --pdf-memory: the PDF reader's memory limit in MiB, as given
  std::optional<std::string> pdfTime;    ///< --pdf-time: the PDF reader's processor time limit in seconds, as given
  unsigned long long pdfMemoryMiB = 0;   ///< pdfMemory's number; 0 when not given
  unsigned pdfSeconds = 0;               ///< pdfTime's number; 0 when not given
  std::string device;     ///< as given, not yet normalised
  std::string datasheet;  ///< the first document, as given
  std::vector<std::string> moreDocuments;  ///< the documents after it, as given
};

/// Parses the arguments (without the program's name) by the option table; "--name VALUE" and "--name=VALUE" both
/// work, options may stand before and after the operands, "--" ends the options. The operands are the device and
/// one or more documents; with --devices-like every operand is a document. With --help, --version or --list-options
/// the operands may be missing, with --list-devices they must be. Short names may share an argument ("-qv" is
/// "-q -v"); one that takes a value takes the rest of its argument ("-oDIR"), or the next argument when it stands
/// last ("-qo DIR"). Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

/// The text of --help: settingsPlace says where the settings are kept, defaultCodepage names the code page used
/// without --codepage.
std::string HelpText(const std::string& settingsPlace, const std::string& defaultCodepage);

/// The text of --list-options: one line for each word that the completion offers for an option, the option's names
/// and its "--name=WORD" forms, followed after a blank by what its value is ("folder", "file", "codepage") when
/// the next argument is its value. Only the options that --help lists, in its order.
std::string OptionListing();

}  // namespace vxt::cli
