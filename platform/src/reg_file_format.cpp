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
  out.reserve(s.size() - pos);  // at most the rest of the line: a long value is not grown piece by piece
  for (size_t i = pos + 1; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
      out.push_back(s[++i]);
    } else if (c == u'"') {
      return i + 1;
    } else {
      out.push_back(c);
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

struct Parser {
  const std::vector<u16v>& lines;  // views into the decoded text, without their line ends
  const std::string& file;
  size_t i = 0;  // index of the line being parsed

  int LineNo() const { return static_cast<int>(i) + 1; }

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

  void ParseHex(u16v data, Entry& e) {
    // data begins with "hex"; lines ending with "\" continue on the next line.
    u16 all(data);
    while (!all.empty() && all.back() == u'\\' && i + 1 < lines.size()) {
      all.pop_back();
      ++i;
      e.raw.emplace_back(lines[i]);
      all += TrimView(lines[i]);
    }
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
      size_t from = 0;
      while (true) {
        size_t comma = rest.find(u',', from);
        u16 b = Trim(rest.substr(from, comma == u16v::npos ? u16v::npos : comma - from));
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

  Entry ParseValueLine(u16v t) {
    Entry e;
    e.isValue = true;
    e.line = LineNo();
    e.raw.emplace_back(lines[i]);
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
      ParseHex(data, e);
    } else if (data == u"-") {
      Fail(file, e.line, "deleting a value (\"=-\") is not supported here");
    } else {
      Fail(file, e.line, "unrecognised value data: expected \"text\", dword:xxxxxxxx or hex:..");
    }
    return e;
  }

  Document Run() {
    Document doc;
    while (i < lines.size() && IsBlank(lines[i])) ++i;
    if (i == lines.size()) {
      doc.preamble.push_back(u16());
      return doc;
    }
    const u16v head = TrimView(lines[i]);
    if (head != kHeader && head != u"REGEDIT4")
      Fail(file, LineNo(), "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\"");
    Section* cur = nullptr;
    for (++i; i < lines.size(); ++i) {
      const u16v t = TrimView(lines[i]);
      if (t.empty() || t[0] == u';') {
        Entry e;
        e.raw.emplace_back(lines[i]);
        e.line = LineNo();
        if (cur) cur->entries.push_back(std::move(e));
        else doc.preamble.emplace_back(lines[i]);
      } else if (t[0] == u'[') {
        doc.sections.push_back(ParseKeyLine(t));
        cur = &doc.sections.back();
      } else if (t[0] == u'"' || t[0] == u'@') {
        if (!cur) Fail(file, LineNo(), "a value line must follow a key line such as [HKEY_CURRENT_USER\\Software\\...]");
        cur->entries.push_back(ParseValueLine(t));
      } else {
        Fail(file, LineNo(), "unrecognised line: expected a key line \"[...]\", a value line \"\"Name\"=...\" or a comment \";...\"");
      }
    }
    return doc;
  }
};

}  // namespace

u16 DecodeBytes(std::string_view bytes, const std::string& file, FileForm& form) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (bytes.size() % 2 != 0) Fail(file, 0, "the UTF-16 text ends in the middle of a character");
    form.encoding = FileForm::Encoding::Utf16LE;
    return FromUtf16Bytes(bytes.substr(2));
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
  return FromUtf8(bytes);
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
  std::vector<u16v> lines;
  const size_t firstLineFeed = text.find(u'\n');
  const bool crlf = firstLineFeed != u16v::npos && firstLineFeed > 0 && text[firstLineFeed - 1] == u'\r';
  size_t from = 0;
  while (from <= text.size()) {
    size_t nl = text.find(u'\n', from);
    u16v l = text.substr(from, nl == u16v::npos ? u16v::npos : nl - from);
    // Every carriage return before the line feed belongs to the line end: a line kept with one of them would be
    // read back otherwise once it is written with the file's own line ends.
    while (!l.empty() && l.back() == u'\r') l.remove_suffix(1);
    if (nl == u16v::npos) {
      if (!l.empty()) lines.push_back(l);
      break;
    }
    lines.push_back(l);
    from = nl + 1;
  }
  Parser p{lines, file};
  Document doc = p.Run();
  doc.form.crlf = crlf;
  return doc;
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
    for (const Entry& e : s.entries)
      for (const u16& l : e.raw) line(l);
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

bool SameName(u16v a, u16v b) { return SameTextIgnoringCase(a, b); }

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
    e.raw.push_back(NamePart(name) + u'=' + Quote(text));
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
    e.raw.push_back(line);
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
  e.raw.push_back(NamePart(name) + u"=dword:" + digits);
  return e;
}

}  // namespace vxt::regfile
