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

/// The code page number of a name: "windows-1252", "cp1252", "ibm-850", "1252", or the usual names of UTF-8,
/// Latin-1 and ASCII; 0 when the name is none of these.
UINT NumberOf(std::string_view name) {
  std::string n;
  for (char c : name) n.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  if (n == "utf-8" || n == "utf8") return CP_UTF8;
  if (n == "iso-8859-1" || n == "latin1" || n == "iso8859-1") return 28591;
  if (n == "us-ascii" || n == "ascii") return 20127;
  for (std::string_view prefix : {"windows-", "cp", "ibm-", "ibm", "x-cp", ""}) {
    if (n.rfind(prefix, 0) != 0) continue;
    const std::string digits = n.substr(prefix.size());
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10));
  }
  return 0;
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
  // A character the code page lacks becomes "?"; UTF-8 and UTF-7 take no replacement character.
  const bool takesDefault = cp != CP_UTF8 && cp != CP_UTF7;
  const char* defaultChar = takesDefault ? "?" : nullptr;
  const int n = WideCharToMultiByte(cp, 0, wide, len, nullptr, 0, defaultChar, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(cp, 0, wide, len, out.data(), n, defaultChar, nullptr);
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

bool Codepage::KeepsAscii() const { return backend_->keepsAscii; }

}  // namespace vxt
