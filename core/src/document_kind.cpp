#include "core/document_kind.h"

#include <cstdint>

namespace vxt {

namespace {

/// A control character that no text holds on purpose: C0 but tab, line feed, vertical tab, form feed, carriage
/// return and escape (which converters leave in now and then).
constexpr bool IsBinaryControl(std::uint32_t c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != 0x0B && c != '\f' && c != '\r' && c != 0x1B;
}

/// Counts the characters of a text as they come and tells whether they are binary bytes.
class BinaryCount {
 public:
  void Add(std::uint32_t c) {
    ++characters_;
    if (IsBinaryControl(c)) ++controls_;
  }
  void Broken() { broken_ = true; }
  bool Binary() const { return broken_ || (controls_ > 0 && controls_ * 16 >= characters_); }

 private:
  size_t characters_ = 0;
  size_t controls_ = 0;
  bool broken_ = false;
};

constexpr bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

/// The UTF-16 code units behind a byte-order mark, in the order it gives; a surrogate without its partner is
/// broken, unless the bytes end before the partner could come.
bool Utf16IsBinary(std::string_view units, bool bigEndian) {
  BinaryCount count;
  const size_t n = units.size() / 2;
  const auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(units[2 * i]), b = static_cast<unsigned char>(units[2 * i + 1]);
    return static_cast<std::uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t u = unit(i);
    if (IsHighSurrogate(u)) {
      if (i + 1 == n) break;  // its partner lies behind the bytes looked at
      if (!IsLowSurrogate(unit(i + 1))) count.Broken();
      ++i;
    } else if (IsLowSurrogate(u)) {
      count.Broken();
    }
    count.Add(u);
  }
  return count.Binary();
}

/// Bytes of a text in UTF-8 or a code page.
bool BytesAreBinary(std::string_view bytes) {
  BinaryCount count;
  for (const char c : bytes) count.Add(static_cast<unsigned char>(c));
  return count.Binary();
}

}  // namespace

DocumentKind KindOfDocument(std::string_view firstBytes) {
  const std::string_view bytes = firstBytes.substr(0, kDocumentKindBytes);
  if (bytes.starts_with("%PDF-")) return DocumentKind::Pdf;
  for (const std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"),
                                      std::string_view("\xFE\xFF")}) {
    if (!bytes.starts_with(mark)) continue;
    const std::string_view text = bytes.substr(mark.size());
    if (text.empty()) return DocumentKind::Empty;
    const bool binary = mark.size() == 3 ? BytesAreBinary(text) : Utf16IsBinary(text, mark == "\xFE\xFF");
    return binary ? DocumentKind::NotText : DocumentKind::Text;
  }
  if (bytes.empty()) return DocumentKind::Empty;
  return BytesAreBinary(bytes) ? DocumentKind::NotText : DocumentKind::Text;
}

}  // namespace vxt
