/*
 * Opens the documents of a run, tells their kind from their first bytes and turns each into a
 * reader of lines. DocumentReader::Open creates a Document that holds the opened bytes;
 * Document::Lines later passes those bytes on for a text, or drops them and has the PDF reader
 * open the file anew. Failures that these steps foresee come back as error values naming the file.
 */
#include "core/document_reader.h"

#include "common/errors.h"
#include "entry_point.h"
#include "input_checks.h"
#include "platform/files.h"

#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// The bytes of a text in UTF-16, little-endian.
std::string Utf16LeBytes(const u16& text) {
  std::string bytes(text.size() * 2, '\0');
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes.data(), text.data(), bytes.size());
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
  }
  return bytes;
}

/// The first bytes of the source, as many as tell a document's kind; the source is rewound after.
std::string FirstBytes(ByteSource& source) {
  std::string head;
  for (std::string_view block = source.NextBlock(); !block.empty() && head.size() < kDocumentKindBytes;
       block = source.NextBlock())
    head.append(block.substr(0, kDocumentKindBytes - head.size()));
  // The loop may have fetched a block beyond the limit. Starting over means that the later reading
  // misses none of what was looked at here.
  source.Rewind();
  return head;
}

}  // namespace

// Positions count from 0 but the names from 1: position 0 is "datasheet", position 1 is "document
// 2".
std::string DocumentName(size_t position) {
  return position == 0 ? "datasheet" : "document " + std::to_string(position + 1);
}

Document::Document(fs::path file, std::string name, DocumentKind kind, std::unique_ptr<ByteSource> bytes,
                   std::shared_ptr<const PdfTextReader> pdf)
    : file_(std::move(file)), name_(std::move(name)), kind_(kind), bytes_(std::move(bytes)), pdf_(std::move(pdf)) {}

// A text or empty document gives its bytes away here, so Lines may be called just once for it.
Expected<LineReader, GenerationError> Document::Lines(const Codepage& codepage, const ReadProgress& progress,
                                                      const PdfReadOptions& pdf) {
  const std::string shown = PathText(file_);
  try {
    switch (kind_) {
      case DocumentKind::NotText:
        return RunError(GenerationErrorKind::MissingInput,
                        name_ + " " + Quoted(file_) + " is neither a PDF nor a text file", shown);
      case DocumentKind::Pdf:
        return PdfLines(codepage, progress, pdf);
      case DocumentKind::Text:
      case DocumentKind::Empty:
        break;
    }
    const TextFormat format = DetectTextFormat(*bytes_);
    return LineReader(std::move(bytes_), format, codepage);
  } catch (const std::bad_alloc&) {
    return RunError(GenerationErrorKind::OutOfMemory, OutOfMemoryError(shown).what(), shown);
  }
}

// Called within the try block of Lines, which answers memory that runs out here.
Expected<LineReader, GenerationError> Document::PdfLines(const Codepage& codepage, const ReadProgress& progress,
                                                         const PdfReadOptions& pdf) {
  const std::string shown = PathText(file_);
  std::optional<Expected<PdfText, PdfError>> text;
  // The reader opens the file itself: its bytes are not held here.
  bytes_.reset();
  const auto reading = [&] { text = pdf_->ReadText(file_, progress, pdf, name_); };
  // A PDF that this build or install cannot read is answered at once.
  const bool elsewhere = progress.runReading && pdf_->Supported();
  // The reading writes to a local variable that is examined right after, so runReading must not
  // return before the reading has ended.
  if (elsewhere) progress.runReading(reading);
  else reading();
  // Still empty when runReading returned without calling the function it was given.
  if (!text) return RunError(GenerationErrorKind::Internal, "internal error: the reading of " + Quoted(file_) + " did not run", shown);
  // Asked before the outcome is looked at: a run cancelled meanwhile ends as cancelled even if the
  // text was read in full.
  if (elsewhere && progress.cancelled && progress.cancelled())
    return RunError(GenerationErrorKind::Cancelled, "the reading of PDF " + Quoted(file_) + " was cancelled", shown);
  if (!*text) {
    const PdfError& e = text->error();
    return RunError(e.fault == PdfFault::Cancelled ? GenerationErrorKind::Cancelled : GenerationErrorKind::MissingInput,
                    e.message, shown);
  }
  // The error count is known only from here on, so callers must ask for it after Lines.
  pdfErrors_ = text->value().errors;
  TextFormat format;
  format.encoding = TextEncoding::Utf16Le;
  std::string bytes = Utf16LeBytes(text->value().text);
  // Frees the UTF-16 text once it has been copied to bytes, so that a large PDF is not held twice
  // while its lines are read.
  text.reset();
  return LineReader(std::make_unique<MemoryBytes>(std::move(bytes)), format, codepage);
}

DocumentReader::DocumentReader(std::shared_ptr<const PdfTextReader> pdf) : pdf_(std::move(pdf)) {}

std::shared_ptr<const DocumentReader> DocumentReader::OfProgram() {
  // Made once, even when several threads ask first at the same time, and never deleted, so it
  // stays usable while other static objects are destroyed at exit.
  static const auto* const reader =
      new std::shared_ptr<const DocumentReader>(std::make_shared<const DocumentReader>(PdfTextReader::OfProgram()));
  return *reader;
}

Expected<Document, GenerationError> DocumentReader::Open(const fs::path& file, size_t position) const {
  std::string name = DocumentName(position);
  Expected<std::unique_ptr<ByteSource>, GenerationError> bytes = OpenReadable(file, name);
  if (!bytes) return bytes.error();
  // The content decides the kind, not the file's extension. The source is back at its start before
  // the Document takes it over.
  const DocumentKind kind = KindOfDocument(FirstBytes(*bytes.value()));
  return Document(file, std::move(name), kind, std::move(bytes.value()), pdf_);
}

}  // namespace vxt
