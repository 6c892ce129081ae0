// The documents of a run read once, for the scans of several devices: a PDF's text
// through the PDF reader, a text file decoded with its format told once. Every scan then
// reads the same lines from memory, and the documents are never opened again.
#pragma once

#include "common/codepage.h"
#include "common/expected.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "core/document_kind.h"
#include "core/generation_error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt {

struct GenerationRequest;

/// One document as it was read: its lines, each ended by a line feed, and what its reading found.
struct DocumentRead {
  std::filesystem::path file;  ///< as it was given
  std::string name;            ///< how messages name it: by its role and position in the run (DocumentName)
  DocumentKind kind = DocumentKind::Empty;
  std::string utf16Bytes;      ///< its lines, each followed by a line feed, in UTF-16 little-endian
  std::optional<unsigned long long> notUtf8At;  ///< of a text read in the code page: where it stops being UTF-8
  unsigned long long pdfErrors = 0;             ///< the errors the PDF library reported while it read a PDF
  std::optional<unsigned long long> grewPast;   ///< of a text that grew while it was read: the bytes read of it

  /// Its lines again, as the reader of the file handed them out.
  LineReader Lines() const;
};

/// The documents of a run, the datasheet first, each read once.
struct DocumentsRead {
  std::vector<DocumentRead> documents;
};

/// Reads the request's documents (its datasheet, then moreDocuments), each once, by the request's reader with
/// its code page, progress and PDF options; or the error of the first that cannot be opened or read, as
/// Generate would answer it. No exception leaves it.
Expected<std::shared_ptr<const DocumentsRead>, GenerationError> ReadDocumentsOnce(const GenerationRequest& request);

/// The devices, in their order, that the documents name: "PIC" or "dsPIC" directly followed by the device's
/// name (letter case of a to z ignored) as a whole word, anywhere in the text.
std::vector<u16> DevicesNamedIn(const DocumentsRead& documents, const std::vector<u16>& devices);

}  // namespace vxt
