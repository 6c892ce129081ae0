#include "cli/run.h"

#include "cli/options.h"
#include "cli/report_format.h"
#include "common/errors.h"
#include "common/text_helpers.h"
#include "common/version.h"
#include "core/generation.h"
#include "dictionaries/default_descriptions.h"
#include "platform/files.h"
#include "platform/locations.h"
#include "platform/user_settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

namespace vxt::cli {

namespace {

namespace fs = std::filesystem;

/// An error that ends the run with its exit status and one line of text.
struct Failure {
  int code;
  std::string message;
};

[[noreturn]] void Fail(int code, std::string message) { throw Failure{code, std::move(message)}; }

/// The settings store, loaded the first time a default needs it.
class LazySettings {
 public:
  const SettingsStore& Get() {
    if (!store_) store_ = OpenUserSettings();  // SettingsError names the file and line
    return *store_;
  }

 private:
  std::unique_ptr<SettingsStore> store_;
};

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

int ExitCodeOf(GenerationErrorKind kind) {
  switch (kind) {
    case GenerationErrorKind::InvalidDevice: return kExitUsage;
    case GenerationErrorKind::MissingInput: return kExitInput;
    case GenerationErrorKind::ScanStopped: return kExitScan;
    case GenerationErrorKind::OutputFailed: return kExitOutput;
    case GenerationErrorKind::NotADatasheet: return kExitScan;
    case GenerationErrorKind::Cancelled: return kExitInput;
  }
  return kExitInput;
}

Codepage CodepageOf(const Options& o) {
  if (!o.codepage) return Codepage::SystemDefault();
  std::optional<Codepage> named;
  try {
    named = Codepage::Named(*o.codepage);
  } catch (const CodepageError&) {
    Fail(kExitUsage, "unknown code page '" + *o.codepage + "'");
  }
  // Every file is read and written as ASCII text with the code page's own characters between: a code page that
  // writes ASCII otherwise (UTF-16, EBCDIC) would turn the inputs into nothing and the file into something unreadable.
  if (!KeepsAsciiText(*named))
    Fail(kExitUsage, "code page '" + *o.codepage + "' cannot be used: it does not keep ASCII as it is");
  return *named;
}

/// The reading of a PDF shown on one line of a terminal, overwritten page by page and cleared at the end.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::ostream& err) : err_(err) {}
  ~TerminalProgress() {
    if (shown_) err_ << "\r" << std::string(width_, ' ') << "\r" << std::flush;
  }
  void Page(int done, int pages) {
    const std::string line = "vxt-bnf: reading the PDF: page " + std::to_string(done) + " of " + std::to_string(pages);
    width_ = std::max(width_, line.size());
    err_ << "\r" << line << std::flush;
    shown_ = true;
  }

