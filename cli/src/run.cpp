#include "cli/run.h"

#include "cli/device_lookup.h"
#include "device_set_run.h"
#include "cli/options.h"
#include "cli/report_format.h"
#include "common/errors.h"
#include "common/quoted_text.h"
#include "common/text_helpers.h"
#include "common/version.h"
#include "core/device_names.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "core/run_doubt.h"
#include "core/output_clash.h"
#include "dictionaries/default_descriptions.h"
#include "platform/files.h"
#include "platform/line_end_on_interrupt.h"
#include "platform/locations.h"
#include "platform/user_settings.h"

#include <algorithm>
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

// Marked noreturn so that code after a call may rely on the checked condition. Failure is not a
// std::exception, so it passes handlers for that type and needs its own in Run.
[[noreturn]] void Fail(int code, std::string message) { throw Failure{code, std::move(message)}; }

/// The settings store, loaded the first time a default needs it.
class LazySettings {
 public:
  const SettingsStore& Get() {
    // If opening throws, store_ stays empty and the exception reaches Run. The returned reference
    // is valid as long as this object lives.
    if (!store_) store_ = OpenUserSettings();  // SettingsError names the file and line
    return *store_;
  }

 private:
  std::unique_ptr<SettingsStore> store_;
};

/// Prints text and flushes it; a failed write (a full disk, say) ends the run with kExitOutput and the
/// message failure + ": " + the system's reason, instead of claiming success.
void Print(std::ostream& out, const std::string& text, const std::string& failure) {
  // Cleared first so that an error number left by an earlier call is not reported as the reason
  // for this failure.
  errno = 0;
  out << text;
  // Text may still sit in the stream's buffer after <<; flushing makes a failed write show up
  // before the test below.
  out.flush();
  if (out) return;
  // Saved at once, since building the message may change errno. It can still be 0 when the stream
  // fails without a system error, hence the fallback text.
  const int e = errno;
  Fail(kExitOutput, failure + ": " + (e != 0 ? std::strerror(e) : "write error"));
}

/// The end of a run on an error of the generation: its one line on err, and the exit status of its kind.
int Refused(std::ostream& err, const GenerationError& error, const std::string& message) {
  err << "vxt-bnf: " << VisibleNuls(message) << "\n";
  return ExitCodeOf(error.kind);
}

Codepage CodepageOf(const Options& o) {
  if (!o.codepage) return Codepage::SystemDefault();
  std::optional<Codepage> named;
  try {
    named = Codepage::Named(*o.codepage);
  } catch (const CodepageError&) {
    Fail(kExitUsage, "unknown code page " + QuotedText(*o.codepage));
  }
  // Every file is read and written as ASCII text with the code page's own characters between: a code page that
  // writes ASCII otherwise (UTF-16, EBCDIC) would turn the inputs into nothing and the file into something unreadable.
  if (!KeepsAsciiText(*named))
    Fail(kExitUsage, "code page " + QuotedText(*o.codepage) + " cannot be used: it does not keep ASCII as it is");
  return *named;
}

/// The reading of a PDF shown on one line of a terminal, overwritten page by page and cleared at the end; a signal
/// that ends the program meanwhile (Ctrl+C) ends the line first.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::ostream& err) : err_(err) {}
  ~TerminalProgress() {
    lineEnd_.SetLineOpen(false);
    if (shown_) err_ << "\r" << std::string(width_, ' ') << "\r" << std::flush;
  }
  void Page(int done, int pages) {
    const std::string line = "vxt-bnf: reading the PDF: page " + std::to_string(done) + " of " + std::to_string(pages);
    width_ = std::max(width_, line.size());
    lineEnd_.SetLineOpen(true);
    err_ << "\r" << line << std::flush;
    shown_ = true;
  }

 private:
  std::ostream& err_;
  LineEndOnInterrupt lineEnd_;
  size_t width_ = 0;
  bool shown_ = false;
};

/// The include folder of --include-dir, taken exactly as given, else the IDE's from the settings (trimmed, as the
/// desktop program takes it).
fs::path IncludeFolderOf(const Options& o, LazySettings& settings) {
  if (o.includeDir) return ArgumentPath(*o.includeDir) / "";
  const u16 includeFolder = IncludeFolder(settings.Get());
  if (includeFolder.empty())
    Fail(kExitInput, "no include folder: give --include-dir DIR, or add the IDE's key [HKEY_CURRENT_USER\\" +
                         ToUtf8(kIdeInstallKey) + "] with its \"Compiler\" value (a path with its folder) to " +
                         UserSettingsPlace());
  return ToPath(FolderWithSeparator(includeFolder));
}

