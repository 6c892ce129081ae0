/*
 * Turns a datasheet file into a reader of lines. A file that is not a PDF is read from its byte
 * source in the format detected there; a PDF is first read whole into UTF-16 text, which is then
 * served from memory. The error value comes only from the PDF path.
 */
#include "core/datasheet_text.h"

#include "platform/files.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>

namespace vxt {

namespace {

/// The bytes of a text in UTF-16, little-endian.
std::string Utf16LeBytes(const u16& text) {
  std::string bytes(text.size() * 2, '\0');
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes.data(), text.data(), bytes.size());
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      // Low byte first: U+20AC becomes AC 20.
      bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
  }
  return bytes;
}

}  // namespace

Expected<LineReader, PdfError> OpenDatasheet(const std::filesystem::path& file, const Codepage& codepage,
                                             const ReadProgress& progress, unsigned pdfThreads) {
  if (!IsPdfFile(file)) {
    std::unique_ptr<ByteSource> source = OpenFileBytes(file);
    const TextFormat format = DetectTextFormat(*source);
    return LineReader(std::move(source), format, codepage);
  }
  Expected<u16, PdfError> text = ReadPdfText(file, progress, pdfThreads);
  if (!text) return text.error();
  TextFormat format;
  // The bytes are written without a byte-order mark, so the encoding is stated here instead of
  // detected.
  format.encoding = TextEncoding::Utf16Le;
  return LineReader(std::make_unique<MemoryBytes>(Utf16LeBytes(text.value())), format, codepage);
}

}  // namespace vxt
