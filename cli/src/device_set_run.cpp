#include "device_set_run.h"

#include "cli/device_lookup.h"
#include "cli/report_format.h"
#include "cli/run.h"
#include "common/errors.h"
#include "common/quoted_text.h"
#include "common/text_helpers.h"
#include "core/device_set.h"
#include "core/documents_read.h"
#include "core/run_doubt.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

namespace vxt::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamed = "named";

/// An end of the run before any device is generated: its exit status and its lines.
struct Stop {
  int code;
  std::string message;
};

/// The parts of a comma list, each trimmed.
std::vector<std::string> CommaParts(const std::string& list) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t comma = list.find(',', from);
    parts.push_back(ToUtf8(Trim(FromUtf8(list.substr(from, comma == std::string::npos ? comma : comma - from)))));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

/// What became of one device.
struct DeviceOutcome {
  u16 device;
  std::string state;   ///< "written", "refused" or "failed"
  int code = kExitOk;
  std::string detail;  ///< the counts of a written file, the reason of a refusal or failure
  std::optional<Report> report;
};

/// The devices that the command line names, each once, as given; the include folder's devices for "named".
std::vector<u16> ListedDevices(const Options& o, const fs::path& includeFolder) {
  std::vector<u16> devices;
  const auto add = [&](const u16& device) {
    const u16 normalised = NormaliseDeviceName(device);
    if (std::none_of(devices.begin(), devices.end(), [&](const u16& d) { return NormaliseDeviceName(d) == normalised; }))
      devices.push_back(device);
  };
  const bool fromFolder = o.devicesLike || o.device == kNamed;
  if (!fromFolder) {
    for (const std::string& part : CommaParts(o.device)) {
      const DeviceOperand operand = ReadDeviceOperand(part);
      if (operand.includeFile)
        throw Stop{kExitUsage, "a list of devices takes device names, not the include file " + QuotedText(part)};
      add(operand.device);
    }
    return devices;
  }
  if (!IsFolder(includeFolder))
    throw Stop{kExitInput, "include folder " + QuotedText(PathText(includeFolder)) +
                               (IsNoFolder(includeFolder) ? " is a file, not a folder" : " does not exist")};
  const std::vector<u16> folderDevices = IncludeFolderDevices(includeFolder);
  if (folderDevices.empty()) throw Stop{kExitInput, "no include files in " + QuotedText(PathText(includeFolder))};
  if (!o.devicesLike) return folderDevices;
  for (const std::string& pattern : CommaParts(*o.devicesLike)) {
    const u16 wanted = FromUtf8(pattern);
    size_t fitting = 0;
    for (const u16& device : folderDevices)
      if (FitsDevicePattern(wanted, device)) add(device), ++fitting;
    if (fitting == 0)
      throw Stop{kExitInput, "no device of include folder " + QuotedText(PathText(includeFolder)) + " fits " +
                                 QuotedText(pattern)};
  }
  return devices;
}

/// Each device checked as the run of one device checks it, before anything is read: the first that fails stops
/// the run, with the closest names of the include folder for a device it has no include file for.
void CheckDevices(const DeviceSetRun& run, const std::vector<u16>& devices) {
  GenerationRequest request = run.request;
  for (const u16& device : devices) {
    request.device = device;
    const std::optional<GenerationError> error = CheckBeforeReading(request);
    if (!error) continue;
    std::string message = error->message;
    if (error->kind == GenerationErrorKind::MissingInput && !DeviceNameError(device) && IsFolder(request.includeFolder))
      if (const std::string hint = run.deviceHint(request.includeFolder, NormaliseDeviceName(device)); !hint.empty())
        message += "\nvxt-bnf: " + hint;
    throw Stop{ExitCodeOf(error->kind), message};
  }
}

/// "120 registers (80 from the datasheet, 5 through their family, 20 by default, 15 without), 300 bit lines".
std::string Counts(const ReportCounts& c) {
  return std::to_string(c.registers) + " registers (" + std::to_string(c.byDatasheet) + " from the documents, " +
         std::to_string(c.byGenericFamily) + " through their family, " + std::to_string(c.byDefault) +
         " by default, " + std::to_string(c.undescribed) + " without), " + std::to_string(c.bitLines) + " bit lines";
}

/// One device's result saved, or its refusal or failure, with its warnings on err.
DeviceOutcome Outcome(const DeviceSetRun& run, const u16& given,
                      const Expected<GenerationResult, GenerationError>& generated, std::ostream& err) {
  DeviceOutcome outcome{NormaliseDeviceName(given), "written", kExitOk, {}, std::nullopt};
  const fs::path bnf = run.outputFolder / ToPath(BitNameFileName(outcome.device));
  const auto reportOf = [&](const GenerationResult& result) {
    return MakeReport(result.coverage,
                      {PathText(bnf), PathText(result.includeFile), PathText(run.request.datasheet),
                       run.privateFile.empty() ? std::string() : PathText(run.privateFile),
                       !run.privateFile.empty() && FileExists(run.privateFile)});
  };
  if (!generated) {
    const GenerationError& error = generated.error();
    outcome.state = error.kind == GenerationErrorKind::NotADatasheet ? "refused" : "failed";
    outcome.code = ExitCodeOf(error.kind);
    outcome.detail = VisibleNuls(error.message);
    if (error.refused) outcome.report = reportOf(*error.refused);
    return outcome;
  }
  const GenerationResult& result = generated.value();
  outcome.report = reportOf(result);
  // As in a one-device run, a doubtful file never replaces one that is there unless forced.
  if (const std::optional<RunDoubt> doubt = DoubtAbout(result, bnf);
      doubt && doubt->existing && !run.request.acceptUnmatched) {
    outcome.state = "refused";
    outcome.code = kExitScan;
    outcome.detail = PathText(bnf) + " is kept: " + doubt->reason + " (--force replaces it)";
    return outcome;
  }
  if (auto failed = SaveBitNameFile(result.lines, bnf, run.request.codepage)) {
    outcome.state = "failed";
    outcome.code = ExitCodeOf(failed->kind);
    outcome.detail = VisibleNuls(failed->message);
    return outcome;
  }
  const std::string device = ToUtf8(outcome.device);
  for (const std::string& warning : result.inputWarnings)
    err << "vxt-bnf: " << device << ": warning: " << VisibleNuls(warning) << "\n";
  for (const std::string& warning : result.warnings)
    err << "vxt-bnf: " << device << ": warning: " << VisibleNuls(PathText(bnf.filename())) << " is incomplete: "
        << warning << "\n";
  for (const std::string& note : result.coverage.datasheetNotes)
    err << "vxt-bnf: " << device << ": warning: " << note << "\n";
  outcome.detail = PathText(bnf) + ": " + Counts(outcome.report->counts);
  return outcome;
}

