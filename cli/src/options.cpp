#include "cli/options.h"

#include <array>

namespace vxt::cli {

namespace {

struct ValueOption {
  const char* name;
  std::optional<std::string> Options::*field;
  const char* what;
};

const std::array<ValueOption, 6> kValueOptions{{
    {"--include-dir", &Options::includeDir, "a folder"},
    {"--output-dir", &Options::outputDir, "a folder"},
    {"--standard", &Options::standardFile, "a file"},
    {"--private", &Options::privateFile, "a file"},
    {"--codepage", &Options::codepage, "a code page name"},
    {"--dump-text", &Options::dumpText, "a file"},
}};

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a == "-o" ? "--output-dir" : a, value;
    bool inlineValue = false;
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    bool known = false;
    for (const ValueOption& v : kValueOptions) {
      if (name != v.name) continue;
      known = true;
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs " + v.what);
        value = args[++i];
      }
      if (value.empty()) throw UsageError(name + " needs " + v.what + ", not an empty text");
      if (o.*(v.field)) throw UsageError(name + " is given more than once");
      o.*(v.field) = value;
    }
    if (known) continue;
    if (inlineValue && name == "--report") {
      if (value != "text" && value != "json") throw UsageError("--report takes text or json, not '" + value + "'");
      o.report = true;
      o.reportJson = value == "json";
      continue;
    }
    if (inlineValue) throw UsageError(name == "--force" || name == "--include-bits" ||
                                              name == "--include-names" || name == "--help" ||
                                              name == "--version" || name == "--list-devices" ||
                                              name == "--quiet" || name == "--verbose"
                                          ? name + " takes no value"
                                          : "unknown option '" + name + "'");
    if (a == "--report") o.report = true;
    else if (a == "--force") o.force = true;
    else if (a == "--include-bits") o.includeBits = true;
    else if (a == "--include-names") o.includeNames = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--list-devices") o.listDevices = true;
    else if (a == "--quiet" || a == "-q") o.quiet = true;
    else if (a == "--verbose" || a == "-v") o.verbose = true;
    else throw UsageError("unknown option '" + a + "'");
  }
  if (o.help || o.version) return o;
  if (o.quiet && o.verbose) throw UsageError("--quiet and --verbose cannot be given together");
  if (o.listDevices) {
    if (!operands.empty()) throw UsageError("--list-devices takes no DEVICE or DATASHEET");
    return o;
  }
  if (operands.size() < 2)
    throw UsageError("expected DEVICE and DATASHEET, got " + std::to_string(operands.size()) +
                     (operands.size() == 1 ? " operand" : " operands") + " (see vxt-bnf --help)");
  o.device = operands[0];
  o.datasheet = operands[1];
  o.moreDocuments.assign(operands.begin() + 2, operands.end());
  return o;
}

std::string HelpText(const std::string& settingsPlace, const std::string& defaultCodepage) {
  return "Usage: vxt-bnf [options] DEVICE DATASHEET [DOCUMENT...]\n"
         "   or: vxt-bnf [options] --list-devices\n"
         "Writes the BitName file P<DEVICE>.bnf of a 16-bit device from its include file P<DEVICE>.PPI\n"
         "and its datasheet, and prints the path of the file written.\n"
         "\n"
         "  DEVICE             the device, such as 24FJ64GA002 (letters are upper-cased, a leading \"PIC\"\n"
         "                     and then a leading \"P\" are dropped), its include file's name such as\n"
         "                     P24FJ64GA002.PPI, or the path of its include file\n"
         "  DATASHEET          the device's datasheet: the vendor's PDF, or its text converted with\n"
         "                     pdftotext -raw\n"
         "  DOCUMENT           further documents of the device, such as the family reference manual's\n"
         "                     chapters, PDF or text, read after the datasheet in the order given; the\n"
         "                     first heading of a register, in any document, describes it\n"
         "\n"
         "Options:\n"
         "  --include-dir DIR  folder of the include files (default: the IDE's include folder, derived\n"
         "                     from its \"Compiler\" value in the settings)\n"
         "  -o, --output-dir DIR\n"
         "                     folder to write the BitName file to (default: the current folder)\n"
         "  --standard FILE    standard description file (default: StandardSFR16.txt in the current\n"
         "                     folder, else the one installed with this program)\n"
         "  --private FILE     private description file (default: PrivateSFR16.txt in the per-user\n"
         "                     folder, when it exists)\n"
         "  --codepage NAME    code page of the include, datasheet, description and BitName files\n"
         "                     (default: " + defaultCodepage + ")\n"
         "  --report[=FORMAT]  after the path, list the registers by the source of their description:\n"
         "                     the datasheet, a generic family, a default description or none, after\n"
         "                     their counts; FORMAT is text (the default) or json (the report alone)\n"
         "  --force            write the file even when no register heading of the datasheet matched a\n"
         "                     register of the device\n"
         "  --include-bits     also write the include file's bits that no document describes, as bit\n"
         "                     lines with an empty description\n"
         "  --include-names    give a bit line the include file's name for its register and bit (the\n"
         "                     name the compiler and the user's code know) where the documents name it\n"
         "                     otherwise; its description stays\n"
         "  --dump-text FILE   write the datasheet's text as the scan reads it to FILE (UTF-8) and print\n"
         "                     FILE's path; no BitName file is written\n"
         "  --list-devices     list the devices of the include folder by family, and exit\n"
         "  -q, --quiet        print nothing when the file is written (errors and warnings still are)\n"
         "  -v, --verbose      also name the files read on the standard error\n"
         "  -h, --help         print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "Examples:\n"
         "  vxt-bnf --include-dir examples/include 24FJ128GA010 examples/PIC24FJ128GA010-datasheet.txt\n"
         "                     writes P24FJ128GA010.bnf into the current folder\n"
         "  vxt-bnf --report=json examples/include/P24FJ128GA010.PPI examples/PIC24FJ128GA010-datasheet.txt\n"
         "                     the same, the device given by its include file, with the report for scripts\n"
         "\n"
         "Settings: " + settingsPlace + "\n"
         "\n"
         "Exit status:\n"
         "  0  the BitName file is written\n"
         "  1  the command line cannot be used (an unknown option, a bad device name, an unknown code page)\n"
         "  2  an input is missing or unreadable, or a datasheet is neither a PDF nor text; also when memory\n"
         "     runs out, and on an internal error\n"
         "  3  the datasheet stopped the scan at one of its lines, or none of its register headings matched a\n"
         "     register of the device (an empty datasheet has none)\n"
         "  4  the BitName file cannot be written, or the path printed after it cannot (the message then says\n"
         "     that the file is written)\n"
         "  5  the reading of a PDF was cancelled\n"
         "Apart from a path that cannot be printed, nothing is written when the exit status is not 0.\n";
}

}  // namespace vxt::cli
