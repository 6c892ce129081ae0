#include "core/generation.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/quoted_text.h"
#include "common/text_helpers.h"
#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/document_reader.h"
#include "core/documents_read.h"
#include "core/include_reader.h"
#include "core/output_clash.h"
#include "core/register_table.h"
#include "entry_point.h"
#include "input_checks.h"
#include "platform/files.h"

#include <new>

namespace vxt {

namespace fs = std::filesystem;

namespace {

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

/// Refuses a device name that would lead the include or the BitName file out of its folder, or that was not text.
std::optional<GenerationError> CheckDevice(const u16& device, u16v given) {
  const auto invalid = [](std::string message) { return RunError(GenerationErrorKind::InvalidDevice, std::move(message)); };
  const std::string shown = QuotedText(ToUtf8(given));
  if (IsBlank(device)) return invalid("the device name is empty");
  for (char16_t c : device) {
    if (c == u'/' || c == u'\\') return invalid("invalid device name " + shown + ": it must not contain a path separator");
    if (c < 32) return invalid("invalid device name: it must not contain control characters");
  }
  if (HoldsUndecodable(device)) return invalid("invalid device name " + shown + ": it is not valid UTF-8");
  if (device.find(u"..") != u16::npos) return invalid("invalid device name " + shown + ": it must not contain \"..\"");
  return std::nullopt;
}

/// The output folder, which must be a folder that exists.
std::optional<GenerationError> CheckOutputFolder(const fs::path& folder) {
  const std::string shown = "output folder " + Quoted(folder);
  const auto st = FolderStatus(folder, GenerationErrorKind::OutputFailed, shown);
  if (!st) return st.error();
  if (!fs::is_directory(st.value()) && (fs::exists(st.value()) || IsNoFolder(folder)))
    return RunError(GenerationErrorKind::OutputFailed, shown + " is a file, not a folder");
  if (!fs::is_directory(st.value())) return RunError(GenerationErrorKind::OutputFailed, shown + " does not exist");
  return std::nullopt;
}

/// The include folder, which must be a folder that exists.
std::optional<GenerationError> CheckIncludeFolder(const fs::path& folder) {
  const std::string shown = "include folder " + Quoted(folder);
  const auto st = FolderStatus(folder, GenerationErrorKind::MissingInput, shown);
  if (!st) return st.error();
  if (!fs::is_directory(st.value()))
    return RunError(GenerationErrorKind::MissingInput,
                    shown + (IsNoFolder(folder) ? " is a file, not a folder" : " does not exist"));
  return std::nullopt;
}

/// The reading of an input file (the include file, a description file) by read; a fault at a place in it is the
/// run's error (MissingInput), naming the file and line.
template <typename Read>
std::optional<GenerationError> ReadInput(Read read) {
  try {
    read();
    return std::nullopt;
  } catch (const LocatedError& e) {
    return RunError(GenerationErrorKind::MissingInput, e.what(), e.file(), e.line());
  }
}

/// The reading of a document's lines by read; a line that stops the scan, a line too long, and memory that ran
/// out are the run's error, naming the document.
template <typename Read>
std::optional<GenerationError> ReadDocument(const std::string& document, Read read) {
  try {
    read();
    return std::nullopt;
  } catch (const ScanError& e) {
    return RunError(GenerationErrorKind::ScanStopped, e.what(), e.file(), e.line());
  } catch (const LineTooLongError& e) {
    const ScanError located(document, e.line(), std::string(e.what()) + ": not a text datasheet");
    return RunError(GenerationErrorKind::ScanStopped, located.what(), document, e.line());
  } catch (const std::bad_alloc&) {
    return RunError(GenerationErrorKind::OutOfMemory, OutOfMemoryError(document).what(), document);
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
std::vector<fs::path> DocumentFiles(const GenerationRequest& request) {
  std::vector<fs::path> documents{request.datasheet};
  documents.insert(documents.end(), request.moreDocuments.begin(), request.moreDocuments.end());
  return documents;
}

/// The documents of the request opened, in their order, each by the request's reader (the program's when it
/// names none); or the error of the first that cannot be.
Expected<std::vector<Document>, GenerationError> OpenDocuments(const GenerationRequest& request) {
  const std::shared_ptr<const DocumentReader> reader =
      request.documentReader ? request.documentReader : DocumentReader::OfProgram();
  std::vector<Document> documents;
  const std::vector<fs::path> files = DocumentFiles(request);
  for (size_t position = 0; position < files.size(); ++position) {
    Expected<Document, GenerationError> document = reader->Open(files[position], position);
    if (!document) return document.error();
    documents.push_back(std::move(document.value()));
  }
  return documents;
}

/// What the documents of a run were, all of them together.
struct DocumentsSeen {
  bool allPdf = true;    ///< every document is a PDF
  bool allEmpty = true;  ///< every document is empty
};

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

/// The message of a run none of whose headings matched a register of the device.
std::string UnmatchedMessage(const GenerationRequest& request, const u16& device, const ScanFacts& f,
                             const DocumentsSeen& seen) {
  const bool allPdf = seen.allPdf;
  if (!request.moreDocuments.empty()) {
    if (seen.allEmpty) return "the " + std::to_string(request.moreDocuments.size() + 1) + " documents are empty";
    return "no register heading of the " + std::to_string(request.moreDocuments.size() + 1) +
           " documents matched a register of " + ToUtf8(device) + " (" + std::to_string(f.headingsRead) +
           " headings read): are they documents of this device" +
           (allPdf ? "?" : ", converted as plain text in reading order?") + ConversionHint(f, allPdf);
  }
  if (seen.allEmpty) return "datasheet " + Quoted(request.datasheet) + " is empty";
  return ShortenedText(PathText(request.datasheet)) + ": no register heading matched a register of " + ToUtf8(device) + " (" +
         std::to_string(f.headingsRead) + " headings read): is it the datasheet of this device" +
         (allPdf ? "?" : ", converted as plain text in reading order?") + ConversionHint(f, allPdf);
}

/// The notes on the run as a whole: no heading matched (written as asked), no document names the device.
std::vector<std::string> RunNotes(const GenerationRequest& request, const u16& device, const ScanFacts& all,
                                  const DocumentsSeen& seen) {
  std::vector<std::string> notes;
  if (all.headingsMatched == 0) {
    const std::string unmatched = UnmatchedMessage(request, device, all, seen);
    const bool sentence = unmatched.ends_with('?') || unmatched.ends_with('.');
    notes.push_back(unmatched + (sentence ? "" : ".") + " Written as asked.");
  }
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
std::vector<std::string> DatasheetNotes(const std::string& name, const fs::path& document, const ScanFacts& f,
                                        bool fromPdf) {
  const std::string shown = name + " " + Quoted(document);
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

/// The include file of the device in the folder, or the error (MissingInput) that there is none.
Expected<fs::path, GenerationError> IncludeFileOf(const fs::path& folder, const u16& device) {
  fs::path file = FindIncludeFile(folder, device);
  if (!file.empty()) return file;
  std::error_code ec;
  fs::directory_iterator listing(folder, ec);
  if (ec)
    return RunError(GenerationErrorKind::MissingInput, "cannot read include folder " + Quoted(folder) + ": " + ec.message());
  return RunError(GenerationErrorKind::MissingInput, "no include file for device " + ShortenedText(ToUtf8(device)) +
                                                         ": looked for " + ShortenedText(ToUtf8(IncludeFileName(device))) +
                                                         " in " + Quoted(folder));
}

/// The checks of every input before any is read: the device name, the include folder, the output folder and
/// its BitName file (no input), the description files the user named; then the documents, opened.
Expected<std::vector<Document>, GenerationError> CheckInputs(const GenerationRequest& request, const u16& device) {
  if (auto error = CheckDevice(device, request.device)) return *error;
  if (auto error = CheckIncludeFolder(request.includeFolder)) return *error;
  if (request.outputFolder) {
    if (auto error = CheckOutputFolder(*request.outputFolder)) return *error;
    if (auto error = OutputClash(*request.outputFolder / ToPath(BitNameFileName(device)), "the BitName file",
                                 InputsOf(request)))
      return *error;
  }
  if (!request.defaults)
    for (const DescriptionFile& f : request.descriptionFiles)
      if (f.required)
        if (auto opened = OpenReadable(f.path, DescriptionFileName(f)); !opened) return opened.error();
  if (request.documentsRead) return std::vector<Document>{};
  return OpenDocuments(request);
}

Expected<GenerationResult, GenerationError> Run(const GenerationRequest& request) {
  GenerationResult result;
  result.device = NormaliseDeviceName(request.device);
  Expected<std::vector<Document>, GenerationError> documents = CheckInputs(request, result.device);
  if (!documents) return documents.error();

  DefaultDescriptions loaded;
  const DefaultDescriptions* defaults = request.defaults;
  if (!defaults) {
    const auto error = ReadInput([&] {
      for (const DescriptionFile& f : request.descriptionFiles) loaded.Load(f.path, request.codepage);
    });
    if (error) return *error;
    defaults = &loaded;
  }

  Expected<fs::path, GenerationError> includeFile = IncludeFileOf(request.includeFolder, result.device);
  if (!includeFile) return includeFile.error();
  result.includeFile = includeFile.value();
  IncludeFile include;
  if (auto error = ReadInput([&] { include = ReadIncludeFile(result.includeFile, request.codepage); })) return *error;

  RegisterTable registers;
  size_t takenCount = 0;
  for (const IncludeRegister& r : include.registers)
    if (registers.Append(r.name, r.address)) ++takenCount;
  // The registers the table could take: it takes them in file order until it is full.
  std::vector<IncludeRegister> taken = std::move(include.registers);
  taken.resize(takenCount);

  BitTable bits;
  Coverage& coverage = result.coverage;
  DocumentsSeen seen;
  std::vector<std::string> documentNotes;
  // Each document is scanned with its own identity, pages and current register, into the same tables.
  const size_t documentCount =
      request.documentsRead ? request.documentsRead->documents.size() : documents.value().size();
  for (size_t d = 0; d < documentCount; ++d) {
    const DocumentRead* read = request.documentsRead ? &request.documentsRead->documents[d] : nullptr;
    Document* document = read ? nullptr : &documents.value()[d];
    const fs::path& file = read ? read->file : document->file();
    const DocumentKind kind = read ? read->kind : document->kind();
    const std::string& name = read ? read->name : document->name();
    DatasheetScanner scanner(registers, bits, result.device, d);
    const bool fromPdf = kind == DocumentKind::Pdf;
    seen.allPdf = seen.allPdf && fromPdf;
    seen.allEmpty = seen.allEmpty && kind == DocumentKind::Empty;
    const std::string documentText = PathText(file);
    Expected<LineReader, GenerationError> lines =
        read ? Expected<LineReader, GenerationError>(read->Lines())
             : document->Lines(request.codepage, request.progress, request.pdf);
    if (!lines) return lines.error();
    if (const auto notUtf8At = read ? read->notUtf8At : lines.value().NotUtf8At()) {
      if (!coverage.datasheetNotUtf8At) coverage.datasheetNotUtf8At = notUtf8At;
      result.inputWarnings.push_back(name + " " + Quoted(file) + " is not valid UTF-8 at byte offset " +
                                     std::to_string(*notUtf8At) + ": it is read in the code page " +
                                     request.codepage.name());
    }
    if (const unsigned long long errors = read ? read->pdfErrors : document->pdfErrors(); errors > 0)
      documentNotes.push_back(name + " " + Quoted(file) + ": the PDF has " + std::to_string(errors) +
                              (errors == 1 ? " error" : " errors") + ": its text may be incomplete");
    if (auto error = ReadDocument(documentText, [&] { scanner.Scan(lines.value(), documentText); })) return *error;
    if (const auto grewPast = read ? read->grewPast : lines.value().GrewPast())
      result.inputWarnings.push_back(name + " " + Quoted(file) + " grew while it was read: its first " +
                                     std::to_string(*grewPast) + " bytes were read");
    coverage.unmatchedHeadings.insert(coverage.unmatchedHeadings.end(), scanner.unmatchedHeadings().begin(),
                                      scanner.unmatchedHeadings().end());
    coverage.documents.push_back({documentText, scanner.facts(), scanner.matchedHeadings(), fromPdf});
    AddFacts(coverage.datasheet, scanner.facts());
    for (std::string& note : DatasheetNotes(name, file, scanner.facts(), fromPdf))
      documentNotes.push_back(std::move(note));
  }

  result.lines = AssembleFilteredBitNameLines(BitNameFileOrder(std::move(taken)), registers, bits, *defaults, coverage,
                                              {&include.bits, request.addIncludeBits, request.takeIncludeNames});
  coverage.registerRowsDropped = registers.dropped();
  coverage.bitRowsDropped = bits.dropped();
  coverage.defaultRowsDropped = defaults->dropped();
  coverage.includeBitsDropped = include.bitsDropped;
  coverage.datasheetNotes = RunNotes(request, result.device, coverage.datasheet, seen);
  for (std::string& note : documentNotes) coverage.datasheetNotes.push_back(std::move(note));
  if (auto warning = FullTablesWarning(coverage)) result.warnings.push_back(std::move(*warning));
  if (coverage.datasheet.headingsMatched == 0 && !request.acceptUnmatched) {
    GenerationError refusal =
        RunError(GenerationErrorKind::NotADatasheet, UnmatchedMessage(request, result.device, coverage.datasheet, seen),
                 request.moreDocuments.empty() ? PathText(request.datasheet) : std::string());
    refusal.refused = std::make_shared<const GenerationResult>(std::move(result));
    return refusal;
  }
  return result;
}

/// The text of the documents, each line ended by a line feed.
Expected<std::string, GenerationError> DocumentsText(const GenerationRequest& request) {
  Expected<std::vector<Document>, GenerationError> documents = OpenDocuments(request);
  if (!documents) return documents.error();
  std::string text;
  for (Document& document : documents.value()) {
    Expected<LineReader, GenerationError> lines = document.Lines(request.codepage, request.progress, request.pdf);
    if (!lines) return lines.error();
    const auto error = ReadDocument(PathText(document.file()), [&] {
      for (u16v line; lines.value().Next(line);) {
        text += ToUtf8(line);
        text += '\n';
      }
    });
    if (error) return *error;
  }
  return text;
}

}  // namespace

u16 NormaliseDeviceName(u16v given) {
  u16 s = UpperAZ(TrimView(given));
  if (StartsWith(s, u"PIC")) s.erase(0, 3);
  if (StartsWith(s, u"P")) s.erase(0, 1);
  return s;
}

std::optional<GenerationError> DeviceNameError(u16v given) { return CheckDevice(NormaliseDeviceName(given), given); }

Expected<GenerationResult, GenerationError> Generate(const GenerationRequest& request) {
  return AtEntryPoint<GenerationResult>([&] { return Run(request); });
}

std::optional<GenerationError> CheckBeforeReading(const GenerationRequest& request) {
  const Expected<bool, GenerationError> checked = AtEntryPoint<bool>([&]() -> Expected<bool, GenerationError> {
    GenerationRequest unread = request;
    unread.documentsRead = std::make_shared<const DocumentsRead>();
    const u16 device = NormaliseDeviceName(request.device);
    if (auto documents = CheckInputs(unread, device); !documents) return documents.error();
    if (auto includeFile = IncludeFileOf(request.includeFolder, device); !includeFile) return includeFile.error();
    return true;
  });
  if (checked) return std::nullopt;
  return checked.error();
}

Expected<std::string, GenerationError> DatasheetText(const GenerationRequest& request) {
  return AtEntryPoint<std::string>([&] { return DocumentsText(request); });
}

u16 BitNameFileName(u16v device) { return u"P" + u16(device) + u".bnf"; }

fs::path BitNameFilePath(u16v outputFolder, u16v device) { return ToPath(FolderWithSeparator(outputFolder) + BitNameFileName(device)); }

std::optional<GenerationError> SaveBitNameFile(const std::vector<u16>& lines, const fs::path& file,
                                               const Codepage& codepage) {
  const Expected<bool, GenerationError> saved = AtEntryPoint<bool>([&]() -> Expected<bool, GenerationError> {
    try {
      BitNameFileBlocks blocks(lines, codepage);
      WriteFileAtomically(file, blocks);
      return true;
    } catch (const FileError& e) {
      return RunError(GenerationErrorKind::OutputFailed, e.what(), e.path());
    }
  });
  if (saved) return std::nullopt;
  return saved.error();
}

}  // namespace vxt