/// The devices' lines and the total line; with quiet, only those of devices not written, and the total then.
std::string Lines(const std::vector<DeviceOutcome>& outcomes, bool quiet) {
  std::string text;
  size_t written = 0, refused = 0;
  for (const DeviceOutcome& o : outcomes) {
    written += o.state == "written";
    refused += o.state == "refused";
    if (quiet && o.state == "written") continue;
    text += ToUtf8(o.device) + " " + o.state + (o.state == "written" ? " " : ": ") + o.detail + "\n";
  }
  const size_t failed = outcomes.size() - written - refused;
  if (quiet && written == outcomes.size()) return text;
  return text + std::to_string(outcomes.size()) + (outcomes.size() == 1 ? " device: " : " devices: ") + std::to_string(written) + " written, " +
         std::to_string(refused) + " refused, " + std::to_string(failed) + " failed\n";
}

/// The reports of every device as one JSON array: each the device, its state, exit status and reason, and its
/// report (null for a device that failed before it had one).
std::string JsonReports(const std::vector<DeviceOutcome>& outcomes) {
  std::string text = "[";
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const DeviceOutcome& o = outcomes[i];
    std::string report = o.report ? FormatReportJson(*o.report) : "null";
    while (!report.empty() && report.back() == '\n') report.pop_back();
    text += std::string(i ? ",\n" : "\n") + "{\"device\": " + JsonString(ToUtf8(o.device)) +
            ", \"state\": " + JsonString(o.state) + ", \"exitStatus\": " + std::to_string(o.code) +
            ", \"reason\": " + (o.state == "written" ? std::string("null") : JsonString(o.detail)) +
            ",\n\"report\": " + report + "}";
  }
  return text + "\n]\n";
}

/// The reports of every device as text, each after a line naming the device and its state.
std::string TextReports(const std::vector<DeviceOutcome>& outcomes) {
  std::string text;
  for (const DeviceOutcome& o : outcomes)
    if (o.report) text += "\n" + ToUtf8(o.device) + " (" + o.state + ")\n" + FormatReport(*o.report);
  return text;
}

int Run(DeviceSetRun& run, std::ostream& out, std::ostream& err) {
  const Options& o = run.options;
  std::vector<u16> devices = ListedDevices(o, run.request.includeFolder);
  const bool named = !o.devicesLike && o.device == kNamed;
  // Of "named", the devices are known once the documents are read: the inputs they share are checked before.
  CheckDevices(run, named ? std::vector<u16>{devices.front()} : devices);

  auto read = ReadDocumentsOnce(run.request);
  if (run.readingEnded) run.readingEnded();
  if (!read) throw Stop{ExitCodeOf(read.error().kind), read.error().message};
  if (named) {
    devices = DevicesNamedIn(*read.value(), devices);
    if (devices.empty())
      throw Stop{kExitScan, "the documents name no device of include folder " +
                                QuotedText(PathText(run.request.includeFolder)) + " (as \"PIC\" or \"dsPIC\" and its name)"};
  }
  if (o.verbose) {
    std::string list;
    for (const u16& d : devices) list += (list.empty() ? "" : ", ") + ToUtf8(NormaliseDeviceName(d));
    err << "vxt-bnf: devices: " << list << "\n";
  }
  run.request.documentsRead = read.value();
  const std::vector<Expected<GenerationResult, GenerationError>> generated = GenerateEach(run.request, devices);

  std::vector<DeviceOutcome> outcomes;
  int code = kExitOk;
  for (size_t i = 0; i < devices.size(); ++i) {
    outcomes.push_back(Outcome(run, devices[i], generated[i], err));
    code = std::max(code, outcomes.back().code);
  }
  std::string printed;
  if (o.report && o.reportJson) printed = JsonReports(outcomes);
  else printed = Lines(outcomes, o.quiet) + (o.report ? TextReports(outcomes) : "");
  errno = 0;
  out << printed;
  out.flush();
  if (!out) {
    const int e = errno;
    err << "vxt-bnf: the devices' files are written, but their lines cannot be printed: "
        << (e != 0 ? std::strerror(e) : "write error") << "\n";
    return std::max<int>(code, kExitOutput);
  }
  return code;
}

}  // namespace

bool AsksForSeveralDevices(const Options& o) {
  return o.devicesLike || o.device == kNamed || o.device.find(',') != std::string::npos;
}

int RunDeviceSet(DeviceSetRun run, std::ostream& out, std::ostream& err) {
  try {
    return Run(run, out, err);
  } catch (const Stop& stop) {
    if (run.readingEnded) run.readingEnded();
    err << "vxt-bnf: " << VisibleNuls(stop.message) << "\n";
    return stop.code;
  }
}

}  // namespace vxt::cli
