// Fuzz target: the settings file's text format. The input is the file's bytes: decoded (UTF-8, or UTF-16LE after
// its byte-order mark), parsed, and written back. What is read is either refused with a located error, or
// written back in its own encoding and line ends so that reading it again gives the same document; a value
// written into it reads back as written. The bytes fed in two blocks decode the same, and the lookup index of the
// text finds what the document holds.
#include "fuzz/fuzz_support.h"
#include "platform/reg_file_format.h"
#include "platform/reg_file_index.h"
#include "platform/settings_store.h"
#include "support/decode_bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace vxt;
using namespace vxt::regfile;

using vxt::test::DecodeBytes;

namespace {

bool SameEntries(const Entry& a, const Entry& b) {
  return a.isValue == b.isValue && a.raw.Lines() == b.raw.Lines() && a.name == b.name && a.type == b.type &&
         (a.type != ValueType::String && a.type != ValueType::ExpandString ? true : a.text == b.text) &&
         (a.type != ValueType::Dword || a.dword == b.dword);
}

/// Two documents with the same lines, keys and values.
bool SameDocuments(const Document& a, const Document& b) {
  if (a.preamble != b.preamble || a.sections.size() != b.sections.size() || a.form.crlf != b.form.crlf) return false;
  for (size_t i = 0; i < a.sections.size(); ++i) {
    const Section& s = a.sections[i];
    const Section& t = b.sections[i];
    if (s.header != t.header || s.currentUser != t.currentUser || s.key != t.key || s.entries.size() != t.entries.size())
      return false;
    for (size_t k = 0; k < s.entries.size(); ++k)
      if (!SameEntries(s.entries[k], t.entries[k])) return false;
  }
  return true;
}

/// A value written as the store writes it reads back as written (a text up to its first NUL).
void CheckValueRoundTrip(u16v name, u16v text) {
  u16 expected(text.substr(0, text.find(u'\0')));
  const Entry entry = StringEntry(name, expected);
  u16 file = u16(kHeader) + u"\n[HKEY_CURRENT_USER\\K]\n";
  for (const u16& line : entry.raw.Lines()) file += line + u'\n';
  const Document doc = Parse(file, "round-trip.reg");
  VXT_FUZZ_CHECK(doc.sections.size() == 1 && doc.sections[0].entries.size() == 1);
  const Entry& back = doc.sections[0].entries[0];
  VXT_FUZZ_CHECK(back.isValue && back.type == ValueType::String && back.name == name && back.text == expected);
}

/// The value that counts in the document: the last of that name in the key's sections.
const Entry* LastValue(const Document& doc, u16v key, u16v name) {
  const Entry* found = nullptr;
  for (const Section& s : doc.sections)
    if (s.currentUser && SameName(s.key, key))
      for (const Entry& e : s.entries)
        if (e.isValue && SameName(e.name, name)) found = &e;
  return found;
}

/// The index of the text finds every key and the value that counts of every name as the document holds them.
void CheckIndex(const Document& doc, const DecodedText& text) {
  const Index index = Index::Read(text, "fuzz.reg");
  size_t checked = 0;
  for (const Section& s : doc.sections) {
    if (!s.currentUser || checked++ >= 16) continue;
    VXT_FUZZ_CHECK(s.key.empty() || index.HasKey(s.key));
    for (const Entry& e : s.entries) {
      if (!e.isValue) continue;
      const Entry* expected = LastValue(doc, s.key, e.name);
      const std::optional<Entry> found = index.Find(s.key, e.name);
      VXT_FUZZ_CHECK(expected && found && found->line == expected->line && found->type == expected->type &&
                     found->text == expected->text && found->dword == expected->dword);
    }
  }
}

/// The bytes fed to a decoder in three blocks, cut where the input says; what the decoder throws goes to error.
DecodedText DecodeInBlocks(std::string_view bytes, std::string& error) {
  const size_t size = bytes.size();
  const size_t first = size > 0 ? static_cast<unsigned char>(bytes[size - 1]) % (size + 1) : 0;
  const size_t second = size > 1 ? first + static_cast<unsigned char>(bytes[size - 2]) % (size - first + 1) : first;
  TextDecoder decoder(first);  // a size not the file's: the text grows past it
  decoder.Feed(bytes.substr(0, first));
  decoder.Feed(bytes.substr(first, second - first));
  decoder.Feed(bytes.substr(second));
  try {
    return decoder.Finish("fuzz.reg");
  } catch (const SettingsError& e) {
    error = e.what();
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FileForm form;
  u16 whole;
  std::string wholeError, blocksError;
  try {
    whole = DecodeBytes(bytes, "fuzz.reg", form);
  } catch (const SettingsError& e) {
    VXT_FUZZ_CHECK(e.file() == "fuzz.reg" && e.line() >= 0);
    wholeError = e.what();
  }
  // Fed in blocks, the bytes decode as they do whole, or fail with the same error.
  const DecodedText decoded = DecodeInBlocks(bytes, blocksError);
  VXT_FUZZ_CHECK(blocksError == wholeError);
  if (!wholeError.empty()) return 0;
  VXT_FUZZ_CHECK(decoded.encoding == form.encoding && u16v(decoded.text.get(), decoded.length) == whole);

  Document doc;
  try {
    doc = Parse(whole, "fuzz.reg");
  } catch (const SettingsError& e) {
    VXT_FUZZ_CHECK(e.file() == "fuzz.reg" && e.line() >= 0);
    // The lookup index refuses the text with the same error.
    std::string indexError;
    try {
      Index::Read(decoded, "fuzz.reg");
    } catch (const SettingsError& i) {
      indexError = i.what();
    }
    VXT_FUZZ_CHECK(indexError == e.what());
    return 0;
  }
  doc.form.encoding = form.encoding;
  CheckIndex(doc, decoded);

  // Written back and read again: the same document in the same form.
  const u16 text = Serialize(doc);
  const std::string written = EncodeText(text, doc.form);
  FileForm again;
  const Document reread = Parse(DecodeBytes(written, "written.reg", again), "written.reg");
  VXT_FUZZ_CHECK(again.encoding == doc.form.encoding);
  VXT_FUZZ_CHECK(SameDocuments(doc, reread));
  VXT_FUZZ_CHECK(Serialize(reread) == text);

  // The values read, written anew as the store writes a value, read back the same.
  size_t checked = 0;
  for (const Section& s : doc.sections)
    for (const Entry& e : s.entries)
      if (e.isValue && checked++ < 8) {
        CheckValueRoundTrip(e.name, e.text);
        const Entry dword = DwordEntry(e.name, e.dword);
        const std::vector<u16> dwordLines = dword.raw.Lines();
        VXT_FUZZ_CHECK(dwordLines.size() == 1 && dwordLines[0].size() >= 15);
      }
  return 0;
}
