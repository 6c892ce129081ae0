// The code page backend of ICU converters. A single-byte code page decodes through a table of its 256 bytes,
// made once by the converter itself; any other through the converter, block by block.
#include "common/codepage.h"

#include "common/errors.h"
#include "table_decoder.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter Open(const std::string& name) {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err) || !c) throw CodepageError(name);
  err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);  // a character the code page lacks is written as "?"
  return c;
}

}  // namespace

struct Codepage::Backend {
  std::string icuName;
  bool singleByte = false;
  bool keepsAscii = false;
  std::array<char16_t, 256> table{};  // the character of each byte, for a single-byte code page
};

namespace {

class ConverterDecoder : public Codepage::BlockDecoder {
 public:
  explicit ConverterDecoder(const std::string& name) : conv_(Open(name)), name_(name) {}
  void Decode(std::string_view block, bool last, u16& buffer, size_t& end) override {
    const char* in = block.data();
    const char* inEnd = in + block.size();
    if (buffer.size() < end + block.size() + 16) buffer.resize(end + block.size() + 16);
    for (;;) {
      UChar* o = buffer.data() + end;
      UErrorCode err = U_ZERO_ERROR;
      ucnv_toUnicode(conv_.get(), &o, buffer.data() + buffer.size(), &in, inEnd, nullptr, last, &err);
      end = static_cast<size_t>(o - buffer.data());
      if (err == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(buffer.size() * 2 + 16);
        continue;
      }
      if (U_FAILURE(err)) throw CodepageError(name_);
      break;
    }
  }

 private:
  Converter conv_;
  std::string name_;
};

}  // namespace

namespace {

std::string EncodeWith(const std::string& icuName, const std::string& name, u16v text) {
  Converter c = Open(icuName);
  // Room for the largest characters and then some: a converter may also write a byte-order mark or shift bytes.
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(c.get())) + 16, '\0');
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(c.get());
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(std::max(out.size() * 2, static_cast<size_t>(n) + 16));
      continue;
    }
    if (U_FAILURE(err)) throw CodepageError(name);
    out.resize(static_cast<size_t>(n));
    return out;
  }
}

}  // namespace

Codepage Codepage::Named(std::string_view name) {
  auto backend = std::make_shared<Backend>();
  backend->icuName = std::string(name);
  Converter c = Open(backend->icuName);
  const UConverterType type = ucnv_getType(c.get());
  if (ucnv_getMaxCharSize(c.get()) == 1 && ucnv_getMinCharSize(c.get()) == 1 &&
      (type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII)) {
    backend->singleByte = true;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UChar ch[2] = {0, 0};
      UErrorCode err = U_ZERO_ERROR;
      ucnv_reset(c.get());
      const int32_t n = ucnv_toUChars(c.get(), ch, 2, &byte, 1, &err);
      backend->table[static_cast<size_t>(b)] = U_SUCCESS(err) && n == 1 ? ch[0] : u'\uFFFD';
    }
  }
  Codepage codepage(std::string(name), backend);
  u16 ascii;
  std::string bytes;
  for (int c = 1; c < 128; ++c) {
    ascii.push_back(static_cast<char16_t>(c));
    bytes.push_back(static_cast<char>(c));
  }
  try {
    backend->keepsAscii = EncodeWith(backend->icuName, codepage.name(), ascii) == bytes && codepage.Decode(bytes) == ascii;
  } catch (const CodepageError&) {
    backend->keepsAscii = false;
  }
  return codepage;
}

Codepage Codepage::SystemDefault() {
  static const Codepage windows1252 = Named("windows-1252");
  return windows1252;
}

u16 Codepage::Decode(std::string_view bytes) const {
  u16 out;
  size_t end = 0;
  NewBlockDecoder()->Decode(bytes, true, out, end);
  out.resize(end);
  return out;
}

std::unique_ptr<Codepage::BlockDecoder> Codepage::NewBlockDecoder() const {
  if (backend_->singleByte) return std::make_unique<TableDecoder>(backend_->table);
  return std::make_unique<ConverterDecoder>(backend_->icuName);
}


std::string Codepage::Encode(u16v text) const {
  std::string out;
  AppendEncoded(text, out);
  return out;
}

bool Codepage::EncodesEachCharacterAlone() const { return backend_->singleByte && backend_->keepsAscii; }

void Codepage::AppendEncoded(u16v text, std::string& out) const {
  if (!EncodesEachCharacterAlone()) {
    out += EncodeWith(backend_->icuName, name_, text);
    return;
  }
  // A single-byte code page that keeps ASCII encodes each character on its own: ASCII is copied, the rest
  // goes through the converter a run at a time.
  size_t written = out.size();
  out.resize(written + text.size());  // one byte a character at most
  for (size_t i = 0; i < text.size();) {
#if defined(__SSE2__)
    // ASCII sixteen characters at a time: narrowed to bytes when no character of them is above U+007F.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (i + 16 <= text.size()) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 8));
      const __m128i above = _mm_and_si128(_mm_or_si128(a, b), high);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + written), _mm_packus_epi16(a, b));
      written += 16;
      i += 16;
    }
    if (i >= text.size()) break;
#endif
    if (text[i] < 0x80) {
      out[written++] = static_cast<char>(text[i++]);
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] >= 0x80) ++j;
    const std::string run = EncodeWith(backend_->icuName, name_, text.substr(i, j - i));
    out.replace(written, run.size(), run);
    written += run.size();
    i = j;
  }
  out.resize(written);
}

bool Codepage::KeepsAscii() const { return backend_->keepsAscii; }

}  // namespace vxt
