// What a document is, as its first bytes show it, whatever its name: a PDF, a text, an
// empty file, or something else (an archive, a word-processor file, a picture).
#pragma once

#include <cstddef>
#include <string_view>

namespace vxt {

/// What a document's first bytes show it to be.
enum class DocumentKind {
  Pdf,      ///< begins as a PDF does ("%PDF-")
  Text,     ///< a text: UTF-16 behind its byte-order mark, UTF-8, or in a code page
  Empty,    ///< no bytes at all, or a byte-order mark alone
  NotText,  ///< neither a PDF nor a text: binary bytes
};

/// The first bytes of a document that tell its kind.
inline constexpr size_t kDocumentKindBytes = 4096;

/// The kind of a document from its first bytes (up to kDocumentKindBytes; all of a shorter file). Among those
/// characters, one binary control character (NUL and the other C0 controls but tab, line and page ends and
/// escape) in 16 or more, or in UTF-16 a surrogate without its partner, mean binary bytes: a converted datasheet
/// holds a stray control character now and then (NUL bytes inside its lines among them), while archives,
/// word-processor files, pictures and programs hold them in every few bytes.
DocumentKind KindOfDocument(std::string_view firstBytes);

}  // namespace vxt
