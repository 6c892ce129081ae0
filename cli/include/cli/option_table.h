// The options of vxt-bnf, one record each: what parses them, --help and the shell's completion all read this table.
#pragma once

#include "cli/options.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vxt::cli {

/// What an option's value is: its word in --help, in messages and in the completion's listing.
struct OptionValue {
  std::string_view placeholder;  ///< in --help, such as "DIR"
  std::string_view what;         ///< in "--include-dir needs a folder"
  std::string_view completion;   ///< in the completion's listing: what to offer for the value, such as "folder"
};

/// A folder, such as the include folder.
inline constexpr OptionValue kFolderValue{"DIR", "a folder", "folder"};
/// A file to read or write.
inline constexpr OptionValue kFileValue{"FILE", "a file", "file"};
/// A number of mebibytes.
inline constexpr OptionValue kMebibytesValue{"MIB", "a number of MiB", "number"};
/// A number of seconds.
inline constexpr OptionValue kSecondsValue{"SECONDS", "a number of seconds", "number"};
/// A pattern of device names.
inline constexpr OptionValue kPatternValue{"PATTERN", "a pattern of device names", "pattern"};
/// A code page's name.
inline constexpr OptionValue kCodepageValue{"NAME", "a code page name", "codepage"};

/// The words that may follow an option as --name=WORD only, such as --report=json.
struct OptionChoices {
  std::string_view placeholder;         ///< in --help, such as "FORMAT" in "--report[=FORMAT]"
  std::vector<std::string_view> words;  ///< the words it takes; the first is the one meant without a word
  std::vector<bool Options::*> chosen;  ///< one per word, or null: set when that word is given, cleared otherwise
};

/// An option that turns a switch of Options on.
struct SwitchOption {
  bool Options::*field;
  std::optional<OptionChoices> choices = std::nullopt;  ///< the words it may also be given
};

/// An option followed by its value, as the next argument or after "="; it may be given once.
struct ValueOption {
  OptionValue value;
  std::optional<std::string> Options::*field;
};

/// One option of the command line.
struct OptionRow {
  std::string_view name;                         ///< "--include-dir"
  std::string_view shortName;                    ///< "-o", or empty
  std::variant<SwitchOption, ValueOption> takes;  ///< what follows it, and the field of Options it sets
  std::vector<std::string_view> help;            ///< its lines in --help, wrapped as shown
  std::string_view group;                        ///< the section of --help that lists it; empty: a hidden option
};

/// Stands in a help line for the name of the code page used without --codepage.
inline constexpr std::string_view kDefaultCodepageSlot = "{default code page}";

/// Every option, in the order --help lists them.
const std::vector<OptionRow>& OptionTable();

}  // namespace vxt::cli
