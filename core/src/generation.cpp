#include "core/generation.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text_helpers.h"
#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/datasheet_text.h"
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
  throw Failure{{kind, std::move(message), std::move(file), line, nullptr}};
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

/// The lines of the datasheet; a PDF whose text cannot be had ends the run.
LineReader OpenLines(const GenerationRequest& request) {
  Expected<LineReader, PdfError> lines = OpenDatasheet(request.datasheet, request.codepage, request.progress);
  if (lines) return std::move(lines.value());
  const PdfError& e = lines.error();
  Fail(e.fault == PdfFault::Cancelled ? GenerationErrorKind::Cancelled : GenerationErrorKind::MissingInput, e.message,
       PathText(request.datasheet));
}

/// A text converted with the page's columns kept: many bit numbers followed by runs of blanks.
bool LooksColumnLaidOut(const ScanFacts& f) { return f.columnBitLines >= 8 && f.columnBitLines * 4 >= f.bitLines; }

/// A text converted in the order of the page's blocks: most headings have their register name on another line.
bool HeadingsLackNames(const ScanFacts& f) { return f.headingsWithoutName >= 3 && f.headingsWithoutName * 2 >= f.headingsRead; }

/// What to do instead of a text that the scan cannot read; empty for a PDF, which was read directly.
std::string ConversionHint(const ScanFacts& f, bool fromPdf) {
  if (fromPdf) return {};
  if (LooksColumnLaidOut(f)) return " Its text looks column-laid-out: give the PDF itself instead.";
  if (HeadingsLackNames(f)) return " Most of its headings have no register name on their line: give the PDF itself instead.";
  return {};
}

/// The message of a datasheet none of whose headings matched a register of the device.
std::string UnmatchedMessage(const GenerationRequest& request, const u16& device, const ScanFacts& f, bool fromPdf) {
  return PathText(request.datasheet) + ": no register heading matched a register of " + ToUtf8(device) + " (" +
         std::to_string(f.headingsRead) + " headings read): is it the datasheet of this device" +
         (fromPdf ? "?" : ", converted as plain text in reading order?") + ConversionHint(f, fromPdf);
}

/// The notes on a datasheet that was taken.
std::vector<std::string> DatasheetNotes(const GenerationRequest& request, const u16& device, const ScanFacts& f,
                                        bool fromPdf) {
  const std::string shown = "datasheet " + Quoted(request.datasheet);
  std::vector<std::string> notes;
  if (f.headingsMatched == 0) notes.push_back(UnmatchedMessage(request, device, f, fromPdf) + " Written as asked.");
  if (!f.namesDevice)
    notes.push_back(shown + " never names " + ToUtf8(device) +
                    ": is it this device's datasheet? (A family reference manual names no device.)");
  if (!fromPdf && LooksColumnLaidOut(f))
    notes.push_back(shown + " looks column-laid-out (" + std::to_string(f.columnBitLines) + " of " +
                    std::to_string(f.bitLines) +
                    " bit lines hold runs of blanks): bit names and descriptions may be wrong; give the PDF itself, "
                    "or convert it with pdftotext -raw");
  if (!fromPdf && HeadingsLackNames(f))
    notes.push_back(shown + ": " + std::to_string(f.headingsWithoutName) + " of " + std::to_string(f.headingsRead) +
                    " register headings have no register name on their line, and their registers got no "
                    "description: give the PDF itself, or convert it with pdftotext -raw");
  return notes;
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
  const bool fromPdf = IsPdfFile(request.datasheet);
  {
    LineReader lines = OpenLines(request);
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
  coverage.datasheet = scanner.facts();
  coverage.datasheetNotes = DatasheetNotes(request, result.device, coverage.datasheet, fromPdf);
  if (auto warning = FullTablesWarning(coverage)) result.warnings.push_back(std::move(*warning));
  if (coverage.datasheet.headingsMatched == 0 && !request.acceptUnmatched) {
    GenerationError refusal{GenerationErrorKind::NotADatasheet,
                            UnmatchedMessage(request, result.device, coverage.datasheet, fromPdf),
                            PathText(request.datasheet), 0, nullptr};
    refusal.refused = std::make_shared<const GenerationResult>(std::move(result));
    throw Failure{std::move(refusal)};
  }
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
    return GenerationError{GenerationErrorKind::MissingInput, e.what(), e.path(), 0, nullptr};
  }
}

Expected<std::string, GenerationError> DatasheetText(const GenerationRequest& request) {
  try {
    CheckReadable(request.datasheet, "datasheet");
    LineReader lines = OpenLines(request);
    std::string text;
    for (u16v line; lines.Next(line);) {
      text += ToUtf8(line);
      text += '\n';
    }
    return text;
  } catch (const Failure& f) {
    return f.error;
  } catch (const FileError& e) {
    return GenerationError{GenerationErrorKind::MissingInput, e.what(), e.path(), 0, nullptr};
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
    return GenerationError{GenerationErrorKind::OutputFailed, e.what(), e.path(), 0, nullptr};
  }
}

}  // namespace vxt
