// A settings file's bytes decoded whole, as the tests and the fuzz target compare them with what is read block
// by block.
#pragma once

#include "platform/reg_file_format.h"

#include <string>
#include <string_view>

namespace vxt::test {

/// The text of a settings file's bytes fed at once; the encoding found goes to form. Throws SettingsError as
/// TextDecoder::Finish does.
inline u16 DecodeBytes(std::string_view bytes, const std::string& file, regfile::FileForm& form) {
  regfile::TextDecoder decoder(bytes.size());
  decoder.Feed(bytes);
  const regfile::DecodedText text = decoder.Finish(file);
  form.encoding = text.encoding;
  return u16(text.text.get(), text.length);
}

}  // namespace vxt::test