int ListDevices(const Options& o, std::ostream& out) {
  LazySettings settings;
  const fs::path includeFolder = IncludeFolderOf(o, settings);
  if (!IsFolder(includeFolder))
    Fail(kExitInput, "include folder " + QuotedText(PathText(includeFolder)) +
                         (IsNoFolder(includeFolder) ? " is a file, not a folder" : " does not exist"));
  const std::string listing = DeviceListing(includeFolder);
  if (listing.empty())
    Fail(kExitInput, "no include files of the families 24EP, 24F, 24HJ, 33EP or 33FJ in " + QuotedText(PathText(includeFolder)));
  Print(out, listing, "cannot print the devices");
  return kExitOk;
}

/// The second line of a "no include file" error: the devices of the folder whose names are closest.
std::string DeviceHint(const std::filesystem::path& includeFolder, u16v device) {
  const u16 hint = DidYouMean(includeFolder, device);
  return hint.empty() ? std::string() : ToUtf8(hint) + " (vxt-bnf --list-devices lists them all)";
}

/// Names in the request the files besides the documents that the run reads: the include folder (of the include
/// file's path or --include-dir, else the settings'), the standard and the private description file.
void NameReadFiles(const Options& o, const DeviceOperand& operand, LazySettings& settings, GenerationRequest& request) {
  if (operand.includeFile && !AsksForSeveralDevices(o)) {
    if (o.includeDir) Fail(kExitUsage, "give the include file's path or --include-dir, not both");
    if (!FileExists(*operand.includeFile)) Fail(kExitInput, "include file " + QuotedText(o.device) + " does not exist");
    request.includeFolder = operand.includeFile->parent_path() / "";
  } else {
    request.includeFolder = IncludeFolderOf(o, settings);
  }
  const fs::path standard =
      o.standardFile ? ArgumentPath(*o.standardFile) : FindStandardDescriptionFile(fs::current_path(), ProgramFolder());
  if (!standard.empty()) request.descriptionFiles.push_back({standard, false, o.standardFile.has_value()});
  fs::path privateFile;
  if (o.privateFile) privateFile = ArgumentPath(*o.privateFile);
  else if (const u16 folder = UserFilesFolder(settings.Get(), false); !folder.empty())
    privateFile = ToPath(folder) / ToPath(kPrivateDescriptionFile);
  if (!privateFile.empty()) request.descriptionFiles.push_back({privateFile, true, o.privateFile.has_value()});
}

