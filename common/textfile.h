// The one codec layer: every text file of the system is read and written here,
// through ICU converters, in the ANSI code page (windows-1252 unless told otherwise).
#pragma once

#include "common/text.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vxt {

/// The code page used when none is named.
inline constexpr const char* kDefaultCodepage = "windows-1252";

/// How a file's bytes were decoded.
enum class Encoding { Ansi, Utf8 };

/// A text file decoded to UTF-16, handed out line by line; the file is decoded block by block as the lines
/// are read, so that memory stays small whatever the file's size.
class TextReader {
 public:
  /// Reads path whole, then decodes it in the code page as lines are read; throws FileError or CodepageError
  /// (a file that cannot be read fails here, before any line is handed out).
  TextReader(const std::filesystem::path& path, const std::string& codepage = kDefaultCodepage);
  /// Reads path as UTF-8 when it starts with a byte-order mark or is valid UTF-8 holding a byte above 127,
  /// else in the code page (a converted datasheet). The file is checked in one pass and then read again
  /// block by block as lines are read.
  static TextReader Detecting(const std::filesystem::path& path, const std::string& codepage = kDefaultCodepage);

  TextReader(TextReader&&) noexcept;
  TextReader& operator=(TextReader&&) noexcept;
  ~TextReader();

  /// Next line without its line feed and without any carriage return; false at the end of the file.
  bool ReadLine(u16& line);
  /// True when every line has been read.
  bool AtEnd() const { return pos_ >= text_.size(); }
  /// 1-based number of the line read last (0 before the first).
  int LineNumber() const { return lineNo_; }
  /// How the file was decoded.
  Encoding encoding() const { return encoding_; }

 private:
  struct Source;  // the bytes still to decode and the converter

  TextReader();
  /// Decodes the next block behind the unread text; false when the whole file has been decoded.
  bool Refill();

  std::unique_ptr<Source> src_;
  u16 text_;        // decoded text; the unread part starts at pos_
  size_t pos_ = 0;
  int lineNo_ = 0;
  Encoding encoding_ = Encoding::Ansi;
};

/// All lines of a file in the code page (see TextReader::ReadLine); throws FileError or CodepageError.
std::vector<u16> ReadLines(const std::filesystem::path& path, const std::string& codepage = kDefaultCodepage);

/// Encodes text in the code page; a character it lacks becomes "?".
std::string EncodeText(u16v text, const std::string& codepage = kDefaultCodepage);
/// Decodes bytes of the code page.
u16 DecodeText(std::string_view bytes, const std::string& codepage = kDefaultCodepage);

/// Writes the lines, each followed by CR LF, in one write, replacing the file; throws FileError.
void WriteLines(const std::filesystem::path& path, const std::vector<u16>& lines,
                const std::string& codepage = kDefaultCodepage);

/// Writes the lines as WriteLines does into a temporary file beside path and renames it over path,
/// so that a failed write leaves whatever was at path untouched; throws FileError.
void WriteLinesAtomically(const std::filesystem::path& path, const std::vector<u16>& lines,
                          const std::string& codepage = kDefaultCodepage);

/// Writes bytes into a temporary file beside path and renames it over path (a symbolic link keeps pointing at
/// the replaced file); a failure leaves whatever was at path untouched. Throws FileError.
void WriteBytesAtomically(const std::filesystem::path& path, const std::string& bytes, unsigned newFileMode = 0666);

/// Reads a whole file's bytes; throws FileError.
std::string ReadBytes(const std::filesystem::path& path);

/// Path from UTF-16 text (UTF-8 on this platform).
std::filesystem::path ToPath(u16v s);
/// UTF-16 text of a path.
u16 FromPath(const std::filesystem::path& p);

}  // namespace vxt
