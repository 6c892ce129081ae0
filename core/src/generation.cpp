#include "core/generation.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text_helpers.h"
#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/include_reader.h"
#include "core/register_table.h"
#include "platform/files.h"

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// An error that ends the run.
struct Failure {
  GenerationError error;
};

[[noreturn]] void Fail(GenerationErrorKind kind, std::string message, std::string file = {}, int line = 0) {
  throw Failure{{kind, std::move(message), std::move(file), line}};
}

std::string Quoted(const fs::path& p) { return "'" + PathText(p) + "'"; }

/// Refuses a device name that would lead the include or the BitName file out of its folder.
void CheckDevice(const u16& device, u16v given) {
  const std::string shown = ToUtf8(given);
  if (IsBlank(device)) Fail(GenerationErrorKind::InvalidDevice, "the device name is empty");
  for (char16_t c : device) {
    if (c == u'/' || c == u'\\')
      Fail(GenerationErrorKind::InvalidDevice, "invalid device name '" + shown + "': it must not contain a path separator");
    if (c < 32) Fail(GenerationErrorKind::InvalidDevice, "invalid device name: it must not contain control characters");
  }
  if (device.find(u"..") != u16::npos)
    Fail(GenerationErrorKind::InvalidDevice, "invalid device name '" + shown + "': it must not contain \"..\"");
}

/// A file the run must read: it exists, is a regular file (no folder, and no pipe or device, whose opening would
/// wait for a writer or whose reading would never end), and can be opened.
void CheckReadable(const fs::path& file, const std::string& what) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  const std::string shown = what + " " + Quoted(file);
  if (!fs::exists(st)) Fail(GenerationErrorKind::MissingInput, shown + " does not exist", PathText(file));
  if (fs::is_directory(st)) Fail(GenerationErrorKind::MissingInput, shown + " is a folder, not a file", PathText(file));
  if (!fs::is_regular_file(st))
    Fail(GenerationErrorKind::MissingInput, shown + " is not a regular file", PathText(file));
  try {
    OpenFileBytes(file);
  } catch (const FileError& e) {
    Fail(GenerationErrorKind::MissingInput, "cannot read " + shown + ": " + e.reason(), PathText(file));
  }
}

void CheckOutputFolder(const u16& folder) {
  std::error_code ec;
  const fs::file_status st = fs::status(ToPath(Trim(folder)), ec);
  const std::string shown = "output folder '" + ToUtf8(folder) + "'";
  if (fs::exists(st) && !fs::is_directory(st)) Fail(GenerationErrorKind::OutputFailed, shown + " is a file, not a folder");
  if (!fs::is_directory(st)) Fail(GenerationErrorKind::OutputFailed, shown + " does not exist");
}

const char* DescriptionFileName(const DescriptionFile& f) {
  return f.isPrivate ? "private description file" : "standard description file";
}

/// The line of a warning about full tables, when any table was full.
std::optional<std::string> FullTablesWarning(const Coverage& c) {
  std::vector<std::string> parts;
  if (c.registerRowsDropped > 0) parts.push_back(std::to_string(c.registerRowsDropped) + " register(s) of the include file");
  if (c.bitRowsDropped > 0) parts.push_back(std::to_string(c.bitRowsDropped) + " bit row(s) of the datasheet");
  if (c.defaultRowsDropped > 0) parts.push_back(std::to_string(c.defaultRowsDropped) + " line(s) of the description files");
  if (parts.empty()) return std::nullopt;
  std::string text = "the tables were full: ";
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text + " were left out";
}

