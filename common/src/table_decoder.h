// The decoding of a single-byte code page through a table of its 256 characters, shared by the code page backends.
#pragma once

#include "common/codepage.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

/// Decodes each byte through the table.
class TableDecoder : public Codepage::BlockDecoder {
 public:
  explicit TableDecoder(const std::array<char16_t, 256>& table) : table_(table) {
    for (char16_t c = 0; c < 0x80; ++c) asciiKept_ = asciiKept_ && table_[c] == c;
  }
  void Decode(std::string_view block, bool, u16& buffer, size_t& end) override {
    if (buffer.size() < end + block.size()) buffer.resize(end + block.size());
    char16_t* o = buffer.data() + end;
    size_t i = 0;
#if defined(__SSE2__)
    // Bytes below 0x80 that the table keeps as they are: widened sixteen at a time.
    if (asciiKept_) {
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= block.size(); i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + i));
        if (_mm_movemask_epi8(w) != 0) {  // a byte above 0x7F among them
          for (size_t k = i; k < i + 16; ++k) *o++ = table_[static_cast<unsigned char>(block[k])];
          continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(w, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(w, zero));
        o += 16;
      }
    }
#endif
    for (; i < block.size(); ++i) *o++ = table_[static_cast<unsigned char>(block[i])];
    end += block.size();
  }

 private:
  std::array<char16_t, 256> table_;  // a copy: a reader may outlive the code page it was made with
  bool asciiKept_ = true;            // the table maps every byte below 0x80 to the same code
};

}  // namespace vxt
