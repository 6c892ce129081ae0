#include "platform/reg_file_format.h"

#include "common/collation.h"
#include "platform/settings_store.h"

#include <algorithm>

namespace vxt::regfile {

namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& reason) {
  throw SettingsError(file, line, reason);
}

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

int HexVal(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}

char16_t HexDigit(unsigned v) { return static_cast<char16_t>(v < 10 ? u'0' + v : u'a' + (v - 10)); }

bool StartsWithNoCase(u16v s, u16v prefix) { return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix); }

// Reads a double-quoted text starting at s[pos] == '"'; "\\" and "\"" are unescaped, any other backslash
// stays as it is. Returns the position after the closing quote, or npos when there is none.
size_t ReadQuoted(u16v s, size_t pos, u16& out) {
  out.clear();
  size_t from = pos + 1;  // start of the run not yet copied
  for (size_t i = from; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'"') {
      out.append(s.data() + from, i - from);
      return i + 1;
    }
    if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
      if (out.empty()) out.reserve(s.size() - pos);  // at most the rest of the line: a long value is not grown piece by piece
      out.append(s.data() + from, i - from);
      from = ++i;  // the escaped character starts the next run
    }
  }
  return u16v::npos;
}

// Text of UTF-16LE bytes up to the first NUL character.
u16 Utf16LeText(const std::vector<std::uint8_t>& bytes) {
  u16 out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// The lines of a text, one at a time, without their line ends: every carriage return before a line feed belongs
// to the line end (a line kept with one of them would be read back otherwise once it is written with the file's
// own line ends). A last line without a line feed counts when it holds anything.
class LineCursor {
 public:
  explicit LineCursor(u16v text) : text_(text) {}

  /// The next line into line; false at the end.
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

 private:
  u16v text_;
  size_t from_ = 0;
  int number_ = 0;
};

// The text from the start of first to the end of last, two lines of the same text.
u16v Span(u16v first, u16v last) { return u16v(first.data(), static_cast<size_t>(last.data() + last.size() - first.data())); }

struct Parser {
  LineCursor lines;
  const std::string& file;

  int LineNo() const { return lines.number(); }

  Section ParseKeyLine(u16v t) {
    if (t.back() != u']') Fail(file, LineNo(), "a key line must end with \"]\"");
    u16v inner = t.substr(1, t.size() - 2);
    if (!inner.empty() && inner[0] == u'-') Fail(file, LineNo(), "deleting a key (\"[-...]\") is not supported here");
    size_t cut = inner.find(u'\\');
    u16v root = inner.substr(0, cut);
    Section s;
    s.header = u16(inner);
    s.line = LineNo();
    if (SameName(root, kCurrentUser)) {
      s.currentUser = true;
      s.key = cut == u16v::npos ? u16() : NormaliseKey(inner.substr(cut + 1));
    } else if (SameName(root, u"HKEY_LOCAL_MACHINE") || SameName(root, u"HKEY_CLASSES_ROOT") ||
               SameName(root, u"HKEY_USERS") || SameName(root, u"HKEY_CURRENT_CONFIG")) {
      s.currentUser = false;
    } else {
      Fail(file, LineNo(), "unknown root key \"" + ToUtf8(root) + "\" (expected HKEY_CURRENT_USER)");
    }
    return s;
  }

  // line is the value line, data its data.
  void ParseHex(u16v line, u16v data, Entry& e) {
    // data begins with "hex"; lines ending with "\" continue on the next line.
    u16 all(data);
    u16v last = line, next;
    while (!all.empty() && all.back() == u'\\' && lines.Next(next)) {
      all.pop_back();
      last = next;
      all += TrimView(next);
    }
    e.raw = RawLines::Read(Span(line, last));
    size_t p = 3;
    unsigned kind = 3;  // plain "hex:" is binary data
    if (p < all.size() && all[p] == u'(') {
      size_t close = all.find(u')', p);
      if (close == u16::npos || close == p + 1) Fail(file, e.line, "a hex value type must be written as hex(N):");
      kind = 0;
      for (size_t k = p + 1; k < close; ++k) {
        if (!IsHex(all[k]) || k - p > 8) Fail(file, e.line, "a hex value type must be written as hex(N):");
        kind = kind * 16 + static_cast<unsigned>(HexVal(all[k]));
      }
      p = close + 1;
    }
    if (p >= all.size() || all[p] != u':') Fail(file, e.line, "expected \":\" after hex");
    std::vector<std::uint8_t> bytes;
    u16v rest = u16v(all).substr(p + 1);
    if (!IsBlank(rest)) {
      bytes.reserve(rest.size() / 3 + 1);
      size_t from = 0;
      while (true) {
        size_t comma = rest.find(u',', from);
        u16v b = TrimView(rest.substr(from, comma == u16v::npos ? u16v::npos : comma - from));
        if (b.empty() || b.size() > 2 || !IsHex(b[0]) || (b.size() == 2 && !IsHex(b[1])))
          Fail(file, e.line, "hex data must be two-digit hexadecimal bytes separated by commas");
        unsigned v = 0;
        for (char16_t c : b) v = v * 16 + static_cast<unsigned>(HexVal(c));
        bytes.push_back(static_cast<std::uint8_t>(v));
        if (comma == u16v::npos) break;
        from = comma + 1;
      }
    }
    if (kind == 1 || kind == 2) {
      if (bytes.size() % 2 != 0) Fail(file, e.line, "the text of a hex(" + std::to_string(kind) + ") value has an odd number of bytes");
      e.type = kind == 1 ? ValueType::String : ValueType::ExpandString;
      e.text = Utf16LeText(bytes);
    } else if (kind == 4) {
      if (bytes.size() != 4) Fail(file, e.line, "a hex(4) value needs exactly 4 bytes");
      e.type = ValueType::Dword;
      e.dword = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    } else {
      e.type = ValueType::Other;
    }
  }

  // line is the value line, t the same trimmed.
  Entry ParseValueLine(u16v line, u16v t) {
    Entry e;
    e.isValue = true;
    e.line = LineNo();
    e.raw = RawLines::Read(line);
    size_t p;
    if (t[0] == u'@') {
      p = 1;
    } else {
      p = ReadQuoted(t, 0, e.name);
      if (p == u16v::npos) Fail(file, e.line, "the value name has no closing double quote");
    }
    while (p < t.size() && (t[p] == u' ' || t[p] == u'\t')) ++p;
    if (p >= t.size() || t[p] != u'=') Fail(file, e.line, "expected \"=\" after the value name");
    ++p;
    while (p < t.size() && (t[p] == u' ' || t[p] == u'\t')) ++p;
    u16v data = t.substr(p);
    if (!data.empty() && data[0] == u'"') {
      size_t end = ReadQuoted(data, 0, e.text);
      if (end == u16v::npos) Fail(file, e.line, "the value's text has no closing double quote");
      if (!IsBlank(data.substr(end))) Fail(file, e.line, "unexpected text after the closing double quote");
      e.type = ValueType::String;
    } else if (StartsWithNoCase(data, u"dword:")) {
      u16v digits = data.substr(6);
      if (digits.empty() || digits.size() > 8) Fail(file, e.line, "a dword value needs 1 to 8 hexadecimal digits");
      std::uint32_t v = 0;
      for (char16_t c : digits) {
        if (!IsHex(c)) Fail(file, e.line, "a dword value needs 1 to 8 hexadecimal digits");
        v = v * 16 + static_cast<std::uint32_t>(HexVal(c));
      }
      e.type = ValueType::Dword;
      e.dword = v;
    } else if (StartsWithNoCase(data, u"hex")) {
      ParseHex(line, data, e);
    } else if (data == u"-") {
      Fail(file, e.line, "deleting a value (\"=-\") is not supported here");
    } else {
      Fail(file, e.line, "unrecognised value data: expected \"text\", dword:xxxxxxxx or hex:..");
    }
    return e;
  }

  Document Run() {
    Document doc;
    u16v line;
    bool any = false;
    while ((any = lines.Next(line)) && IsBlank(line)) {
    }
    if (!any) {
      doc.preamble.push_back(u16());
      return doc;
    }
    const u16v head = TrimView(line);
    if (head != kHeader && head != u"REGEDIT4")
      Fail(file, LineNo(), "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\"");
    Section* cur = nullptr;
    std::vector<Entry> entries;  // of the current section, moved into it whole at its end
    const auto closeSection = [&] {
      if (!cur) return;
      cur->entries.reserve(entries.size());
      for (Entry& e : entries) cur->entries.push_back(std::move(e));
      entries.clear();
    };
    while (lines.Next(line)) {
      const u16v t = TrimView(line);
      if (t.empty() || t[0] == u';') {
        if (cur) {
          Entry& e = entries.emplace_back();
          e.raw = RawLines::Read(line);
          e.line = LineNo();
        } else {
          doc.preamble.emplace_back(line);
        }
      } else if (t[0] == u'[') {
        closeSection();
        doc.sections.push_back(ParseKeyLine(t));
        cur = &doc.sections.back();
      } else if (t[0] == u'"' || t[0] == u'@') {
        if (!cur) Fail(file, LineNo(), "a value line must follow a key line such as [HKEY_CURRENT_USER\\Software\\...]");
        entries.push_back(ParseValueLine(line, t));
      } else {
        Fail(file, LineNo(), "unrecognised line: expected a key line \"[...]\", a value line \"\"Name\"=...\" or a comment \";...\"");
      }
    }
    closeSection();
    return doc;
  }
};

bool IsAscii(u16v s) {
  unsigned any = 0;
  for (char16_t c : s) any |= c;
  return any < 0x80;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The document of text, whose lines its entries' lines are views into; text has length characters.
Document ParseShared(std::shared_ptr<const char16_t[]> text, size_t length, const std::string& file) {
  const u16v all(text.get(), length);
  const size_t firstLineFeed = all.find(u'\n');
  const bool crlf = firstLineFeed != u16v::npos && firstLineFeed > 0 && all[firstLineFeed - 1] == u'\r';
  Parser p{LineCursor(all), file};
  Document doc = p.Run();
  doc.form.crlf = crlf;
  doc.text = std::move(text);
  return doc;
}

// A buffer of length characters, left uninitialised for the caller to fill.
std::shared_ptr<char16_t[]> TextBuffer(size_t length) { return std::shared_ptr<char16_t[]>(new char16_t[length > 0 ? length : 1]); }

// Decodes bytes as DecodeBytes does into a new buffer; length receives its characters.
std::shared_ptr<char16_t[]> Decode(std::string_view bytes, const std::string& file, FileForm& form, size_t& length) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (bytes.size() % 2 != 0) Fail(file, 0, "the UTF-16 text ends in the middle of a character");
    form.encoding = FileForm::Encoding::Utf16LE;
    bytes.remove_prefix(2);
    length = bytes.size() / 2;
    std::shared_ptr<char16_t[]> text = TextBuffer(length);
    for (size_t i = 0; i < length; ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return text;
  }
  form.encoding = FileForm::Encoding::Utf8;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    form.encoding = FileForm::Encoding::Utf8WithByteOrderMark;
  }
  // A file in another encoding is reported rather than altered when written back.
  Utf8Validator check;
  check.Feed(bytes);
  if (!check.Finish()) {
    const size_t at = std::min<size_t>(bytes.size(), static_cast<size_t>(check.InvalidOffset()));
    const int line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    Fail(file, line, "the text is not UTF-8");
  }
  std::shared_ptr<char16_t[]> text = TextBuffer(bytes.size());
  length = Utf8ToUtf16(bytes, text.get());
  return text;
}

}  // namespace

