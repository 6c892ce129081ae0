// The code page of the system's 8-bit texts: include files, description files,
// BitName files and datasheets that are not UTF-8. One interface with a backend
// per system: ICU converters on Linux, the Windows NLS functions on Windows.
#pragma once

#include "common/text.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace vxt {

/// A code page: decodes its bytes to UTF-16 text and encodes text back.
class Codepage {
 public:
  /// Decodes a text that arrives in blocks; a sequence cut at the end of one block is completed by the next.
  class BlockDecoder {
   public:
    virtual ~BlockDecoder() = default;
    /// Writes the text of block into buffer from end on, growing the buffer when it is too short, and moves end
    /// behind it; with last, also whatever an unfinished sequence left. The buffer past end is scratch.
    virtual void Decode(std::string_view block, bool last, u16& buffer, size_t& end) = 0;
  };

  /// The code page of that name ("windows-1252", "cp1252", "ibm-850", ...); throws CodepageError when unknown.
  static Codepage Named(std::string_view name);
  /// The system's ANSI code page: windows-1252 on Linux, the active code page on Windows.
  static Codepage SystemDefault();

  /// The name it was opened with.
  const std::string& name() const { return name_; }
  /// The text of bytes of this code page.
  u16 Decode(std::string_view bytes) const;
  /// The bytes of text; a character the code page lacks becomes "?".
  std::string Encode(u16v text) const;
  /// Appends the bytes of text, as Encode gives them, to out.
  void AppendEncoded(u16v text, std::string& out) const;
  /// True when the bytes of a text are those of its characters one after another, so that a text encoded in
  /// pieces gives the bytes of it encoded whole (a single-byte code page that keeps ASCII, on Linux); false when
  /// a converter may add bytes at the start or the end of a text (a byte-order mark, shift sequences).
  bool EncodesEachCharacterAlone() const;
  /// A decoder for a text given in blocks.
  std::unique_ptr<BlockDecoder> NewBlockDecoder() const;
  /// True when every ASCII character is written as the one byte of its own code, both ways.
  bool KeepsAscii() const;

  struct Backend;  ///< what the system's converter needs; defined by each backend

 private:
  Codepage(std::string name, std::shared_ptr<const Backend> backend)
      : name_(std::move(name)), backend_(std::move(backend)) {}
  std::string name_;
  std::shared_ptr<const Backend> backend_;
};

/// True when the characters of ASCII text (printable ones, tab, line feed and carriage return) are each written as
/// the one byte of its own code, both ways: what every file of the programs needs of its code page.
inline bool KeepsAsciiText(const Codepage& codepage) {
  u16 text = u"\t\n\r";
  for (char16_t c = 0x20; c < 0x7F; ++c) text.push_back(c);
  const std::string bytes(text.begin(), text.end());
  try {
    return codepage.Encode(text) == bytes && codepage.Decode(bytes) == text;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vxt
