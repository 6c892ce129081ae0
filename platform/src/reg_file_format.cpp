/*
 * Turns registry-file text into an editable Document and back into bytes. The parser pushes each
 * line into a sink that groups entries under their section, and the finished Document shares
 * ownership of the text buffer because the entries it read point into it. Serialize writes those
 * raw lines back rather than the decoded values, so a changed value needs a new Entry from
 * StringEntry or DwordEntry, which set both together. EncodeText then applies the encoding that
 * ReadDocument recorded.
 */
#include "platform/reg_file_format.h"

#include "common/collation.h"
#include "platform/settings_store.h"
#include "reg_file_parser.h"

#include <algorithm>

namespace vxt::regfile {

namespace {

// v must be 0 to 15; letters come out small, so 10 gives "a".
char16_t HexDigit(unsigned v) { return static_cast<char16_t>(v < 10 ? u'0' + v : u'a' + (v - 10)); }

// Builds the whole document from the parser's lines.
struct DocumentSink {
  static constexpr bool kWantsText = true;
  Document doc;
  std::vector<Entry> entries;  // of the last section, moved into it whole at its end

  // A blank text still gets one blank preamble line, so it serializes as the header followed by an
  // empty line.
  void Empty() { doc.preamble.push_back(u16()); }
  void Preamble(u16v line) { doc.preamble.emplace_back(line); }
  void Key(const parsing::KeyLine& k) {
    // Must run before the new section is added, or the entries gathered so far would land in the
    // new one.
    CloseSection();
    Section& s = doc.sections.emplace_back();
    // The header stays as written for output; only the key used for lookups is normalised.
    s.header = u16(k.header);
    s.currentUser = k.currentUser;
    s.key = NormaliseKey(k.path);
    s.line = k.line;
  }
  void Other(u16v line, int number) {
    Entry& e = entries.emplace_back();
    e.raw = RawLines::Read(line);
    e.line = number;
  }
  void Value(parsing::ValueLine&& v) {
    Entry& e = entries.emplace_back();
    e.isValue = true;
    e.raw = RawLines::Read(v.raw);
    e.line = v.line;
    e.name = v.nameEscaped ? parsing::Unescaped(v.name) : u16(v.name);
    e.type = v.type;
    e.text = std::move(v.text);
    e.dword = v.dword;
  }
  void CloseSection() {
    if (doc.sections.empty()) return;
    std::vector<Entry>& to = doc.sections.back().entries;
    // Reserving the exact count avoids regrowth in the section, while the cleared buffer keeps its
    // capacity for the next one.
    to.reserve(entries.size());
    for (Entry& e : entries) to.push_back(std::move(e));
    entries.clear();
  }
};

// The document of text, whose lines its entries' lines are views into; text has length characters.
Document ParseShared(std::shared_ptr<const char16_t[]> text, size_t length, const std::string& file) {
  const u16v all(text.get(), length);
  const size_t firstLineFeed = all.find(u'\n');
  DocumentSink sink;
  parsing::LineParser(all, file).Run(sink);
  // No key line follows the last section, so its entries are moved in here.
  sink.CloseSection();
  // The first line end decides for the whole document: "a\r\nb\n" counts as CRLF, and both lines
  // are written back that way.
  sink.doc.form.crlf = firstLineFeed != u16v::npos && firstLineFeed > 0 && all[firstLineFeed - 1] == u'\r';
  sink.doc.text = std::move(text);
  return std::move(sink.doc);
}

}  // namespace

Document ReadDocument(DecodedText text, const std::string& file) {
  Document doc = ParseShared(std::move(text.text), text.length, file);
  doc.form.encoding = text.encoding;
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
        // Low byte first: "A" (0x0041) becomes 41 00. Surrogate pairs pass through unit by unit.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      return bytes;
    }
  }
  return ToUtf8(text);
}

Document Parse(u16v text, const std::string& file) {
  std::shared_ptr<char16_t[]> copy(new char16_t[std::max<size_t>(text.size(), 1)]);
  std::copy(text.begin(), text.end(), copy.get());
  return ParseShared(std::move(copy), text.size(), file);
}

std::vector<u16> RawLines::Lines() const {
  std::vector<u16> lines;
  ForEach([&](u16v l) { lines.emplace_back(l); });
  return lines;
}

// The view points into this object's lines or the document's text, so it must not outlive them; it
// is empty when there are no lines.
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
  // The parser checks the header line without passing it to the sink, so it is written anew here.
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
    // Drops leading and repeated backslashes, leaving at most one at the end to remove: "\A\\B\"
    // becomes "A\B".
    if (c == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

bool SameName(u16v a, u16v b) {
  // Plain ASCII on both sides, the common case, needs no case folding of the whole of Unicode; a name with any
  // other character may fold to ASCII ("K", the Kelvin sign, is "k"), so it goes through the full folding.
  if (parsing::IsAscii(a) && parsing::IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (parsing::AsciiLower(a[k]) != parsing::AsciiLower(b[k])) return false;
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

// An empty name is the key's default value, written as a bare @ without quotes.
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
    // The terminating null is part of the stored bytes: "a" and a line feed give
    // 61,00,0a,00,00,00.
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
  // Highest four bits first, always eight digits: 255 gives 000000ff.
  for (int shift = 28; shift >= 0; shift -= 4) digits += HexDigit((value >> shift) & 0xF);
  e.raw = {NamePart(name) + u"=dword:" + digits};
  return e;
}

}  // namespace vxt::regfile
