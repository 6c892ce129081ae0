/*
 * Describes the command line's options as data: a row ties the spellings of an option to the
 * member of Options it concerns, the kind of value it takes and its help lines. Options that need
 * a value and plain switches differ in the type of the row's third field. The table is built on
 * the first call and shared, read-only, by later ones. The defaults in the help lines are fixed
 * text, so a changed default needs its line changed too; the two PDF limits are checked at compile
 * time.
 */
#include "cli/option_table.h"

#include "core/pdf_text.h"

namespace vxt::cli {

namespace {

constexpr std::string_view kListed = "Options";  // the one section of --help that lists options
constexpr std::string_view kHidden = "";  // an option that --help leaves out

}  // namespace

// The help lines spell these two defaults as plain numbers, which cannot follow the constants by
// themselves, so changing either constant stops the build here until the text and this check are
// changed with it. The shift turns mebibytes into bytes: 1024 << 20 is 1,073,741,824, which the
// help gives as 1024. The processor time is compared in seconds, as the help gives it.
static_assert(kDefaultPdfMemoryLimit == std::uint64_t{1024} << 20 && kDefaultPdfCpuSeconds == 120,
              "the defaults that --help gives for --pdf-memory and --pdf-time");

const std::vector<OptionRow>& OptionTable() {
  // The fields are positional: long spelling, short spelling (empty when there is none), member of
  // Options, help lines, section. In the row of --report the list of formats and the list of
  // members run in parallel: "text" pairs with nullptr, as it has no member of its own beyond
  // report, and "json" with reportJson. A new format therefore needs an entry in both lists, at
  // the same place.
  static const std::vector<OptionRow> table{
      {"--include-dir", "", ValueOption{kFolderValue, &Options::includeDir},
       {"folder of the include files (default: the IDE's include folder, derived",
        "from its \"Compiler\" value in the settings)"},
       kListed},
      {"--output-dir", "-o", ValueOption{kFolderValue, &Options::outputDir},
       {"folder to write the BitName file to (default: the current folder)"},
       kListed},
      {"--standard", "", ValueOption{kFileValue, &Options::standardFile},
       {"standard description file (default: StandardSFR16.txt in the current",
        "folder, else the one installed with this program)"},
       kListed},
      {"--private", "", ValueOption{kFileValue, &Options::privateFile},
       {"private description file (default: PrivateSFR16.txt in the per-user",
        "folder, when it exists)"},
       kListed},
      {"--codepage", "", ValueOption{kCodepageValue, &Options::codepage},
       {"code page of the include, datasheet, description and BitName files",
        "(default: {default code page})"},
       kListed},
      {"--report", "",
       SwitchOption{&Options::report, OptionChoices{"FORMAT", {"text", "json"}, {nullptr, &Options::reportJson}}},
       {"after the path, list the registers by the source of their description:",
        "the datasheet, a generic family, a default description or none, after",
        "their counts; FORMAT is text (the default) or json (the report alone)"},
       kListed},
      {"--force", "", SwitchOption{&Options::force},
       {"write the file even when no register heading of the datasheet matched a",
        "register of the device, and let a doubtful file replace an existing one"},
       kListed},
      {"--include-bits", "", SwitchOption{&Options::includeBits},
       {"also write the include file's bits that no document describes, as bit",
        "lines with an empty description"},
       kListed},
      {"--include-names", "", SwitchOption{&Options::includeNames},
       {"give a bit line the include file's name for its register and bit (the",
        "name the compiler and the user's code know) where the documents name it",
        "otherwise; its description stays"},
       kListed},
      {"--devices-like", "", ValueOption{kPatternValue, &Options::devicesLike},
       {"the devices of the include folder whose names fit PATTERN, where * stands",
        "for any characters and ? for one (several patterns: separated by",
        "commas); every operand is then a document"},
       kListed},
      {"--dump-text", "", ValueOption{kFileValue, &Options::dumpText},
       {"write the datasheet's text as the scan reads it to FILE (UTF-8) and print",
        "FILE's path; no BitName file is written"},
       kListed},
      {"--pdf-memory", "", ValueOption{kMebibytesValue, &Options::pdfMemory},
       {"memory that the reader of a PDF may take, and the largest PDF it reads",
        "(default: 1024)"},
       kListed},
      {"--pdf-time", "", ValueOption{kSecondsValue, &Options::pdfTime},
       {"processor time that the reader of a PDF may take (default: 120)"},
       kListed},
      {"--list-devices", "", SwitchOption{&Options::listDevices},
       {"list the devices of the include folder by family, and exit"},
       kListed},
      {"--quiet", "-q", SwitchOption{&Options::quiet},
       {"print nothing when the file is written (errors and warnings still are)"},
       kListed},
      {"--verbose", "-v", SwitchOption{&Options::verbose},
       {"also name the files read on the standard error"},
       kListed},
      {"--help", "-h", SwitchOption{&Options::help},
       {"print this help and exit"},
       kListed},
      {"--version", "", SwitchOption{&Options::version},
       {"print the version and exit"},
       kListed},
      // The shell's completion asks the program for its options, so that the two always agree.
      {"--list-options", "", SwitchOption{&Options::listOptions}, {}, kHidden},
  };
  // The table outlives the call because it is static, so the reference and the rows behind it stay
  // valid while the program runs.
  return table;
}

}  // namespace vxt::cli
