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

#include <new>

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

/// True when text holds U+FFFD (what bytes that are not UTF-8 became) or a surrogate without its partner.
bool HoldsUndecodable(u16v text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\uFFFD') return true;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    else if (c >= 0xD800 && c <= 0xDFFF) return true;
  }
  return false;
}

/// True when a path holds a NUL character, where the system would end its name.
bool HoldsNul(const fs::path& path) { return path.native().find(fs::path::value_type{}) != fs::path::string_type::npos; }

/// Refuses a device name that would lead the include or the BitName file out of its folder, or that was not text.
void CheckDevice(const u16& device, u16v given) {
  const std::string shown = ToUtf8(given);
  if (IsBlank(device)) Fail(GenerationErrorKind::InvalidDevice, "the device name is empty");
  for (char16_t c : device) {
    if (c == u'/' || c == u'\\')
      Fail(GenerationErrorKind::InvalidDevice, "invalid device name '" + shown + "': it must not contain a path separator");
    if (c < 32) Fail(GenerationErrorKind::InvalidDevice, "invalid device name: it must not contain control characters");
  }
  if (HoldsUndecodable(device))
    Fail(GenerationErrorKind::InvalidDevice, "invalid device name '" + shown + "': it is not valid UTF-8");
  if (device.find(u"..") != u16::npos)
    Fail(GenerationErrorKind::InvalidDevice, "invalid device name '" + shown + "': it must not contain \"..\"");
}

/// A file the run must read: it exists, is a regular file (no folder, and no pipe or device, whose opening would
/// wait for a writer or whose reading would never end), and can be opened. Answers the file opened.
std::unique_ptr<ByteSource> CheckReadable(const fs::path& file, const std::string& what) {
  if (HoldsNul(file))
    Fail(GenerationErrorKind::MissingInput, what + " " + Quoted(file) + " cannot be used: its name holds a NUL character",
         PathText(file));
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  const std::string shown = what + " " + Quoted(file);
  if (st.type() == fs::file_type::not_found)
    Fail(GenerationErrorKind::MissingInput, shown + " does not exist", PathText(file));
  // Any other fault of the look (a loop of symbolic links, say) is told with the system's reason.
  if (ec) Fail(GenerationErrorKind::MissingInput, "cannot read " + shown + ": " + ec.message(), PathText(file));
  if (fs::is_directory(st)) Fail(GenerationErrorKind::MissingInput, shown + " is a folder, not a file", PathText(file));
  if (!fs::is_regular_file(st))
    Fail(GenerationErrorKind::MissingInput, shown + " is not a regular file", PathText(file));
  try {
    return OpenFileBytes(file);
  } catch (const FileError& e) {
    Fail(GenerationErrorKind::MissingInput, "cannot read " + shown + ": " + e.reason(), PathText(file));
  }
}

/// The folder's kind; a fault of the look other than a missing folder (a loop of symbolic links, say) ends the
/// run with kind and the system's reason.
fs::file_status FolderStatus(const fs::path& folder, GenerationErrorKind kind, const std::string& shown) {
  if (HoldsNul(folder)) Fail(kind, shown + " cannot be used: its name holds a NUL character");
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (ec && st.type() != fs::file_type::not_found) Fail(kind, "cannot open " + shown + ": " + ec.message());
  return st;
}

void CheckOutputFolder(const fs::path& folder) {
  const std::string shown = "output folder " + Quoted(folder);
  const fs::file_status st = FolderStatus(folder, GenerationErrorKind::OutputFailed, shown);
  if (fs::exists(st) && !fs::is_directory(st)) Fail(GenerationErrorKind::OutputFailed, shown + " is a file, not a folder");
  if (!fs::is_directory(st)) Fail(GenerationErrorKind::OutputFailed, shown + " does not exist");
}

/// What the text of a file that cannot be read in whole gives: LocatedError and OutOfMemoryError of the readers.
template <typename Read>
void ReadInput(Read read) {
  try {
    read();
  } catch (const LocatedError& e) {
    Fail(GenerationErrorKind::MissingInput, e.what(), e.file(), e.line());
  }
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
  if (c.includeBitsDropped > 0) parts.push_back(std::to_string(c.includeBitsDropped) + " bit line(s) of the include file");
  if (parts.empty()) return std::nullopt;
  std::string text = "the tables were full: ";
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text + " were left out";
}

/// The documents of a run in the order they are scanned: the datasheet, then the others.
std::vector<fs::path> Documents(const GenerationRequest& request) {
  std::vector<fs::path> documents{request.datasheet};
  documents.insert(documents.end(), request.moreDocuments.begin(), request.moreDocuments.end());
  return documents;
}