int Generate(const Options& o, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  LazySettings settings;
  GenerationRequest request;
  request.codepage = CodepageOf(o);
  const DeviceOperand operand = ReadDeviceOperand(o.device);
  request.device = operand.device;
  request.datasheet = ArgumentPath(o.datasheet);
  for (const std::string& document : o.moreDocuments) request.moreDocuments.push_back(ArgumentPath(document));
  request.acceptUnmatched = o.force;
  request.addIncludeBits = o.includeBits;
  request.takeIncludeNames = o.includeNames;
  if (o.pdfMemoryMiB > 0) request.pdf.memoryLimit = std::uint64_t{o.pdfMemoryMiB} << 20;
  if (o.pdfSeconds > 0) request.pdf.cpuSeconds = o.pdfSeconds;
  std::optional<TerminalProgress> progress;
  if (errIsTerminal) {
    progress.emplace(err);
    request.progress.pageRead = [&progress](int done, int pages) { progress->Page(done, pages); };
  }

  if (o.dumpText) {
    const fs::path dump = ToPath(FromUtf8(*o.dumpText));
    // The dump reads only the documents, but replaces none of the files that the run would read either: those
    // that cannot be found (an include folder that the settings lack, say) are none to keep.
    try {
      NameReadFiles(o, operand, settings, request);
    } catch (const Failure&) {
    } catch (const SettingsError&) {
    }
    if (auto clash = OutputClash(dump, "the text dump", InputsOf(request))) return Refused(err, *clash, clash->message);
    auto text = DatasheetText(request);
    progress.reset();
    if (!text) return Refused(err, text.error(), text.error().message);
    try {
      WriteFileAtomically(dump, text.value());
    } catch (const FileError& e) {
      Fail(kExitOutput, e.what());
    }
    Print(out, *o.dumpText + "\n", "the text is written to " + QuotedText(*o.dumpText) + ", but its path cannot be printed");
    return kExitOk;
  }

  NameReadFiles(o, operand, settings, request);
  // The BitName file goes to the current folder unless -o names another, taken exactly as given.
  const fs::path outputFolder =
      o.outputDir && !o.outputDir->empty() ? ArgumentPath(*o.outputDir) : ToPath(FolderWithSeparator(WorkingFolder()));
  request.outputFolder = outputFolder;
  fs::path privateFile;
  for (const DescriptionFile& d : request.descriptionFiles)
    if (d.isPrivate) privateFile = d.path;

  if (o.verbose) {
    err << "vxt-bnf: include folder: " << PathText(request.includeFolder) << "\n";
    err << "vxt-bnf: datasheet: " << PathText(request.datasheet) << "\n";
    for (const fs::path& document : request.moreDocuments) err << "vxt-bnf: document: " << PathText(document) << "\n";
    for (const DescriptionFile& d : request.descriptionFiles)
      err << "vxt-bnf: " << (d.isPrivate ? "private" : "standard") << " description file: " << PathText(d.path)
          << (FileExists(d.path) ? "" : " (not present)") << "\n";
  }
  if (AsksForSeveralDevices(o))
    return RunDeviceSet({o, request, outputFolder, privateFile, DeviceHint, [&progress] { progress.reset(); }}, out, err);
  auto result = vxt::Generate(request);
  progress.reset();
  if (!result) {
    std::string message = result.error().message;
    if (result.error().kind == GenerationErrorKind::MissingInput && !DeviceNameError(request.device) &&
        IsFolder(request.includeFolder))
      if (const std::string hint = DeviceHint(request.includeFolder, NormaliseDeviceName(request.device)); !hint.empty())
        message += "\nvxt-bnf: " + hint;
    return Refused(err, result.error(), message);
  }
  const fs::path bnf = outputFolder / ToPath(BitNameFileName(result->device));
  // A doubtful file never replaces one that is there unless forced; with nothing there it is written, with a warning.
  if (const std::optional<RunDoubt> doubt = o.force ? std::nullopt : DoubtAbout(result.value(), bnf);
      doubt && doubt->existing) {
    err << "vxt-bnf: " << VisibleNuls(PathText(bnf)) << " is kept: " << doubt->reason
        << " (--force replaces it)\n";
    return kExitScan;
  }
  if (auto failed = SaveBitNameFile(result->lines, bnf, request.codepage)) return Refused(err, *failed, failed->message);
  for (const std::string& warning : result->inputWarnings) err << "vxt-bnf: warning: " << VisibleNuls(warning) << "\n";
  for (const std::string& warning : result->warnings)
    err << "vxt-bnf: warning: " << VisibleNuls(PathText(bnf.filename())) << " is incomplete: " << warning << "\n";
  for (const std::string& note : result->coverage.datasheetNotes) err << "vxt-bnf: warning: " << note << "\n";

  if (o.verbose) err << "vxt-bnf: include file: " << PathText(result->includeFile) << "\n";
  std::string printed = o.quiet ? "" : PathText(bnf) + "\n";
  if (o.report) {
    const ReportFiles files{PathText(bnf), PathText(result->includeFile), PathText(request.datasheet),
                            privateFile.empty() ? std::string() : PathText(privateFile),
                            !privateFile.empty() && FileExists(privateFile)};
    const Report report = MakeReport(result->coverage, files);
    if (o.reportJson) printed = FormatReportJson(report);
    else printed += (printed.empty() ? "" : "\n") + FormatReport(report);
  }
  Print(out, printed,
        "the BitName file " + QuotedText(PathText(bnf)) + " is written, but its path " + (o.report ? "and report " : "") +
            "cannot be printed");
  return kExitOk;
}

}  // namespace

ExitCode ExitCodeOf(GenerationErrorKind kind) {
  switch (kind) {
    case GenerationErrorKind::InvalidDevice: return kExitUsage;
    case GenerationErrorKind::MissingInput: return kExitInput;
    case GenerationErrorKind::ScanStopped: return kExitScan;
    case GenerationErrorKind::OutputFailed: return kExitOutput;
    case GenerationErrorKind::OutputIsInput: return kExitUsage;
    case GenerationErrorKind::NotADatasheet: return kExitScan;
    case GenerationErrorKind::Cancelled: return kExitCancelled;
    case GenerationErrorKind::OutOfMemory: return kExitInput;
    case GenerationErrorKind::Internal: return kExitInput;
  }
  return kExitInput;
}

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
    if (o.listOptions) {
      Print(out, OptionListing(), "cannot print the options");
      return kExitOk;
    }
    if (o.listDevices) return ListDevices(o, out);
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