GenerationResult Run(const GenerationRequest& request) {
  GenerationResult result;
  result.device = NormaliseDeviceName(request.device);
  CheckDevice(result.device, request.device);

  if (!IsFolder(request.includeFolder))
    Fail(GenerationErrorKind::MissingInput, "include folder " + Quoted(request.includeFolder) + " does not exist");
  if (request.outputFolder) CheckOutputFolder(*request.outputFolder);
  if (!request.defaults)
    for (const DescriptionFile& f : request.descriptionFiles)
      if (f.required) CheckReadable(f.path, DescriptionFileName(f));
  CheckReadable(request.datasheet, "datasheet");

  DefaultDescriptions loaded;
  const DefaultDescriptions* defaults = request.defaults;
  if (!defaults) {
    for (const DescriptionFile& f : request.descriptionFiles) loaded.Load(f.path, request.codepage);
    defaults = &loaded;
  }

  result.includeFile = FindIncludeFile(request.includeFolder, result.device);
  if (result.includeFile.empty()) {
    std::error_code ec;
    fs::directory_iterator listing(request.includeFolder, ec);
    if (ec)
      Fail(GenerationErrorKind::MissingInput,
           "cannot read include folder " + Quoted(request.includeFolder) + ": " + ec.message());
    Fail(GenerationErrorKind::MissingInput, "no include file for device " + ToUtf8(result.device) + ": looked for " +
                                                ToUtf8(IncludeFileName(result.device)) + " in " +
                                                Quoted(request.includeFolder));
  }
  const IncludeFile include = ReadIncludeFile(result.includeFile, request.codepage);

  RegisterTable registers;
  std::vector<IncludeRegister> taken;  // the registers the table could take
  for (const IncludeRegister& r : include.registers)
    if (registers.Append(r.name, r.address)) taken.push_back(r);

  BitTable bits;
  DatasheetScanner scanner(registers, bits, result.device);
  {
    std::unique_ptr<ByteSource> source = OpenFileBytes(request.datasheet);
    const TextFormat format = DetectTextFormat(*source);
    LineReader lines(std::move(source), format, request.codepage);
    try {
      scanner.Scan(lines, PathText(request.datasheet));
    } catch (const ScanError& e) {
      Fail(GenerationErrorKind::ScanStopped, e.what(), e.file(), e.line());
    }
  }

  Coverage& coverage = result.coverage;
  coverage.unmatchedHeadings = scanner.unmatchedHeadings();
  result.lines = AssembleBitNameLines(BitNameFileOrder(std::move(taken)), registers, bits, *defaults, coverage);
  RemoveUnimplementedLines(result.lines);
  coverage.registerRowsDropped = registers.dropped();
  coverage.bitRowsDropped = bits.dropped();
  coverage.defaultRowsDropped = defaults->dropped();
  if (auto warning = FullTablesWarning(coverage)) result.warnings.push_back(std::move(*warning));
  return result;
}

}  // namespace

u16 NormaliseDeviceName(u16v given) {
  u16 s = UpperAZ(TrimView(given));
  if (StartsWith(s, u"PIC")) s.erase(0, 3);
  if (StartsWith(s, u"P")) s.erase(0, 1);
  return s;
}

std::optional<GenerationError> DeviceNameError(u16v given) {
  try {
    CheckDevice(NormaliseDeviceName(given), given);
    return std::nullopt;
  } catch (const Failure& f) {
    return f.error;
  }
}

Expected<GenerationResult, GenerationError> Generate(const GenerationRequest& request) {
  try {
    return Run(request);
  } catch (const Failure& f) {
    return f.error;
  } catch (const FileError& e) {
    return GenerationError{GenerationErrorKind::MissingInput, e.what(), e.path(), 0};
  }
}

fs::path BitNameFilePath(u16v outputFolder, u16v device) {
  return ToPath(SlashDir(outputFolder) + u"P" + u16(device) + u".bnf");
}

std::optional<GenerationError> SaveBitNameFile(const std::vector<u16>& lines, const fs::path& file,
                                               const Codepage& codepage) {
  try {
    WriteFileAtomically(file, BitNameFileBytes(lines, codepage));
    return std::nullopt;
  } catch (const FileError& e) {
    return GenerationError{GenerationErrorKind::OutputFailed, e.what(), e.path(), 0};
  }
}

}  // namespace vxt