/// The lines of a document; a PDF whose text cannot be had ends the run.
LineReader OpenLines(const GenerationRequest& request, const fs::path& document) {
  Expected<LineReader, PdfError> lines =
      OpenDatasheet(document, request.codepage, request.progress, request.pdfThreads);
  if (lines) return std::move(lines.value());
  const PdfError& e = lines.error();
  Fail(e.fault == PdfFault::Cancelled ? GenerationErrorKind::Cancelled : GenerationErrorKind::MissingInput, e.message,
       PathText(document));
}

/// The facts of several scans as those of one text.
void AddFacts(ScanFacts& sum, const ScanFacts& f) {
  sum.headingsRead += f.headingsRead;
  sum.headingsMatched += f.headingsMatched;
  sum.headingsWithoutName += f.headingsWithoutName;
  sum.bitLines += f.bitLines;
  sum.columnBitLines += f.columnBitLines;
  sum.namesDevice = sum.namesDevice || f.namesDevice;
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

/// The message of a run none of whose headings matched a register of the device; allPdf: every document is a PDF.
std::string UnmatchedMessage(const GenerationRequest& request, const u16& device, const ScanFacts& f, bool allPdf) {
  if (!request.moreDocuments.empty())
    return "no register heading of the " + std::to_string(request.moreDocuments.size() + 1) +
           " documents matched a register of " + ToUtf8(device) + " (" + std::to_string(f.headingsRead) +
           " headings read): are they documents of this device" +
           (allPdf ? "?" : ", converted as plain text in reading order?") + ConversionHint(f, allPdf);
  return PathText(request.datasheet) + ": no register heading matched a register of " + ToUtf8(device) + " (" +
         std::to_string(f.headingsRead) + " headings read): is it the datasheet of this device" +
         (allPdf ? "?" : ", converted as plain text in reading order?") + ConversionHint(f, allPdf);
}

/// The notes on the run as a whole: no heading matched (written as asked), no document names the device.
std::vector<std::string> RunNotes(const GenerationRequest& request, const u16& device, const ScanFacts& all,
                                  bool allPdf) {
  std::vector<std::string> notes;
  if (all.headingsMatched == 0) notes.push_back(UnmatchedMessage(request, device, all, allPdf) + " Written as asked.");
  if (all.namesDevice) return notes;
  if (request.moreDocuments.empty())
    notes.push_back("datasheet " + Quoted(request.datasheet) + " never names " + ToUtf8(device) +
                    ": is it this device's datasheet? (A family reference manual names no device.)");
  else
    notes.push_back("none of the " + std::to_string(request.moreDocuments.size() + 1) + " documents names " +
                    ToUtf8(device) + ": is one of them this device's datasheet? (A family reference manual names "
                    "no device.)");
  return notes;
}

/// The notes on one document's text: converted in a way that the scan cannot read.
std::vector<std::string> DatasheetNotes(const fs::path& document, const ScanFacts& f, bool fromPdf) {
  const std::string shown = "datasheet " + Quoted(document);
  std::vector<std::string> notes;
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

  const std::string includeShown = "include folder " + Quoted(request.includeFolder);
  if (!fs::is_directory(FolderStatus(request.includeFolder, GenerationErrorKind::MissingInput, includeShown)))
    Fail(GenerationErrorKind::MissingInput, includeShown + " does not exist");
  if (request.outputFolder) CheckOutputFolder(*request.outputFolder);
  if (!request.defaults)
    for (const DescriptionFile& f : request.descriptionFiles)
      if (f.required) CheckReadable(f.path, DescriptionFileName(f));
  const std::vector<fs::path> documents = Documents(request);
  for (const fs::path& document : documents) CheckReadable(document, "datasheet");

  DefaultDescriptions loaded;
  const DefaultDescriptions* defaults = request.defaults;
  if (!defaults) {
    ReadInput([&] {
      for (const DescriptionFile& f : request.descriptionFiles) loaded.Load(f.path, request.codepage);
    });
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
  IncludeFile include;
  ReadInput([&] { include = ReadIncludeFile(result.includeFile, request.codepage); });

  RegisterTable registers;
  std::vector<IncludeRegister> taken;  // the registers the table could take
  for (const IncludeRegister& r : include.registers)
    if (registers.Append(r.name, r.address)) taken.push_back(r);

  BitTable bits;
  Coverage& coverage = result.coverage;
  bool allPdf = true;
  std::vector<std::string> documentNotes;
  // Each document is scanned with its own identity, pages and current register, into the same tables.
  for (size_t d = 0; d < documents.size(); ++d) {
    DatasheetScanner scanner(registers, bits, result.device, d);
    const bool fromPdf = IsPdfFile(documents[d]);
    allPdf = allPdf && fromPdf;
    const std::string documentText = PathText(documents[d]);
    try {
      LineReader lines = OpenLines(request, documents[d]);
      if (const auto notUtf8At = lines.NotUtf8At()) {
        if (!coverage.datasheetNotUtf8At) coverage.datasheetNotUtf8At = notUtf8At;
        result.inputWarnings.push_back("datasheet " + Quoted(documents[d]) + " is not valid UTF-8 at byte offset " +
                                       std::to_string(*notUtf8At) + ": it is read in the code page " +
                                       request.codepage.name());
      }
      scanner.Scan(lines, documentText);
    } catch (const ScanError& e) {
      Fail(GenerationErrorKind::ScanStopped, e.what(), e.file(), e.line());
    } catch (const LineTooLongError& e) {
      const ScanError located(documentText, e.line(), std::string(e.what()) + ": not a text datasheet");
      Fail(GenerationErrorKind::ScanStopped, located.what(), documentText, e.line());
    } catch (const std::bad_alloc&) {
      Fail(GenerationErrorKind::ScanStopped, OutOfMemoryError(documentText).what(), documentText);
    }
    coverage.unmatchedHeadings.insert(coverage.unmatchedHeadings.end(), scanner.unmatchedHeadings().begin(),
                                      scanner.unmatchedHeadings().end());
    coverage.documents.push_back({documentText, scanner.facts(), scanner.matchedHeadings()});
    AddFacts(coverage.datasheet, scanner.facts());
    for (std::string& note : DatasheetNotes(documents[d], scanner.facts(), fromPdf))
      documentNotes.push_back(std::move(note));
  }

  result.lines = AssembleBitNameLines(BitNameFileOrder(std::move(taken)), registers, bits, *defaults, coverage,
                                      {&include.bits, request.addIncludeBits, request.takeIncludeNames});
  RemoveUnimplementedLines(result.lines);
  coverage.registerRowsDropped = registers.dropped();
  coverage.bitRowsDropped = bits.dropped();
  coverage.defaultRowsDropped = defaults->dropped();
  coverage.includeBitsDropped = include.bitsDropped;
  coverage.datasheetNotes = RunNotes(request, result.device, coverage.datasheet, allPdf);
  for (std::string& note : documentNotes) coverage.datasheetNotes.push_back(std::move(note));
  if (auto warning = FullTablesWarning(coverage)) result.warnings.push_back(std::move(*warning));
  if (coverage.datasheet.headingsMatched == 0 && !request.acceptUnmatched) {
    GenerationError refusal{GenerationErrorKind::NotADatasheet,
                            UnmatchedMessage(request, result.device, coverage.datasheet, allPdf),
                            request.moreDocuments.empty() ? PathText(request.datasheet) : std::string(), 0, nullptr};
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
  } catch (const std::bad_alloc&) {
    return GenerationError{GenerationErrorKind::MissingInput, "out of memory", {}, 0, nullptr};
  }
}

Expected<std::string, GenerationError> DatasheetText(const GenerationRequest& request) {
  try {
    const std::vector<fs::path> documents = Documents(request);
    for (const fs::path& document : documents) CheckReadable(document, "datasheet");
    std::string text;
    for (const fs::path& document : documents) {
      LineReader lines = OpenLines(request, document);
      for (u16v line; lines.Next(line);) {
        text += ToUtf8(line);
        text += '\n';
      }
    }
    return text;
  } catch (const Failure& f) {
    return f.error;
  } catch (const FileError& e) {
    return GenerationError{GenerationErrorKind::MissingInput, e.what(), e.path(), 0, nullptr};
  } catch (const LineTooLongError& e) {
    const std::string shown = PathText(request.datasheet);
    return GenerationError{GenerationErrorKind::ScanStopped,
                           ScanError(shown, e.line(), std::string(e.what()) + ": not a text datasheet").what(), shown,
                           e.line(), nullptr};
  } catch (const std::bad_alloc&) {
    return GenerationError{GenerationErrorKind::MissingInput, OutOfMemoryError(PathText(request.datasheet)).what(),
                           PathText(request.datasheet), 0, nullptr};
  }
}

u16 BitNameFileName(u16v device) { return u"P" + u16(device) + u".bnf"; }

fs::path BitNameFilePath(u16v outputFolder, u16v device) { return ToPath(SlashDir(outputFolder) + BitNameFileName(device)); }

std::optional<GenerationError> SaveBitNameFile(const std::vector<u16>& lines, const fs::path& file,
                                               const Codepage& codepage) {
  try {
    BitNameFileBlocks blocks(lines, codepage);
    WriteFileAtomically(file, blocks);
    return std::nullopt;
  } catch (const FileError& e) {
    return GenerationError{GenerationErrorKind::OutputFailed, e.what(), e.path(), 0, nullptr};
  }
}

}  // namespace vxt