u16 DecodeBytes(std::string_view bytes, const std::string& file, FileForm& form) {
  size_t length = 0;
  const std::shared_ptr<char16_t[]> text = Decode(bytes, file, form, length);
  return u16(text.get(), length);
}

Document ReadDocument(std::string_view bytes, const std::string& file) {
  FileForm form;
  size_t length = 0;
  std::shared_ptr<char16_t[]> text = Decode(bytes, file, form, length);
  Document doc = ParseShared(std::move(text), length, file);
  doc.form.encoding = form.encoding;
  return doc;
}

std::string EncodeText(u16v text, const FileForm& form) {
  switch (form.encoding) {
    case FileForm::Encoding::Utf8: break;
    case FileForm::Encoding::Utf8WithByteOrderMark: return "\xEF\xBB\xBF" + ToUtf8(text);
    case FileForm::Encoding::Utf16LE: {
      std::string bytes = "\xFF\xFE";
      bytes.reserve(2 + 2 * text.size());
      for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      return bytes;
    }
  }
  return ToUtf8(text);
}

Document Parse(u16v text, const std::string& file) {
  std::shared_ptr<char16_t[]> copy = TextBuffer(text.size());
  std::copy(text.begin(), text.end(), copy.get());
  return ParseShared(std::move(copy), text.size(), file);
}

