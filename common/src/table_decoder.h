// The decoding of a single-byte code page through a table of its 256 characters, shared by the code page backends.
#pragma once

#include "common/codepage.h"

#include <array>

namespace vxt {

/// Decodes each byte through the table.
class TableDecoder : public Codepage::BlockDecoder {
 public:
  explicit TableDecoder(const std::array<char16_t, 256>& table) : table_(table) {}
  void Decode(std::string_view block, bool, u16& buffer, size_t& end) override {
    if (buffer.size() < end + block.size()) buffer.resize(end + block.size());
    char16_t* o = buffer.data() + end;
    for (unsigned char c : block) *o++ = table_[c];
    end += block.size();
  }

 private:
  std::array<char16_t, 256> table_;  // a copy: a reader may outlive the code page it was made with
};

}  // namespace vxt
