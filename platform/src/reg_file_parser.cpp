/*
 * Splits registry-file lines into keys and values, and throws SettingsError with a line number at
 * the first one it does not accept. A value line is cut into name and data, and the data is read
 * as quoted text, a dword or hex bytes. Hex data can run over several lines, so parsing a value
 * may move the line cursor that Run also reads from. Names, paths and raw lines are views into the
 * parsed text, which must outlive them. Without wantsText the data is still checked but its text
 * is not built; ValueAgain gets it later from the value's raw lines.
 */
#include "reg_file_parser.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <vector>

namespace vxt::regfile::parsing {

namespace {

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Only for characters that passed IsHex: anything else falls through to the last line and gives a
// meaningless number.
int HexVal(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}

bool StartsWithNoCase(u16v s, u16v prefix) { return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix); }

// A backslash at the very end is no escape, and the size test keeps s[i + 1] inside the text.
bool IsEscape(u16v s, size_t i) { return s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"'); }

// Finds the end of a double-quoted text starting at s[pos] == '"'; "\\" and "\"" are escapes, any other
// backslash stands for itself. Returns the position after the closing quote, or npos when there is none;
// escaped tells whether the text holds an escape.
size_t ReadQuoted(u16v s, size_t pos, bool& escaped) {
  escaped = false;
  for (size_t i = pos + 1; i < s.size(); ++i) {
    // An escaped quote never gets here, because the step below jumps over it: for "a\"b" with its
    // quotes the result is 6.
    if (s[i] == u'"') return i + 1;
    if (IsEscape(s, i)) {
      escaped = true;
      ++i;
    }
  }
  return u16v::npos;
}

// Text of UTF-16LE bytes up to the first NUL character.
u16 Utf16LeText(const std::vector<std::uint8_t>& bytes) {
  u16 out;
  out.reserve(bytes.size() / 2);
  // Takes whole pairs only; ParseHex has already refused an odd number of bytes.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// The text from the start of first to the end of last, two lines of the same text.
u16v Span(u16v first, u16v last) { return u16v(first.data(), static_cast<size_t>(last.data() + last.size() - first.data())); }

}  // namespace

void Fail(const std::string& file, int line, const std::string& reason) { throw SettingsError(file, line, reason); }

u16 Unescaped(u16v quoted) {
  // Removing escapes can only shorten the text, so the input's length is enough room and the rest
  // is cut off at the end.
  u16 out(quoted.size(), u'\0');
  char16_t* to = out.data();
  // At an escape the index first steps to the second character, so the backslash is dropped and
  // what it protects is kept.
  for (size_t i = 0; i < quoted.size(); ++i) *to++ = quoted[IsEscape(quoted, i) ? ++i : i];
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

size_t CountLines(u16v text) {
  // An upper limit for what LineCursor yields: "a\nb\n" counts 3 here, while the cursor gives 2
  // lines.
  size_t lines = 1;
  for (char16_t c : text) lines += c == u'\n';
  return lines;
}

void LineParser::CheckHeader(u16v line) const {
  const u16v head = TrimView(line);
  // Blanks around the header are ignored, but its letter case must match.
  if (head != kHeader && head != u"REGEDIT4")
    Fail(file_, lines_.number(), "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\"");
}

void LineParser::FailValueOutsideKey() const {
  Fail(file_, lines_.number(), "a value line must follow a key line such as [HKEY_CURRENT_USER\\Software\\...]");
}

void LineParser::FailUnknownLine() const {
  Fail(file_, lines_.number(),
       "unrecognised line: expected a key line \"[...]\", a value line \"\"Name\"=...\" or a comment \";...\"");
}

KeyLine LineParser::ParseKeyLine(u16v t) const {
  const int number = lines_.number();
  // A lone "[" fails here as well, so t has at least two characters below and t.size() - 2 cannot
  // wrap around.
  if (t.back() != u']') Fail(file_, number, "a key line must end with \"]\"");
  u16v inner = t.substr(1, t.size() - 2);
  if (!inner.empty() && inner[0] == u'-') Fail(file_, number, "deleting a key (\"[-...]\") is not supported here");
  // Without a backslash cut is npos: root is then the whole of inner and the path stays empty,
  // meaning the hive itself.
  const size_t cut = inner.find(u'\\');
  const u16v root = inner.substr(0, cut);
  KeyLine k;
  k.header = inner;
  k.line = number;
  // Only this root gets a path; the other known roots are accepted with just their header.
  if (SameName(root, kCurrentUser)) {
    k.currentUser = true;
    if (cut != u16v::npos) k.path = inner.substr(cut + 1);
  } else if (!(SameName(root, u"HKEY_LOCAL_MACHINE") || SameName(root, u"HKEY_CLASSES_ROOT") ||
               SameName(root, u"HKEY_USERS") || SameName(root, u"HKEY_CURRENT_CONFIG"))) {
    Fail(file_, number, "unknown root key \"" + ToUtf8(root) + "\" (expected HKEY_CURRENT_USER)");
  }
  return k;
}

void LineParser::ParseHex(u16v line, u16v data, bool wantsText, ValueLine& v) {
  // data begins with "hex"; lines ending with "\" continue on the next line.
  u16v all = data;
  u16 joined;
  u16v last = line;
  if (!data.empty() && data.back() == u'\\') {
    joined = u16(data);
    u16v next;
    // The backslash is removed only once a next line was read. At the end of the text it stays,
    // and the byte check below then refuses it.
    while (!joined.empty() && joined.back() == u'\\' && lines_.Next(next)) {
      joined.pop_back();
      last = next;
      // Indentation is trimmed, so "hex:01,\" followed by "  02" joins to "hex:01,02".
      joined += TrimView(next);
    }
    all = joined;
  }
  // Covers the continued lines with the line breaks between them, so the value can be written back
  // or parsed again as it stood.
  v.raw = Span(line, last);
  size_t p = 3;
  unsigned kind = 3;  // plain "hex:" is binary data
  if (p < all.size() && all[p] == u'(') {
    size_t close = all.find(u')', p);
    if (close == u16v::npos || close == p + 1) Fail(file_, v.line, "a hex value type must be written as hex(N):");
    kind = 0;
    for (size_t k = p + 1; k < close; ++k) {
      // At most eight digits, so kind cannot overflow its 32 bits; hex(2) gives 2.
      if (!IsHex(all[k]) || k - p > 8) Fail(file_, v.line, "a hex value type must be written as hex(N):");
      kind = kind * 16 + static_cast<unsigned>(HexVal(all[k]));
    }
    p = close + 1;
  }
  if (p >= all.size() || all[p] != u':') Fail(file_, v.line, "expected \":\" after hex");
  const bool isText = kind == 1 || kind == 2;
  const bool keep = kind == 4 || (isText && wantsText);  // the bytes are needed, not only checked
  std::vector<std::uint8_t> bytes;
  size_t count = 0;
  const u16v rest = all.substr(p + 1);
  // Blank data means zero bytes, which is an empty text for the text types but is refused for
  // hex(4).
  if (!IsBlank(rest)) {
    if (keep) bytes.reserve(rest.size() / 3 + 1);
    size_t from = 0;
    while (true) {
      const size_t comma = rest.find(u',', from);
      const u16v b = TrimView(rest.substr(from, comma == u16v::npos ? u16v::npos : comma - from));
      // An empty piece fails, so a comma at the end is refused, while a single digit such as "a"
      // counts as the byte 0a.
      if (b.empty() || b.size() > 2 || !IsHex(b[0]) || (b.size() == 2 && !IsHex(b[1])))
        Fail(file_, v.line, "hex data must be two-digit hexadecimal bytes separated by commas");
      // The length checks below use this count, because bytes stays empty when the data is only
      // checked.
      ++count;
      if (keep) {
        unsigned value = 0;
        for (char16_t c : b) value = value * 16 + static_cast<unsigned>(HexVal(c));
        bytes.push_back(static_cast<std::uint8_t>(value));
      }
      if (comma == u16v::npos) break;
      from = comma + 1;
    }
  }
  if (isText) {
    if (count % 2 != 0)
      Fail(file_, v.line, "the text of a hex(" + std::to_string(kind) + ") value has an odd number of bytes");
    v.type = kind == 1 ? ValueType::String : ValueType::ExpandString;
    if (wantsText) v.text = Utf16LeText(bytes);
  } else if (kind == 4) {
    // Must come before the next step, which reads bytes[0] to bytes[3].
    if (count != 4) Fail(file_, v.line, "a hex(4) value needs exactly 4 bytes");
    v.type = ValueType::Dword;
    // Lowest byte first: 01,02,00,00 gives 0x0201, or 513. The top byte is widened to unsigned
    // before its shift, since 0x80 and above would not fit a signed int.
    v.dword = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  } else {
    // The type number is not stored; it survives in the raw line only.
    v.type = ValueType::Other;
  }
}

ValueLine LineParser::ParseValueLine(u16v line, u16v t, bool wantsText) {
  ValueLine v;
  v.line = lines_.number();
  // Right for a value on one line; ParseHex widens it when the data continues.
  v.raw = line;
  size_t p;
  if (t[0] == u'@') {
    p = 1;
  } else {
    p = ReadQuoted(t, 0, v.nameEscaped);
    if (p == u16v::npos) Fail(file_, v.line, "the value name has no closing double quote");
    // p is just past the closing quote, so two quotes are taken off: "ab" gives p = 4 and a name
    // of length 2.
    v.name = t.substr(1, p - 2);
  }
  while (p < t.size() && (t[p] == u' ' || t[p] == u'\t')) ++p;
  if (p >= t.size() || t[p] != u'=') Fail(file_, v.line, "expected \"=\" after the value name");
  ++p;
  while (p < t.size() && (t[p] == u' ' || t[p] == u'\t')) ++p;
  const u16v data = t.substr(p);
  if (!data.empty() && data[0] == u'"') {
    bool escaped = false;
    const size_t end = ReadQuoted(data, 0, escaped);
    if (end == u16v::npos) Fail(file_, v.line, "the value's text has no closing double quote");
    if (!IsBlank(data.substr(end))) Fail(file_, v.line, "unexpected text after the closing double quote");
    v.type = ValueType::String;
    if (wantsText) {
      const u16v quoted = data.substr(1, end - 2);
      v.text = escaped ? Unescaped(quoted) : u16(quoted);
    }
  } else if (StartsWithNoCase(data, u"dword:")) {
    const u16v digits = data.substr(6);
    // The limit of eight digits also keeps the sum below within 32 bits.
    if (digits.empty() || digits.size() > 8) Fail(file_, v.line, "a dword value needs 1 to 8 hexadecimal digits");
    std::uint32_t value = 0;
    for (char16_t c : digits) {
      if (!IsHex(c)) Fail(file_, v.line, "a dword value needs 1 to 8 hexadecimal digits");
      value = value * 16 + static_cast<std::uint32_t>(HexVal(c));
    }
    v.type = ValueType::Dword;
    v.dword = value;
  } else if (StartsWithNoCase(data, u"hex")) {
    // Only the prefix was tested; ParseHex checks what follows it and may read more lines from the
    // cursor.
    ParseHex(line, data, wantsText, v);
  } else if (data == u"-") {
    Fail(file_, v.line, "deleting a value (\"=-\") is not supported here");
  } else {
    Fail(file_, v.line, "unrecognised value data: expected \"text\", dword:xxxxxxxx or hex:..");
  }
  return v;
}

ValueLine LineParser::ValueAgain(int line) {
  lines_.StartAt(line - 1);
  u16v first;
  lines_.Next(first);
  return ParseValueLine(first, TrimView(first), true);
}

}  // namespace vxt::regfile::parsing
