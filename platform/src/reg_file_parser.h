// The parser of the settings file's text, line by line: it reports the key lines, value lines and other lines
// to a sink, which builds the whole document (every line kept, to be written back) or the lookup index (keys and
// values only). Both meet the same errors at the same lines.
#pragma once

#include "platform/reg_file_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vxt::regfile::parsing {

/// True when s holds ASCII characters only.
inline bool IsAscii(u16v s) {
  unsigned any = 0;
  for (char16_t c : s) any |= c;
  return any < 0x80;
}

/// The small letter of an ASCII capital, else c.
inline char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

/// Throws SettingsError(file, line, reason).
[[noreturn]] void Fail(const std::string& file, int line, const std::string& reason);

/// The lines of a text, one at a time, without their line ends.
class LineCursor {
 public:
  explicit LineCursor(u16v text) : text_(text) {}

  /// The next line into line; false at the end. Every carriage return before a line feed belongs to the line end
  /// (a line kept with one of them would be read back otherwise once it is written with the file's own line
  /// ends); a last line without a line feed counts when it holds anything.
  bool Next(u16v& line) {
    if (from_ > text_.size()) return false;
    const size_t nl = text_.find(u'\n', from_);
    line = text_.substr(from_, nl == u16v::npos ? u16v::npos : nl - from_);
    while (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (nl == u16v::npos) {
      from_ = text_.size() + 1;
      if (line.empty()) return false;
    } else {
      from_ = nl + 1;
    }
    ++number_;
    return true;
  }
  /// 1-based number of the last line read.
  int number() const { return number_; }
  /// Counts from this number on: the next line read is number + 1.
  void StartAt(int number) { number_ = number; }

 private:
  u16v text_;
  size_t from_ = 0;
  int number_ = 0;
};

/// A key line "[...]".
struct KeyLine {
  u16v header;               ///< the text between the brackets
  bool currentUser = false;  ///< below HKEY_CURRENT_USER
  u16v path;                 ///< below the hive, as written (not normalised); empty for the hive itself
  int line = 0;
};

/// A value line, with the lines that continue it.
struct ValueLine {
  u16v raw;                  ///< from the first line's start to the last line's end
  int line = 0;              ///< of the first line
  u16v name;                 ///< between the double quotes, as written; empty for "@"
  bool nameEscaped = false;  ///< the name holds an escaped "\" or double quote
  ValueType type = ValueType::Other;
  u16 text;                  ///< String and ExpandString, when asked for
  std::uint32_t dword = 0;   ///< Dword
};

/// The lines of text: one more than its line feeds.
size_t CountLines(u16v text);

/// The name of a value line without its escapes.
u16 Unescaped(u16v quoted);

/// Parses the lines of one text.
class LineParser {
 public:
  LineParser(u16v text, const std::string& file) : lines_(text), file_(file) {}

  /// Runs the parse: sink.Empty() for an empty or blank text, else sink.Preamble(u16v line) for each line before
  /// the first key line, sink.Key(const KeyLine&), sink.Other(u16v line, int number) for a comment or blank line
  /// after it, sink.Value(ValueLine&&) (with the text when Sink::kWantsText). Throws SettingsError.
  template <class Sink>
  void Run(Sink& sink) {
    u16v line;
    bool any = false;
    while ((any = lines_.Next(line)) && IsBlank(line)) {
    }
    if (!any) {
      sink.Empty();
      return;
    }
    CheckHeader(line);
    bool inSection = false;
    while (lines_.Next(line)) {
      const u16v t = TrimView(line);
      if (t.empty() || t[0] == u';') {
        if (inSection) sink.Other(line, lines_.number());
        else sink.Preamble(line);
      } else if (t[0] == u'[') {
        sink.Key(ParseKeyLine(t));
        inSection = true;
      } else if (t[0] == u'"' || t[0] == u'@') {
        if (!inSection) FailValueOutsideKey();
        sink.Value(ParseValueLine(line, t, Sink::kWantsText));
      } else {
        FailUnknownLine();
      }
    }
  }

  /// The value of the first line (and the lines continuing it), read again, numbered from line on.
  ValueLine ValueAgain(int line);

 private:
  void CheckHeader(u16v line) const;
  [[noreturn]] void FailValueOutsideKey() const;
  [[noreturn]] void FailUnknownLine() const;
  KeyLine ParseKeyLine(u16v t) const;
  ValueLine ParseValueLine(u16v line, u16v t, bool wantsText);
  void ParseHex(u16v line, u16v data, bool wantsText, ValueLine& v);

  LineCursor lines_;
  const std::string& file_;
};

}  // namespace vxt::regfile::parsing
