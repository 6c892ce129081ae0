#include "cli/run.h"

#include "cli/device_lookup.h"
#include "cli/options.h"
#include "cli/report_format.h"
#include "common/errors.h"
#include "common/text_helpers.h"
#include "common/version.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "dictionaries/default_descriptions.h"
#include "platform/files.h"
#include "platform/locations.h"
#include "platform/user_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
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
  }
  return kExitInput;
}

Codepage CodepageOf(const Options& o) {
  if (!o.codepage) return Codepage::SystemDefault();
  try {
    return Codepage::Named(*o.codepage);
  } catch (const CodepageError&) {
    Fail(kExitUsage, "unknown code page '" + *o.codepage + "'");
  }
}

/// The include folder of --include-dir, else the IDE's from the settings file.
u16 IncludeFolderOf(const Options& o, LazySettings& settings) {
  u16 includeFolder;
  if (o.includeDir) {
    includeFolder = FromUtf8(*o.includeDir);
  } else {
    includeFolder = IncludeFolder(settings.Get());
    if (includeFolder.empty())
      Fail(kExitInput, "no include folder: give --include-dir DIR, or add the IDE's key [HKEY_CURRENT_USER\\" +
                           ToUtf8(kIdeInstallKey) + "] with its \"Compiler\" value to " + UserSettingsPlace());
  }
  return includeFolder;
}

int ListDevices(const Options& o, std::ostream& out) {
  LazySettings settings;
  const u16 includeFolder = SlashDir(IncludeFolderOf(o, settings));
  if (!IsFolder(ToPath(includeFolder))) Fail(kExitInput, "include folder '" + ToUtf8(includeFolder) + "' does not exist");
  const std::string listing = DeviceListing(ToPath(includeFolder));
  if (listing.empty())
    Fail(kExitInput, "no include files of the families 24EP, 24F, 24HJ, 33EP or 33FJ in '" + ToUtf8(includeFolder) + "'");
  Print(out, listing, "cannot print the devices");
  return kExitOk;
}

/// The second line of a "no include file" error: the devices of the folder whose names are closest.
std::string DeviceHint(const std::filesystem::path& includeFolder, u16v device) {
  if (!FindIncludeFile(includeFolder, device).empty()) return {};
  std::vector<u16> devices = IncludeFolderDevices(includeFolder);
  // An include file of the very name that cannot be used (a folder, say) is no other name to offer.
  std::erase_if(devices, [&](const u16& d) { return UpperAZ(d) == UpperAZ(device); });
  const std::vector<u16> closest = ClosestNames(devices, device, 3);
  if (closest.empty()) return {};
  std::string hint = "did you mean ";
  for (size_t i = 0; i < closest.size(); ++i)
    hint += (i == 0 ? "" : i + 1 == closest.size() ? " or " : ", ") + ToUtf8(closest[i]);
  return hint + "? (vxt-bnf --list-devices lists them all)";
}

int Generate(const Options& o, std::ostream& out, std::ostream& err) {
  LazySettings settings;
  GenerationRequest request;
  request.codepage = CodepageOf(o);
  const DeviceOperand operand = ReadDeviceOperand(o.device);
  request.device = operand.device;

  u16 includeFolder;
  if (operand.includeFile) {
    if (o.includeDir) Fail(kExitUsage, "give the include file's path or --include-dir, not both");
    if (!FileExists(*operand.includeFile)) Fail(kExitInput, "include file '" + o.device + "' does not exist");
    includeFolder = FromPath(operand.includeFile->parent_path());
  } else {
    includeFolder = IncludeFolderOf(o, settings);
  }
  request.includeFolder = ToPath(SlashDir(includeFolder));

  // The BitName file goes to the current folder unless -o names another.
  u16 outputFolder = o.outputDir ? FromUtf8(*o.outputDir) : u16();
  if (IsBlank(outputFolder)) outputFolder = WorkingFolder();
  request.outputFolder = outputFolder;

  const fs::path standard =
      o.standardFile ? ArgumentPath(*o.standardFile) : FindStandardDescriptionFile(fs::current_path(), ProgramFolder());
  if (!standard.empty()) request.descriptionFiles.push_back({standard, false, o.standardFile.has_value()});
  fs::path privateFile;
  if (o.privateFile) privateFile = ArgumentPath(*o.privateFile);
  else if (const u16 folder = UserFilesFolder(settings.Get(), false); !folder.empty())
    privateFile = ToPath(folder) / ToPath(kPrivateDescriptionFile);
  if (!privateFile.empty()) request.descriptionFiles.push_back({privateFile, true, o.privateFile.has_value()});
  request.datasheet = ArgumentPath(o.datasheet);

  if (o.verbose) {
    err << "vxt-bnf: include folder: " << ToUtf8(SlashDir(includeFolder)) << "\n";
    err << "vxt-bnf: datasheet: " << PathText(request.datasheet) << "\n";
    for (const DescriptionFile& d : request.descriptionFiles)
      err << "vxt-bnf: " << (d.isPrivate ? "private" : "standard") << " description file: " << PathText(d.path)
          << (FileExists(d.path) ? "" : " (not present)") << "\n";
  }
  auto result = vxt::Generate(request);
  if (!result) {
    std::string message = result.error().message;
    if (result.error().kind == GenerationErrorKind::MissingInput && !DeviceNameError(request.device) &&
        IsFolder(request.includeFolder))
      if (const std::string hint = DeviceHint(request.includeFolder, NormaliseDeviceName(request.device)); !hint.empty())
        message += "\nvxt-bnf: " + hint;
    Fail(ExitCodeOf(result.error().kind), message);
  }
  const fs::path bnf = BitNameFilePath(outputFolder, result->device);
  if (auto failed = SaveBitNameFile(result->lines, bnf, request.codepage)) Fail(kExitOutput, failed->message);
  for (const std::string& warning : result->warnings) err << "vxt-bnf: warning: " << PathText(bnf.filename()) << " is incomplete: " << warning << "\n";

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
        "the BitName file '" + PathText(bnf) + "' is written, but its path " + (o.report ? "and report " : "") +
            "cannot be printed");
  return kExitOk;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    if (o.listDevices) return ListDevices(o, out);
    return Generate(o, out, err);
  } catch (const UsageError& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitUsage;
  } catch (const Failure& f) {
    err << "vxt-bnf: " << f.message << "\n";
    return f.code;
  } catch (const SettingsError& e) {
    err << (e.file().empty() ? "vxt-bnf: " : "vxt-bnf: settings file ") << e.what() << "\n";
    return kExitInput;
  } catch (const std::exception& e) {
    err << "vxt-bnf: " << e.what() << "\n";
    return kExitInput;
  }
}

}  // namespace vxt::cli
