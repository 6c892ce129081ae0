#include "cli/run.h"

#include "cli/options.h"
#include "cli/report_format.h"
#include "common/errors.h"
#include "common/helpers.h"
#include "common/textfile.h"
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"
#include "platform/locations.h"
#include "platform/reg_file_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#ifndef VXT_VERSION
#define VXT_VERSION "0.0.0.0"
#endif

namespace vxt::cli {

namespace {

namespace fs = std::filesystem;

/// An error that ends the run with its exit status and one line of text.
struct Failure {
  int code;
  std::string message;
};

[[noreturn]] void Fail(int code, std::string message) { throw Failure{code, std::move(message)}; }

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

/// The settings store, loaded the first time a default needs it.
class LazySettings {
 public:
  const SettingsStore& Get() {
    if (!store_) store_ = std::make_unique<RegFileSettingsStore>();  // SettingsError names the file and line
    return *store_;
  }

 private:
  std::unique_ptr<RegFileSettingsStore> store_;
};

/// Refuses a device name that would lead the include or the BitName file out of its folder.
void CheckDevice(const u16& device, const std::string& given) {
  if (IsBlank(device)) Fail(kExitUsage, "the device name is empty");
  for (char16_t c : device) {
    if (c == u'/' || c == u'\\')
      Fail(kExitUsage, "invalid device name '" + given + "': it must not contain a path separator");
    if (c < 32) Fail(kExitUsage, "invalid device name: it must not contain control characters");
  }
  if (device.find(u"..") != u16::npos) Fail(kExitUsage, "invalid device name '" + given + "': it must not contain \"..\"");
}

void CheckCodepage(const std::string& codepage) {
  try {
    EncodeText(u"x", codepage);
  } catch (const CodepageError&) {
    Fail(kExitUsage, "unknown code page '" + codepage + "'");
  }
}

/// A file the run must read: it exists, is a regular file (no folder, and no pipe or device, whose opening
/// would wait for a writer or whose reading would never end), and can be opened.
void CheckReadable(const fs::path& file, const std::string& what) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  if (!fs::exists(st)) Fail(kExitInput, what + " " + Quoted(file) + " does not exist");
  if (fs::is_directory(st)) Fail(kExitInput, what + " " + Quoted(file) + " is a folder, not a file");
  if (!fs::is_regular_file(st)) Fail(kExitInput, what + " " + Quoted(file) + " is not a regular file");
  std::ifstream probe(file, std::ios::binary);
  if (!probe) Fail(kExitInput, "cannot read " + what + " " + Quoted(file) + ": " + std::strerror(errno));
}

/// Prints text and flushes it; a failed write (a full disk, say) ends the run with kExitOutput and the
/// message failure + ": " + the system's reason, instead of claiming success.
void Print(std::ostream& out, const std::string& text, const std::string& failure) {
  errno = 0;
  out << text;
  out.flush();
  if (out) return;
  const int e = errno;
  Fail(kExitOutput, failure + ": " + (e != 0 ? std::strerror(e) : "write error"));
}

fs::path ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

/// --standard, else StandardSFR16.txt of the current folder, else the copy beside the program (none when neither exists).
fs::path StandardFile(const Options& o) {
  if (o.standardFile) return *o.standardFile;
  const fs::path name = ToPath(kStandardSfrFile);
  std::error_code ec;
  if (fs::exists(name, ec)) return fs::path(ToPath(WorkingFolder())) / name;
  fs::path beside = ProgramFolder() / name;
  if (!ProgramFolder().empty() && fs::exists(beside, ec)) return beside;
  return {};
}

int Generate(const Options& o, std::ostream& out) {
  const std::string codepage = o.codepage.value_or(kDefaultCodepage);
  CheckCodepage(codepage);
  // Blanks around the name (as a pasted name may have) would end up in the BitName file's name.
  const u16 device = NormaliseDeviceArgument(Trim(FromUtf8(o.device)));
  CheckDevice(device, o.device);

  LazySettings settings;

  // Include folder.
  u16 includeDir;
  if (o.includeDir) {
    includeDir = FromUtf8(*o.includeDir);
  } else {
    includeDir = IncludeFolder(settings.Get());
    if (includeDir.empty())
      Fail(kExitInput, "no include folder: give --include-dir DIR, or add the IDE's key [HKEY_CURRENT_USER\\" +
                           ToUtf8(kIdeInstallKey) + "] with its \"Compiler\" value to " +
                           RegFileSettingsStore::DefaultPath().string());
  }
  includeDir = SlashDir(includeDir);
  {
    std::error_code ec;
    if (!fs::is_directory(ToPath(includeDir), ec))
      Fail(kExitInput, "include folder '" + ToUtf8(includeDir) + "' does not exist");
  }

  // Output folder.
  u16 outputDir;
  if (o.outputDir) outputDir = FromUtf8(*o.outputDir);
  else outputDir = SavedOutputFolder(settings.Get());
  if (IsBlank(outputDir)) outputDir = WorkingFolder();
  {
    std::error_code ec;
    const fs::file_status st = fs::status(ToPath(Trim(outputDir)), ec);
    if (fs::exists(st) && !fs::is_directory(st))
      Fail(kExitOutput, "output folder '" + ToUtf8(outputDir) + "' is a file, not a folder");
    if (!fs::is_directory(st)) Fail(kExitOutput, "output folder '" + ToUtf8(outputDir) + "' does not exist");
  }

  // Description files: a named file must be there; the defaults may be missing.
  const fs::path standard = StandardFile(o);
  if (o.standardFile) CheckReadable(standard, "standard description file");
  fs::path privateFile;
  if (o.privateFile) {
    privateFile = *o.privateFile;
    CheckReadable(privateFile, "private description file");
  } else {
    privateFile = ToPath(UserFilesFolder(settings.Get(), false)) / ToPath(kPrivateSfrFile);
  }

  const fs::path datasheet = o.datasheet;
  CheckReadable(datasheet, "datasheet");

  SfrDefaults defaults;
  if (!standard.empty()) defaults.ReadSFRFile(standard, true, codepage);
  defaults.ReadSFRFile(privateFile, false, codepage);

  BnfGeneration g;
  g.sINCPath = includeDir;
  g.codepage = codepage;
  if (!g.GetThePPI(device)) {
    std::error_code ec;
    fs::directory_iterator listing(ToPath(includeDir), ec);
    if (ec) Fail(kExitInput, "cannot read include folder '" + ToUtf8(includeDir) + "': " + ec.message());
    Fail(kExitInput, "no include file for device " + ToUtf8(device) + ": looked for " +
                         ToUtf8(BnfGeneration::IncludeFileName(device)) + " in '" + ToUtf8(includeDir) + "'");
  }
  const fs::path includeFile = g.FindIncludeFile(device);

  g.fConvPDF = FromPath(datasheet);
  g.ReadThePDF();
  g.AssembleLines(defaults);
  g.FilterUnimplemented();
  const fs::path bnf = ToPath(BnfGeneration::BnfFileName(outputDir, device));
  try {
    g.SaveBnf(bnf);
  } catch (const FileError& e) {
    Fail(kExitOutput, e.what());
  }

  std::string printed = bnf.string() + "\n";
  if (o.report) {
    GenerationReport r = g.report;
    r.defaultRowsDropped = defaults.Dropped();
    std::error_code ec;
    ReportFiles files{bnf.string(), includeFile.string(), datasheet.string(),
                      privateFile.string() + (fs::exists(privateFile, ec) ? "" : " (not present)")};
    printed += "\n" + FormatReport(r, files);
  }
  Print(out, printed,
        "the BitName file " + Quoted(bnf) + " is written, but its path " + (o.report ? "and report " : "") +
            "cannot be printed");
  return kExitOk;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    Options o = ParseOptions(args);
    if (o.help) {
      Print(out, HelpText(RegFileSettingsStore::DefaultPath().string()), "cannot print the help");
      return kExitOk;
    }
    if (o.version) {
      Print(out, "vxt-bnf " VXT_VERSION "\n", "cannot print the version");
      return kExitOk;
    }
    return Generate(o, out);
  } catch (const UsageError& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitUsage;
  } catch (const Failure& f) {
    err << "vxt-bnf: " << f.message << "\n";
    return f.code;
  } catch (const ScanError& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitScan;
  } catch (const SettingsError& e) {
    err << "vxt-bnf: settings file " << e.what() << "\n";
    return kExitInput;
  } catch (const FileError& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitInput;
  } catch (const CodepageError& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitInput;
  }
}

}  // namespace vxt::cli
