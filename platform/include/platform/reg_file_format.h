// The text format of the settings file: the registry editor's export format,
// parsed into sections and entries that keep their original lines, so that a
// file written back differs from the one read only in the values changed.
#pragma once

#include "common/text.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vxt::regfile {

/// First line of every settings file written.
inline constexpr const char16_t* kHeader = u"Windows Registry Editor Version 5.00";
/// The hive that the store's keys are relative to.
inline constexpr const char16_t* kCurrentUser = u"HKEY_CURRENT_USER";

/// Type of a value line.
enum class ValueType { String, ExpandString, Dword, Other };

/// The lines of an entry: for an entry read, a view of them in the document's text; for one made anew, lines of
/// its own.
class RawLines {
 public:
  RawLines() = default;
  /// Lines of their own, each without a line end.
  RawLines(std::initializer_list<u16> lines) : own_(lines) {}
  /// Lines read: the text from the first line's start to the last line's end, with the file's line ends between.
  static RawLines Read(u16v text) {
    RawLines r;
    r.read_ = text;
    r.isRead_ = true;
    return r;
  }

  /// Calls f(u16v) with each line, without its line end.
  template <class F>
  void ForEach(F&& f) const {
    if (!isRead_) {
      for (const u16& l : own_) f(u16v(l));
      return;
    }
    for (size_t from = 0;;) {
      const size_t nl = read_.find(u'\n', from);
      if (nl == u16v::npos) {
        f(read_.substr(from));
        return;
      }
      u16v l = read_.substr(from, nl - from);
      while (!l.empty() && l.back() == u'\r') l.remove_suffix(1);
      f(l);
      from = nl + 1;
    }
  }
  /// Each line, without its line end.
  std::vector<u16> Lines() const;
  /// The last line; empty when there is none.
  u16v Last() const;

 private:
  u16v read_;
  std::vector<u16> own_;
  bool isRead_ = false;
};

/// One line of a section (or several, for a hex value continued with "\"): a value, or a comment or blank line.
struct Entry {
  bool isValue = false;
  RawLines raw;              ///< the lines as they stand in the file
  int line = 0;              ///< 1-based line of the first raw line; 0 for an entry not read from the file
  u16 name;                  ///< value name; empty for the default value "@"
  ValueType type = ValueType::Other;
  u16 text;                  ///< String and ExpandString
  std::uint32_t dword = 0;   ///< Dword
};

/// A key line and the lines up to the next key line.
struct Section {
  u16 header;        ///< the text between the brackets, as written
  bool currentUser;  ///< the key lies below HKEY_CURRENT_USER
  u16 key;           ///< its path below HKEY_CURRENT_USER, normalised (NormaliseKey); empty for the hive itself
  int line = 0;      ///< 1-based line of the key line; 0 for a section not read from the file
  std::vector<Entry> entries;
};

/// How a file's text is stored: a file is written back as it was read.
struct FileForm {
  enum class Encoding { Utf8, Utf8WithByteOrderMark, Utf16LE };
  Encoding encoding = Encoding::Utf8;  ///< UTF-16LE always with its byte-order mark
  bool crlf = false;                   ///< lines end with CR LF (as the registry editor writes them), else LF
};

/// A whole settings file.
struct Document {
  std::vector<u16> preamble;      ///< lines between the header line and the first key line
  std::vector<Section> sections;  ///< in file order; a key may have several sections, the later ones win
  FileForm form;                  ///< of the file read; UTF-8 with LF for a new one
  std::shared_ptr<const char16_t[]> text;  ///< the text read, which the lines of the entries read are views into
};

/// A file's text, decoded.
struct DecodedText {
  std::shared_ptr<const char16_t[]> text;
  size_t length = 0;  ///< characters of text
  FileForm::Encoding encoding = FileForm::Encoding::Utf8;
};

/// Decodes a file's bytes, fed block by block as they are read, into one text: UTF-16LE after its byte-order
/// mark, else UTF-8 (a byte-order mark is dropped).
class TextDecoder {
 public:
  /// expectedBytes: the file's size, so that its text is held at once (it grows past that when needed).
  explicit TextDecoder(size_t expectedBytes = 0) : expected_(expectedBytes) {}
  /// Decodes the next block of the file's bytes.
  void Feed(std::string_view block);
  /// The text of every block fed, and the encoding found; throws SettingsError naming the line of a byte sequence
  /// that is not UTF-8.
  DecodedText Finish(const std::string& file);

 private:
  void Start(std::string_view first);
  void Decode(std::string_view block);
  void DecodeWhole(std::string_view utf8);
  char16_t* Room(size_t characters);

  size_t expected_;
  std::unique_ptr<char16_t[]> text_;
  size_t length_ = 0, capacity_ = 0;
  bool started_ = false;  // the byte-order mark is known
  std::string head_;      // the first bytes, until then
  std::string carry_;     // a character cut at the end of the last block
  FileForm::Encoding encoding_ = FileForm::Encoding::Utf8;
  Utf8Validator check_;
  unsigned long long fed_ = 0;  // bytes after the byte-order mark
  int invalidLine_ = 0;         // of the first byte sequence that is not UTF-8
};

/// The bytes of a text in the form's encoding (with the byte-order mark it has).
std::string EncodeText(u16v text, const FileForm& form);
/// Parses the text; an empty or blank text is an empty document. The line end of the first line decides the
/// form's line end. Throws SettingsError(file, line, reason).
Document Parse(u16v text, const std::string& file);
/// Parses a file's text as Parse does, into a document of the file's form.
Document ReadDocument(DecodedText text, const std::string& file);
/// The file text: the header line, the preamble, then every section with its entries' lines; the form's line end
/// after each line.
u16 Serialize(const Document& doc);

/// A key path with its "\" runs made single and no "\" at either end.
u16 NormaliseKey(u16v key);
/// True when two key or value names are equal, letter case ignored.
bool SameName(u16v a, u16v b);
/// The text in double quotes, "\" and the double quote escaped with a backslash.
u16 Quote(u16v s);
/// A string value entry: "name"="text" (or hex(1): when the text holds a line break).
Entry StringEntry(u16v name, u16v text);
/// A 32-bit integer value entry: "name"=dword:xxxxxxxx.
Entry DwordEntry(u16v name, std::uint32_t value);

}  // namespace vxt::regfile
