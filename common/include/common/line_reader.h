// Reading a text line by line as it is decoded, block by block, so that memory stays
// small whatever the size of the text. The bytes come from a ByteSource (a file, see
// platform/files.h); the decoding is the code page's or UTF-8's.
#pragma once

#include "common/codepage.h"
#include "common/text.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vxt {

/// The bytes of a text, handed out block by block.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// The next block of bytes; empty at the end. The view lasts until the next call.
  virtual std::string_view NextBlock() = 0;
  /// Goes back to the first byte.
  virtual void Rewind() = 0;
  /// For bytes that end where they ended when the source was opened though more have come since (a file that
  /// grew while it was read): how many bytes it hands out. Nothing for bytes that did not grow, or before their
  /// end was reached.
  virtual std::optional<unsigned long long> GrewPast() const { return std::nullopt; }
};

/// Bytes held in memory, handed out as one block: a text made by the program itself.
class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view NextBlock() override;
  void Rewind() override { handedOut_ = false; }

 private:
  std::string bytes_;
  bool handedOut_ = false;
};

/// How the bytes of a text are decoded.
enum class TextEncoding { Codepage, Utf8, Utf16Le, Utf16Be };

/// The decoding of a text, as one look at its bytes found it.
struct TextFormat {
  TextEncoding encoding = TextEncoding::Codepage;
  size_t skip = 0;  ///< bytes of a byte-order mark at the start, not part of the text
  bool carriageReturnLines = false;  ///< no line feed in the text, but carriage returns: each ends a line
  /// For a text read in the code page that was valid UTF-8, with a character above U+007F, up to a point: the
  /// offset of the first byte from there that is not UTF-8.
  std::optional<unsigned long long> notUtf8At;
};

/// Looks at every byte of the source once, then rewinds it: UTF-16 in either byte order when the bytes begin
/// with its byte-order mark; UTF-8 when they begin with the UTF-8 byte-order mark, or are valid UTF-8 holding a
/// byte above 127; the code page otherwise. Lines end at carriage returns when the text holds carriage returns
/// and no line feed at all.
TextFormat DetectTextFormat(ByteSource& source);

/// Longest line a reader hands out, in characters (16 MiB): no text the programs read has longer ones, and a
/// longer line would cost memory without bound.
inline constexpr size_t kMaxLineLength = size_t{16} << 20;

/// A line longer than kMaxLineLength.
class LineTooLongError : public std::runtime_error {
 public:
  explicit LineTooLongError(int line) : std::runtime_error("line longer than 16 MiB"), line_(line) {}
  /// 1-based number of the line.
  int line() const { return line_; }

 private:
  int line_;
};

/// The lines of a text: a line ends at a line feed, and a carriage return is never part of a line; in a text of
/// TextFormat::carriageReturnLines a line ends at a carriage return.
class LineReader {
 public:
  /// Reads the source in the format given; the code page decodes a text of TextEncoding::Codepage.
  LineReader(std::unique_ptr<ByteSource> source, TextFormat format, const Codepage& codepage);
  ~LineReader();
  LineReader(LineReader&&) noexcept;
  LineReader& operator=(LineReader&&) noexcept;

  /// The next line; false at the end of the text. The view lasts until the next call. Throws LineTooLongError
  /// for a line longer than kMaxLineLength (and FileError when the source cannot be read).
  bool Next(u16v& line);
  /// Looks for marker in the lines from the next one on, once a block of the decoded text rather than once a
  /// line; empty looks for nothing.
  void SetMarker(u16v marker);
  /// Where the marker first stands in the line returned last, as FindText(line, marker) tells; npos when nowhere.
  size_t MarkerAt() const { return markerAt_; }
  /// 1-based number of the line returned last (0 before the first).
  int LineNumber() const { return lineNumber_; }
  /// Where a text read in the code page stops being UTF-8 (see TextFormat::notUtf8At).
  std::optional<unsigned long long> NotUtf8At() const { return notUtf8At_; }
  /// For a source that grew while it was read, the bytes read of it (ByteSource::GrewPast).
  std::optional<unsigned long long> GrewPast() const { return source_->GrewPast(); }

 private:
  /// Decodes the next block behind the unread text; false when the whole text has been decoded.
  bool Refill();

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<Codepage::BlockDecoder> decoder_;
  size_t skip_ = 0;    // byte-order mark bytes still to pass over
  char16_t lineEnd_;   // the character that ends a line
  std::optional<unsigned long long> notUtf8At_;
  bool done_ = false;  // every byte decoded
  u16 text_;           // decoded text up to end_; the unread part starts at pos_
  size_t pos_ = 0;
  size_t end_ = 0;
  u16 line_;           // a line with its carriage returns removed
  int lineNumber_ = 0;
  u16 marker_;         // the text that MarkerAt finds
  size_t markerAt_ = u16::npos;
  size_t nextMarker_ = 0;      // where the marker next stands in text_ at or after a line searched from
  bool nextMarkerKnown_ = false;  // nextMarker_ holds for the text decoded now
};

}  // namespace vxt
