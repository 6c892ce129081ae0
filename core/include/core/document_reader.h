// The documents of a run opened for the scan, each once: a PDF told from a text by its
// first bytes (not by its name), and each one's text handed out line by line, a PDF's
// read by the PDF reader module with progress and cancel, a text file decoded as its
// bytes show.
#pragma once

#include "common/codepage.h"
#include "common/expected.h"
#include "common/line_reader.h"
#include "core/document_kind.h"
#include "core/generation_error.h"
#include "core/pdf_text.h"
#include "core/read_progress.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vxt {

/// How messages name the document at position (from 0) of a run: "datasheet" for the first, then "document 2",
/// "document 3"...
std::string DocumentName(size_t position);

/// A document opened: its kind, told once from its first bytes, and the file, read when its text is asked for.
class Document {
 public:
  /// The file as it was given.
  const std::filesystem::path& file() const { return file_; }
  /// What its first bytes showed.
  DocumentKind kind() const { return kind_; }
  /// How messages name it: by its role and position in the run (DocumentName).
  const std::string& name() const { return name_; }

  /// Its lines, asked for once: a PDF's text, read as pdf says under progress.runReading; a text decoded as UTF-16 (by its byte-order mark), UTF-8 (by its
  /// byte-order mark, or when valid) or the code page; none for an empty document. Answers the error of a
  /// document that is neither a PDF nor text or whose PDF text cannot be had (MissingInput; Cancelled when its
  /// reading was cancelled), or of memory that ran out while it was read (OutOfMemory).
  Expected<LineReader, GenerationError> Lines(const Codepage& codepage, const ReadProgress& progress,
                                              const PdfReadOptions& pdf);
  /// The errors that the PDF library reported while it read a PDF's text (none for a text).
  unsigned long long pdfErrors() const { return pdfErrors_; }

 private:
  friend class DocumentReader;
  Document(std::filesystem::path file, std::string name, DocumentKind kind, std::unique_ptr<ByteSource> bytes,
           std::shared_ptr<const PdfTextReader> pdf);
  Expected<LineReader, GenerationError> PdfLines(const Codepage& codepage, const ReadProgress& progress,
                                                 const PdfReadOptions& pdf);

  std::filesystem::path file_;
  std::string name_;
  DocumentKind kind_;
  std::unique_ptr<ByteSource> bytes_;
  std::shared_ptr<const PdfTextReader> pdf_;
  unsigned long long pdfErrors_ = 0;
};

/// Opens documents and tells their kind; PDFs are read by its PDF reader.
class DocumentReader {
 public:
  /// A reader whose PDFs are read by pdf.
  explicit DocumentReader(std::shared_ptr<const PdfTextReader> pdf);

  /// The program's reader: its PDFs are read by the program's module (PdfTextReader::OfProgram).
  static std::shared_ptr<const DocumentReader> OfProgram();

  /// The reader of its PDFs.
  const PdfTextReader& pdf() const { return *pdf_; }

  /// The document in file at position (from 0) of the run, named in messages by DocumentName(position), opened
  /// and its kind told from its first bytes; or the error (MissingInput) of a file that is missing, no regular
  /// file, or cannot be opened.
  Expected<Document, GenerationError> Open(const std::filesystem::path& file, size_t position = 0) const;

 private:
  std::shared_ptr<const PdfTextReader> pdf_;
};

}  // namespace vxt