std::vector<u16> RawLines::Lines() const {
  std::vector<u16> lines;
  ForEach([&](u16v l) { lines.emplace_back(l); });
  return lines;
}

u16v RawLines::Last() const {
  u16v last;
  if (isRead_) {
    const size_t nl = read_.rfind(u'\n');
    last = nl == u16v::npos ? read_ : read_.substr(nl + 1);
  } else if (!own_.empty()) {
    last = own_.back();
  }
  return last;
}

u16 Serialize(const Document& doc) {
  const u16v end = doc.form.crlf ? u16v(u"\r\n") : u16v(u"\n");
  u16 out(kHeader);
  out += end;
  const auto line = [&](u16v text) {
    out += text;
    out += end;
  };
  for (const u16& l : doc.preamble) line(l);
  for (const Section& s : doc.sections) {
    out += u'[';
    out += s.header;
    out += u']';
    out += end;
    for (const Entry& e : s.entries) e.raw.ForEach(line);
  }
  return out;
}

u16 NormaliseKey(u16v key) {
  u16 out;
  for (char16_t c : key) {
    if (c == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

bool SameName(u16v a, u16v b) {
  // Plain ASCII on both sides, the common case, needs no case folding of the whole of Unicode; a name with any
  // other character may fold to ASCII ("K", the Kelvin sign, is "k"), so it goes through the full folding.
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (AsciiLower(a[k]) != AsciiLower(b[k])) return false;
    return true;
  }
  return SameTextIgnoringCase(a, b);
}

u16 Quote(u16v s) {
  u16 out(1, u'"');
  for (char16_t c : s) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

namespace {

u16 NamePart(u16v name) { return name.empty() ? u16(u"@") : Quote(name); }

}  // namespace

Entry StringEntry(u16v name, u16v text) {
  Entry e;
  e.isValue = true;
  e.name = u16(name);
  e.type = ValueType::String;
  e.text = u16(text);
  if (text.find_first_of(u"\r\n") == u16v::npos) {
    e.raw = {NamePart(name) + u'=' + Quote(text)};
  } else {
    // A line break cannot stand inside a quoted text: the value is written as its UTF-16LE bytes.
    u16 line = NamePart(name) + u"=hex(1):";
    u16 t(text);
    t.push_back(0);
    bool first = true;
    for (char16_t c : t) {
      for (unsigned b : {static_cast<unsigned>(c & 0xFF), static_cast<unsigned>(c >> 8)}) {
        if (!first) line += u',';
        first = false;
        line += HexDigit(b >> 4);
        line += HexDigit(b & 0xF);
      }
    }
    e.raw = {line};
  }
  return e;
}

Entry DwordEntry(u16v name, std::uint32_t value) {
  Entry e;
  e.isValue = true;
  e.name = u16(name);
  e.type = ValueType::Dword;
  e.dword = value;
  u16 digits;
  for (int shift = 28; shift >= 0; shift -= 4) digits += HexDigit((value >> shift) & 0xF);
  e.raw = {NamePart(name) + u"=dword:" + digits};
  return e;
}

}  // namespace vxt::regfile
