// The code page backend of the Windows NLS functions. A single-byte code page decodes through a table of its 256
// bytes, made once by MultiByteToWideChar itself; a double-byte one block by block, never splitting a character;
// any other (UTF-8, UTF-7, ...) once its whole text is there.
#include "common/codepage.h"

#include "common/errors.h"
#include "table_decoder.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>

namespace vxt {

struct Codepage::Backend {
  UINT number = 0;
  UINT maxCharSize = 1;
  bool keepsAscii = false;
  std::array<char16_t, 256> table{};  // the character of each byte, for a single-byte code page
};

namespace {

/// Code pages known by a name of their own rather than by their number.
struct NamedPage {
  const char* name;
  UINT number;
};
constexpr NamedPage kNamedPages[] = {
    {"utf-8", CP_UTF8},       {"utf8", CP_UTF8},         {"us-ascii", 20127},      {"ascii", 20127},
    {"iso-8859-1", 28591},    {"latin1", 28591},         {"iso-8859-2", 28592},    {"latin2", 28592},
    {"iso-8859-3", 28593},    {"iso-8859-4", 28594},     {"iso-8859-5", 28595},    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},    {"iso-8859-8", 28598},     {"iso-8859-9", 28599},    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},   {"latin9", 28605},         {"koi8-r", 20866},        {"koi8-u", 21866},
    {"shift_jis", 932},       {"shift-jis", 932},        {"sjis", 932},            {"gbk", 936},
    {"gb2312", 936},          {"big5", 950},             {"euc-kr", 949},          {"macintosh", 10000},
};

/// The code page number of a name: "windows-1252", "cp1252", "ibm-850", "1252", or one of kNamedPages (letter
/// case ignored, "iso8859-1" as "iso-8859-1"); 0 when the name is none of these.
UINT NumberOf(std::string_view name) {
  std::string n;
  for (char c : name) n.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  if (n.rfind("iso8859-", 0) == 0) n.insert(3, "-");
  for (const NamedPage& page : kNamedPages)
    if (n == page.name) return page.number;
  for (std::string_view prefix : {"windows-", "cp", "ibm-", "ibm", "x-cp", ""}) {
    if (n.rfind(prefix, 0) != 0) continue;
    const std::string digits = n.substr(prefix.size());
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10));
  }
  return 0;
}

/// True when WideCharToMultiByte takes WC_NO_BEST_FIT_CHARS and a default character for the code page.
bool TakesNoBestFit(UINT cp) {
  return !(cp == CP_UTF8 || cp == CP_UTF7 || cp == 42 || (cp >= 50220 && cp <= 50229) || (cp >= 57002 && cp <= 57011));
}

u16 DecodeWith(UINT cp, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  u16 out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

/// Decodes whole characters only: a double-byte code page's lead byte at the end of a block waits for the next
/// block; any other code page waits for the whole text.
class CarryDecoder : public Codepage::BlockDecoder {
 public:
  CarryDecoder(UINT cp, bool doubleByte) : cp_(cp), doubleByte_(doubleByte) {}
  void Decode(std::string_view block, bool last, u16& buffer, size_t& end) override {
    carry_.append(block);
    size_t whole = carry_.size();
    if (!last) {
      if (!doubleByte_) return;
      whole = 0;
      for (size_t i = 0; i < carry_.size();) {
        const size_t len = IsDBCSLeadByteEx(cp_, static_cast<BYTE>(carry_[i])) ? 2 : 1;
        if (i + len > carry_.size()) break;
        i += len;
        whole = i;
      }
    }
    const u16 text = DecodeWith(cp_, std::string_view(carry_).substr(0, whole));
    carry_.erase(0, whole);
    if (buffer.size() < end + text.size()) buffer.resize(end + text.size());
    text.copy(buffer.data() + end, text.size());
    end += text.size();
  }

 private:
  UINT cp_;
  bool doubleByte_;
  std::string carry_;
};

std::string EncodeWith(UINT cp, u16v text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int len = static_cast<int>(text.size());
  // A character the code page lacks becomes "?", never a look-alike of the system's "best fit" (an "a" for an
  // "ā"), as on Linux; UTF-8, UTF-7 and a few others take neither.
  const bool strict = TakesNoBestFit(cp);
  const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
  const char* defaultChar = strict ? "?" : nullptr;
  const int n = WideCharToMultiByte(cp, flags, wide, len, nullptr, 0, defaultChar, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(cp, flags, wide, len, out.data(), n, defaultChar, nullptr);
  return out;
}

Codepage::Backend MakeBackend(UINT number, const std::string& name) {
  CPINFO info{};
  if (number == 0 || !IsValidCodePage(number) || !GetCPInfo(number, &info)) throw CodepageError(name);
  Codepage::Backend b;
  b.number = number;
  b.maxCharSize = info.MaxCharSize;
  if (b.maxCharSize == 1)
    for (int c = 0; c < 256; ++c) {
      const u16 one = DecodeWith(number, std::string(1, static_cast<char>(c)));
      b.table[static_cast<size_t>(c)] = one.size() == 1 ? one[0] : u'\uFFFD';
    }
  u16 ascii;
  std::string bytes;
  for (int c = 1; c < 128; ++c) {
    ascii.push_back(static_cast<char16_t>(c));
    bytes.push_back(static_cast<char>(c));
  }
  b.keepsAscii = EncodeWith(number, ascii) == bytes && DecodeWith(number, bytes) == ascii;
  return b;
}

}  // namespace

Codepage Codepage::Named(std::string_view name) {
  const std::string given(name);
  return Codepage(given, std::make_shared<Backend>(MakeBackend(NumberOf(name), given)));
}

Codepage Codepage::SystemDefault() {
  static const Codepage ansi = [] {
    const UINT acp = GetACP();
    const std::string name = "windows-" + std::to_string(acp);
    return Codepage(name, std::make_shared<Backend>(MakeBackend(acp, name)));
  }();
  return ansi;
}

u16 Codepage::Decode(std::string_view bytes) const {
  if (backend_->maxCharSize == 1) {
    u16 out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = backend_->table[static_cast<unsigned char>(bytes[i])];
    return out;
  }
  return DecodeWith(backend_->number, bytes);
}

std::unique_ptr<Codepage::BlockDecoder> Codepage::NewBlockDecoder() const {
  if (backend_->maxCharSize == 1) return std::make_unique<TableDecoder>(backend_->table);
  return std::make_unique<CarryDecoder>(backend_->number, backend_->maxCharSize == 2);
}

std::string Codepage::Encode(u16v text) const { return EncodeWith(backend_->number, text); }

void Codepage::AppendEncoded(u16v text, std::string& out) const { out += EncodeWith(backend_->number, text); }

bool Codepage::EncodesEachCharacterAlone() const { return false; }

bool Codepage::KeepsAscii() const { return backend_->keepsAscii; }

}  // namespace vxt