 private:
  std::ostream& err_;
  size_t width_ = 0;
  bool shown_ = false;
};

int Generate(const Options& o, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  LazySettings settings;
  GenerationRequest request;
  request.codepage = CodepageOf(o);
  request.device = FromUtf8(o.device);
  request.datasheet = ArgumentPath(o.datasheet);
  for (const std::string& document : o.moreDocuments) request.moreDocuments.push_back(ArgumentPath(document));
  request.acceptUnmatched = o.force;
  request.addIncludeBits = o.includeBits;
  std::optional<TerminalProgress> progress;
  if (errIsTerminal) {
    progress.emplace(err);
    request.progress.pageRead = [&progress](int done, int pages) { progress->Page(done, pages); };
  }

  if (o.dumpText) {
    auto text = DatasheetText(request);
    progress.reset();
    if (!text) Fail(ExitCodeOf(text.error().kind), text.error().message);
    try {
      WriteFileAtomically(ToPath(FromUtf8(*o.dumpText)), text.value());
    } catch (const FileError& e) {
      Fail(kExitOutput, e.what());
    }
    Print(out, *o.dumpText + "\n", "the text is written to '" + *o.dumpText + "', but its path cannot be printed");
    return kExitOk;
  }

  // A folder given on the command line is taken exactly as given; one from the settings as the desktop program
  // takes it (trimmed).
  if (o.includeDir) {
    request.includeFolder = ArgumentPath(*o.includeDir) / "";
  } else {
    const u16 includeFolder = IncludeFolder(settings.Get());
    if (includeFolder.empty())
      Fail(kExitInput, "no include folder: give --include-dir DIR, or add the IDE's key [HKEY_CURRENT_USER\\" +
                           ToUtf8(kIdeInstallKey) + "] with its \"Compiler\" value (a path with its folder) to " +
                           UserSettingsPlace());
    request.includeFolder = ToPath(SlashDir(includeFolder));
  }

  fs::path outputFolder;
  if (o.outputDir) {
    outputFolder = ArgumentPath(*o.outputDir);
  } else {
    const u16 saved = SavedOutputFolder(settings.Get());
    outputFolder = ToPath(IsBlank(saved) ? WorkingFolder() : SlashDir(saved));
  }
  request.outputFolder = outputFolder;

  const fs::path standard =
      o.standardFile ? ArgumentPath(*o.standardFile) : FindStandardDescriptionFile(fs::current_path(), ProgramFolder());
  if (!standard.empty()) request.descriptionFiles.push_back({standard, false, o.standardFile.has_value()});
  fs::path privateFile;
  if (o.privateFile) privateFile = ArgumentPath(*o.privateFile);
  else if (const u16 folder = UserFilesFolder(settings.Get(), false); !folder.empty())
    privateFile = ToPath(folder) / ToPath(kPrivateDescriptionFile);
  if (!privateFile.empty()) request.descriptionFiles.push_back({privateFile, true, o.privateFile.has_value()});

  auto result = vxt::Generate(request);
  progress.reset();
  if (!result) Fail(ExitCodeOf(result.error().kind), result.error().message);
  const fs::path bnf = outputFolder / ToPath(BitNameFileName(result->device));
  if (auto failed = SaveBitNameFile(result->lines, bnf, request.codepage)) Fail(kExitOutput, failed->message);
  for (const std::string& warning : result->inputWarnings) err << "vxt-bnf: warning: " << VisibleNuls(warning) << "\n";
  for (const std::string& warning : result->warnings)
    err << "vxt-bnf: warning: " << VisibleNuls(PathText(bnf.filename())) << " is incomplete: " << warning << "\n";
  for (const std::string& note : result->coverage.datasheetNotes) err << "vxt-bnf: warning: " << note << "\n";

  std::string printed = PathText(bnf) + "\n";
  if (o.report) {
    const std::string privateShown =
        privateFile.empty() ? std::string("none") : PathText(privateFile) + (FileExists(privateFile) ? "" : " (not present)");
    const ReportFiles files{PathText(bnf), PathText(result->includeFile), PathText(request.datasheet), privateShown};
    printed += "\n" + FormatReport(result->coverage, files);
  }
  Print(out, printed,
        "the BitName file '" + PathText(bnf) + "' is written, but its path " + (o.report ? "and report " : "") +
            "cannot be printed");
  return kExitOk;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  try {
    const Options o = ParseOptions(args);
    if (o.help) {
      Print(out, HelpText(UserSettingsPlace(), Codepage::SystemDefault().name()), "cannot print the help");
      return kExitOk;
    }
    if (o.version) {
      Print(out, "vxt-bnf " VXT_VERSION "\n", "cannot print the version");
      return kExitOk;
    }
    return Generate(o, out, err, errIsTerminal);
  } catch (const UsageError& e) {
    err << "vxt-bnf: " << VisibleNuls(e.what()) << "\n";
    return kExitUsage;
  } catch (const Failure& f) {
    err << "vxt-bnf: " << VisibleNuls(f.message) << "\n";
    return f.code;
  } catch (const SettingsError& e) {
    err << (e.file().empty() ? "vxt-bnf: " : "vxt-bnf: settings file ") << e.what() << "\n";
    return kExitInput;
  } catch (const std::bad_alloc&) {
    err << "vxt-bnf: out of memory\n";
    return kExitInput;
  } catch (const std::exception& e) {
    err << "vxt-bnf: " << VisibleNuls(e.what()) << "\n";
    return kExitInput;
  }
}

}  // namespace vxt::cli
