/*
 * Turns command-line arguments into an Options value and writes the option listing and the --help
 * text, all three driven by the rows of OptionTable(). ParseOptions walks the arguments once,
 * looks each option up by its long or short name and hands the row to Apply, which writes through
 * the member pointer that the row carries; the other arguments are collected as operands. Checks
 * that involve several options, and the meaning of the operands, wait until the walk is over,
 * because options may stand after operands. Unusable input leaves as a UsageError.
 */
#include "cli/options.h"

#include "cli/option_table.h"
#include "common/quoted_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <variant>

namespace vxt::cli {

namespace {

/// The whole number from 1 to most of an option's value; throws UsageError for any other text.
unsigned long long WholeNumber(const std::string& name, const std::string& value, unsigned long long most) {
  // The limit of 12 characters keeps std::stoull from overflowing, since 999999999999 still fits.
  // It counts leading zeros too: "007" gives 7, but a 1 behind twelve zeros is refused. Signs and
  // blanks fail the digit test.
  const bool digits = !value.empty() && value.size() <= 12 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Zero stands both for text that is no number and for a typed 0, so one test below refuses both.
  const unsigned long long n = digits ? std::stoull(value) : 0;
  if (n == 0 || n > most)
    throw UsageError(name + " takes a whole number from 1 to " + std::to_string(most) + ", not " + QuotedText(value));
  return n;
}

/// The option of the table that name (a long name, or a short one as it stands) is, or null.
const OptionRow* FindOption(const std::string& name) {
  // The emptiness test keeps a row without a short name from matching an empty name. The result
  // points at a row of the table itself, so the table must outlive the call.
  for (const OptionRow& row : OptionTable())
    if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
  return nullptr;
}

/// The option of the table whose short name is the one letter (a UTF-8 character) "-" + letter, or null.
const OptionRow* FindShortOption(std::string_view letter) {
  // The sizes are compared first because substr(1) throws on an empty short name; a row without
  // one never gets that far. For "-q" the sizes are 2 and 1.
  for (const OptionRow& row : OptionTable())
    if (row.shortName.size() == letter.size() + 1 && row.shortName.substr(1) == letter) return &row;
  return nullptr;
}

/// The bytes of the UTF-8 character that begins at text[at] (a byte that begins none counts as one).
size_t CharacterAt(std::string_view text, size_t at) {
  // Bytes of the form 10xxxxxx continue a character, and at most three of them are taken. "q"
  // gives 1, "é" (C3 A9) gives 2. The result is at least 1, which keeps the loop over short names
  // moving forward.
  size_t end = at + 1;
  while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

/// "text or json": the words of a choice as a message lists them.
std::string Alternatives(const std::vector<std::string_view>& words) {
  std::string listed;
  // Three words a, b, c give "a, b or c"; a single word stands alone.
  for (size_t i = 0; i < words.size(); ++i)
    listed += std::string(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
  return listed;
}

/// Sets the option's field from what followed it: inlineValue after "=", else the next argument at args[i + 1]
/// when it takes a value (i then moves past it).
void Apply(const OptionRow& row, const std::optional<std::string>& inlineValue, const std::vector<std::string>& args,
           size_t& i, Options& o) {
  const std::string name(row.name);
  // The kind of the row decides: a ValueOption stores a text and returns here, a SwitchOption sets
  // flags further down.
  if (const ValueOption* valued = std::get_if<ValueOption>(&row.takes)) {
    const std::string what(valued->value.what);
    std::string value;
    // An inline value wins even when it is empty, so "--output-dir=" fails below instead of
    // swallowing the next argument. The next argument is taken whatever it looks like, a leading
    // "-" included, and moving i keeps ParseOptions from reading it again.
    if (inlineValue) value = *inlineValue;
    else if (i + 1 < args.size()) value = args[++i];
    else throw UsageError(name + " needs " + what);
    if (value.empty()) throw UsageError(name + " needs " + what + ", not an empty text");
    // A repeated value is refused rather than replacing the first one. Switches have no such test
    // and may be repeated.
    if (o.*(valued->field)) throw UsageError(name + " is given more than once");
    o.*(valued->field) = value;
    return;
  }
  // A row that holds no ValueOption must hold a SwitchOption, otherwise std::get throws.
  const SwitchOption& switched = std::get<SwitchOption>(row.takes);
  if (inlineValue && !switched.choices) throw UsageError(name + " takes no value");
  if (inlineValue) {
    const OptionChoices& choices = *switched.choices;
    // The comparison is exact, upper and lower case included. The index found here also selects
    // the flag in choices.chosen, so that list must follow the order of the words.
    size_t chosen = 0;
    while (chosen < choices.words.size() && choices.words[chosen] != *inlineValue) ++chosen;
    if (chosen == choices.words.size())
      throw UsageError(name + " takes " + Alternatives(choices.words) + ", not " + QuotedText(*inlineValue));
    // Each flag is written, not just the chosen one, so the last choice wins: with the words text
    // and json, "=json" followed by "=text" clears the flag of json again. A null entry is a word
    // without a flag of its own. The bare switch skips this block and leaves an earlier choice
    // standing.
    for (size_t w = 0; w < choices.chosen.size(); ++w)
      if (choices.chosen[w]) o.*(choices.chosen[w]) = w == chosen;
  }
  o.*(switched.field) = true;
}

/// The label of an option in --help: "-o, --output-dir DIR", "--report[=FORMAT]".
std::string HelpLabel(const OptionRow& row) {
  std::string label = row.shortName.empty() ? "" : std::string(row.shortName) + ", ";
  label += row.name;
  if (const ValueOption* valued = std::get_if<ValueOption>(&row.takes))
    label += " " + std::string(valued->value.placeholder);
  else if (const SwitchOption& switched = std::get<SwitchOption>(row.takes); switched.choices)
    label += "[=" + std::string(switched.choices->placeholder) + "]";
  return label;
}

/// The sections of --help that list the options, a blank line between two: a label that fits stands before its
/// first help line, a longer one on a line of its own.
std::string OptionSections(const std::string& defaultCodepage) {
  // A label and at least two spaces must fit into these 21 characters. "  --report[=FORMAT]" has
  // 19 and just fits; "  -o, --output-dir DIR" has 22 and gets its own line.
  const size_t column = 21;  // where every help line starts
  const std::string indent(column, ' ');
  std::string text;
  std::string_view group;
  for (const OptionRow& row : OptionTable()) {
    // A row without a group is left out here and in OptionListing, yet ParseOptions still accepts
    // it, because the lookups ignore the group.
    if (row.group.empty()) continue;
    // Only the previous row's group is compared, so the rows of a group must be adjacent in the
    // table; a split group would print its heading twice.
    if (row.group != group) text += (group.empty() ? "" : "\n") + std::string(row.group) + ":\n";
    group = row.group;
    const std::string label = "  " + HelpLabel(row);
    // The label is written together with the first help line, so a row without help lines prints
    // nothing at all.
    for (size_t l = 0; l < row.help.size(); ++l) {
      std::string line(row.help[l]);
      // One slot per help line is filled in; a second one in the same line would stay as it is.
      if (const size_t slot = line.find(kDefaultCodepageSlot); slot != std::string::npos)
        line.replace(slot, kDefaultCodepageSlot.size(), defaultCodepage);
      if (l > 0) text += indent;
      else if (label.size() + 2 <= column) text += label + std::string(column - label.size(), ' ');
      else text += label + "\n" + indent;
      text += line + "\n";
    }
  }
  return text;
}

}  // namespace

// The arguments must come without the program name, since args[0] is read like any other. The
// index i is shared with Apply, which advances it when an option takes its value from the next
// argument.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument and a lone "-" count as operands; the size test also makes reading a[1]
    // below valid.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    // Only the first "--" ends the options. A later one is caught by the test above and becomes an
    // operand.
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a[1] != '-') {
      // Short names, one or more in one argument: "-q", "-qv"; one that takes a value takes the rest of the
      // argument ("-oDIR"), or the next argument when it stands last ("-qo DIR").
      for (size_t at = 1; at < a.size();) {
        // The step is a whole character, so that an unknown "-é" is reported as such and not as
        // half of its bytes.
        const size_t length = CharacterAt(a, at);
        const OptionRow* row = FindShortOption(std::string_view(a).substr(at, length));
        if (!row)
          throw UsageError("unknown option " + QuotedText("-" + a.substr(at, length)) +
                           (a.size() > 2 ? " in " + QuotedText(a) : ""));
        // This must precede Apply, so that at marks the text behind the letter. In "-qoDIR", with
        // o taking a value, at is 3 after the o and the value is "DIR".
        at += length;
        if (std::holds_alternative<ValueOption>(row->takes)) {
          // With nothing left in the argument, the null value makes Apply take the next one. The
          // rest is passed on unchanged, so "-o=DIR" gives "=DIR".
          Apply(*row, at < a.size() ? std::optional<std::string>(a.substr(at)) : std::nullopt, args, i, o);
          break;
        }
        // No inline value ever goes to a switch here, so a choice can be made only through the
        // long name.
        Apply(*row, std::nullopt, args, i, o);
      }
      continue;
    }
    std::string name = a;
    std::optional<std::string> inlineValue;
    // The first "=" splits the argument, so a value may contain more of them: "--output-dir=a=b"
    // gives "a=b".
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      inlineValue = a.substr(eq + 1);
    }
    const OptionRow* row = FindOption(name);
    if (!row) throw UsageError("unknown option " + QuotedText(name));
    Apply(*row, inlineValue, args, i, o);
  }
  // These requests work without operands and skip the checks below, leaving the numbers
  // unconverted. An unknown option anywhere before "--" has already thrown by now.
  if (o.help || o.version || o.listOptions) return o;
  // The limits are 16777216 MiB and 1048576 seconds, about 12 days; the second fits a 32-bit
  // unsigned, so its cast loses nothing.
  if (o.pdfMemory) o.pdfMemoryMiB = WholeNumber("--pdf-memory", *o.pdfMemory, 1ull << 24);
  if (o.pdfTime) o.pdfSeconds = static_cast<unsigned>(WholeNumber("--pdf-time", *o.pdfTime, 1ull << 20));
  if (o.quiet && o.verbose) throw UsageError("--quiet and --verbose cannot be given together");
  if (o.listDevices) {
    if (!operands.empty()) throw UsageError("--list-devices takes no DEVICE or DATASHEET");
    return o;
  }
  // In this form o.device is not set, and one operand is enough.
  if (o.devicesLike) {
    // The devices come from the patterns: every operand is a document.
    if (operands.empty()) throw UsageError("expected DATASHEET, got no operand (see vxt-bnf --help)");
    o.datasheet = operands[0];
    o.moreDocuments.assign(operands.begin() + 1, operands.end());
    return o;
  }
  if (operands.size() < 2)
    throw UsageError("expected DEVICE and DATASHEET, got " + std::to_string(operands.size()) +
                     (operands.size() == 1 ? " operand" : " operands") + " (see vxt-bnf --help)");
  o.device = operands[0];
  o.datasheet = operands[1];
  // At least two operands are certain here, so begin() + 2 is valid; with exactly two the list
  // becomes empty.
  o.moreDocuments.assign(operands.begin() + 2, operands.end());
  return o;
}

