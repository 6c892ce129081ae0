// The one codec layer: every text file of the system is read and written here,
// through ICU converters, in the ANSI code page (windows-1252 unless told otherwise).
#pragma once

#include "common/text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vxt {

/// The code page used when none is named.
inline constexpr const char* kDefaultCodepage = "windows-1252";

/// How a file's bytes were decoded.
enum class Encoding { Ansi, Utf8 };

/// A whole text file decoded to UTF-16, handed out line by line.
class TextReader {
 public:
  /// Reads and decodes path in the code page; throws FileError or CodepageError.
  TextReader(const std::filesystem::path& path, const std::string& codepage = kDefaultCodepage);
  /// Reads path as UTF-8 when it starts with a byte-order mark or is valid UTF-8 holding a byte above 127,
  /// else in the code page (a converted datasheet).
  static TextReader Detecting(const std::filesystem::path& path, const std::string& codepage = kDefaultCodepage);

  /// Next line without its line feed and without any carriage return; false at the end of the file.
  bool ReadLine(u16& line);
  /// True when every line has been read.
  bool AtEnd() const { return pos_ >= text_.size(); }
  /// 1-based number of the line read last (0 before the first).
  int LineNumber() const { return lineNo_; }
  /// How the file was decoded.
  Encoding encoding() const { return encoding_; }

 private:
  TextReader() = default;
  u16 text_;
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

/// Reads a whole file's bytes; throws FileError.
std::string ReadBytes(const std::filesystem::path& path);

/// Path from UTF-16 text (UTF-8 on this platform).
std::filesystem::path ToPath(u16v s);
/// UTF-16 text of a path.
u16 FromPath(const std::filesystem::path& p);

}  // namespace vxt
