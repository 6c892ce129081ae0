#include "core/documents_read.h"

#include "common/errors.h"
#include "core/document_reader.h"
#include "core/generation.h"
#include "entry_point.h"
#include "input_checks.h"
#include "platform/files.h"

#include <algorithm>
#include <new>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// Bytes that another object holds, handed out as one block without a copy.
class ViewedBytes : public ByteSource {
 public:
  explicit ViewedBytes(std::string_view bytes) : bytes_(bytes) {}
  std::string_view NextBlock() override {
    if (handedOut_) return {};
    handedOut_ = true;
    return bytes_;
  }
  void Rewind() override { handedOut_ = false; }

 private:
  std::string_view bytes_;
  bool handedOut_ = false;
};

/// Appends a line and its line feed to bytes, in UTF-16 little-endian.
void AppendLine(std::string& bytes, u16v line) {
  const size_t start = bytes.size();
  bytes.resize(start + (line.size() + 1) * 2);
  char* to = bytes.data() + start;
  for (char16_t c : line) {
    *to++ = static_cast<char>(c & 0xFF);
    *to++ = static_cast<char>(c >> 8);
  }
  *to++ = '\n';
  *to = '\0';
}

/// The lines of one opened document, read to their end; a line too long, a line that cannot be read and memory
/// that ran out are its error, as the scan of the document would answer them.
Expected<DocumentRead, GenerationError> ReadWhole(Document& document, const GenerationRequest& request) {
  const std::string shown = PathText(document.file());
  Expected<LineReader, GenerationError> lines = document.Lines(request.codepage, request.progress, request.pdf);
  if (!lines) return lines.error();
  DocumentRead read;
  read.file = document.file();
  read.name = document.name();
  read.kind = document.kind();
  try {
    for (u16v line; lines.value().Next(line);) AppendLine(read.utf16Bytes, line);
  } catch (const LineTooLongError& e) {
    const ScanError located(shown, e.line(), std::string(e.what()) + ": not a text datasheet");
    return RunError(GenerationErrorKind::ScanStopped, located.what(), shown, e.line());
  } catch (const std::bad_alloc&) {
    return RunError(GenerationErrorKind::OutOfMemory, OutOfMemoryError(shown).what(), shown);
  }
  read.notUtf8At = lines.value().NotUtf8At();
  read.grewPast = lines.value().GrewPast();
  read.pdfErrors = document.pdfErrors();
  return read;
}

Expected<std::shared_ptr<const DocumentsRead>, GenerationError> ReadAll(const GenerationRequest& request) {
  const std::shared_ptr<const DocumentReader> reader =
      request.documentReader ? request.documentReader : DocumentReader::OfProgram();
  std::vector<fs::path> files{request.datasheet};
  files.insert(files.end(), request.moreDocuments.begin(), request.moreDocuments.end());
  // Every document is opened before the first is read, so that a missing one is answered at once.
  std::vector<Document> opened;
  for (size_t position = 0; position < files.size(); ++position) {
    Expected<Document, GenerationError> document = reader->Open(files[position], position);
    if (!document) return document.error();
    opened.push_back(std::move(document.value()));
  }
  auto all = std::make_shared<DocumentsRead>();
  for (Document& document : opened) {
    Expected<DocumentRead, GenerationError> read = ReadWhole(document, request);
    if (!read) return read.error();
    all->documents.push_back(std::move(read.value()));
  }
  return std::shared_ptr<const DocumentsRead>(std::move(all));
}

bool IsWordCharacter(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

/// Adds to named every word that follows "PIC" or "dsPIC" at the start of a word of the line, upper-cased.
void CollectNamedDevices(u16v line, std::vector<u16>& named) {
  for (size_t from = 0;;) {
    const size_t found = FindUpperAZ(line.substr(from), u"PIC");
    if (found == u16v::npos) return;
    const size_t at = from + found;
    from = at + 3;
    size_t wordStart = at;
    if (at >= 2 && UpperAZChar(line[at - 2]) == u'D' && UpperAZChar(line[at - 1]) == u'S') wordStart = at - 2;
    if (wordStart > 0 && IsWordCharacter(line[wordStart - 1])) continue;
    size_t end = at + 3;
    while (end < line.size() && IsWordCharacter(line[end])) ++end;
    if (end > at + 3) named.push_back(UpperAZ(line.substr(at + 3, end - at - 3)));
  }
}

}  // namespace

LineReader DocumentRead::Lines() const {
  TextFormat format;
  format.encoding = TextEncoding::Utf16Le;
  return LineReader(std::make_unique<ViewedBytes>(utf16Bytes), format, Codepage::SystemDefault());
}

Expected<std::shared_ptr<const DocumentsRead>, GenerationError> ReadDocumentsOnce(const GenerationRequest& request) {
  return AtEntryPoint<std::shared_ptr<const DocumentsRead>>([&] { return ReadAll(request); });
}

std::vector<u16> DevicesNamedIn(const DocumentsRead& documents, const std::vector<u16>& devices) {
  std::vector<u16> named;
  for (const DocumentRead& document : documents.documents) {
    LineReader lines = document.Lines();
    for (u16v line; lines.Next(line);) CollectNamedDevices(line, named);
  }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  std::vector<u16> found;
  for (const u16& device : devices)
    if (std::binary_search(named.begin(), named.end(), UpperAZ(device))) found.push_back(device);
  return found;
}

}  // namespace vxt