// Gives one line for each spelling: the short name, the long name and "name=word" for choices. An
// option that takes a value has its completion word after the name.
std::string OptionListing() {
  std::string listing;
  for (const OptionRow& row : OptionTable()) {
    if (row.group.empty()) continue;
    const ValueOption* valued = std::get_if<ValueOption>(&row.takes);
    const std::string after = valued ? " " + std::string(valued->value.completion) : "";
    if (!row.shortName.empty()) listing += std::string(row.shortName) + after + "\n";
    listing += std::string(row.name) + after + "\n";
    // Counting from 1 leaves out the first word of a choice: with text and json, only the "=json"
    // line is listed.
    if (const SwitchOption* switched = std::get_if<SwitchOption>(&row.takes); switched && switched->choices)
      for (size_t w = 1; w < switched->choices->words.size(); ++w)
        listing += std::string(row.name) + "=" + std::string(switched->choices->words[w]) + "\n";
  }
  return listing;
}

// Both texts are inserted as given. The options part comes from the table, so a new row appears
// without a change here; the usage lines and exit statuses are fixed text and must be kept in step
// by hand.
std::string HelpText(const std::string& settingsPlace, const std::string& defaultCodepage) {
  return "Usage: vxt-bnf [options] DEVICE DATASHEET [DOCUMENT...]\n"
         "   or: vxt-bnf [options] DEVICE,DEVICE... DATASHEET [DOCUMENT...]\n"
         "   or: vxt-bnf [options] named DATASHEET [DOCUMENT...]\n"
         "   or: vxt-bnf [options] --devices-like PATTERN DATASHEET [DOCUMENT...]\n"
         "   or: vxt-bnf [options] --list-devices\n"
         "Writes the BitName file P<DEVICE>.bnf of a 16-bit device from its include file P<DEVICE>.PPI\n"
         "and its datasheet, and prints the path of the file written.\n"
         "\n"
         "  DEVICE             the device, such as 24FJ64GA002 (letters are upper-cased, a leading \"PIC\"\n"
         "                     and then a leading \"P\" are dropped), its include file's name such as\n"
         "                     P24FJ64GA002.PPI, or the path of its include file; several devices\n"
         "                     separated by commas, or named: every device of the include folder that\n"
         "                     the documents name (\"PIC\" or \"dsPIC\" and its name); each device gets\n"
         "                     its own file from the documents read once, and one line: the device,\n"
         "                     written, refused or failed, and its counts or the reason\n"
         "  DATASHEET          the device's datasheet: the vendor's PDF, or its text converted with\n"
         "                     pdftotext -raw\n"
         "  DOCUMENT           further documents of the device, such as the family reference manual's\n"
         "                     chapters, PDF or text, read after the datasheet in the order given; the\n"
         "                     first heading of a register, in any document, describes it\n"
         "\n"
         + OptionSections(defaultCodepage) +
         "\n"
         "Examples:\n"
         "  vxt-bnf --include-dir examples/include 24FJ128GA010 examples/PIC24FJ128GA010-datasheet.txt\n"
         "                     writes P24FJ128GA010.bnf into the current folder\n"
         "  vxt-bnf --report=json examples/include/P24FJ128GA010.PPI examples/PIC24FJ128GA010-datasheet.txt\n"
         "                     the same, the device given by its include file, with the report for scripts\n"
         "  vxt-bnf --include-dir examples/include named examples/PIC24FJ128GA010-datasheet.txt\n"
         "                     every device of the folder that the datasheet names; 0 only when every\n"
         "                     device's file is written, else the highest status of any device (below),\n"
         "                     the others' files written all the same\n"
         "\n"
         "Settings: " + settingsPlace + "\n"
         "\n"
         "Exit status:\n"
         "  0  the BitName file is written\n"
         "  1  the command line cannot be used (an unknown option, a bad device name, an unknown code page),\n"
         "     or an output would replace one of the inputs\n"
         "  2  an input is missing or unreadable, or a datasheet is neither a PDF nor text; also when memory\n"
         "     runs out, and on an internal error\n"
         "  3  the datasheet stopped the scan at one of its lines, or none of its register headings matched a\n"
         "     register of the device (an empty datasheet has none); also when an existing BitName file is\n"
         "     kept because the new one is doubtful (its documents never name the device, or it has fewer\n"
         "     registers from the datasheet)\n"
         "  4  the BitName file cannot be written, or the path printed after it cannot (the message then says\n"
         "     that the file is written)\n"
         "  5  the reading of a PDF was cancelled\n"
         "Apart from a path that cannot be printed, nothing is written when the exit status is not 0.\n";
}

}  // namespace vxt::cli
