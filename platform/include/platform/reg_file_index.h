// The keys and values of a settings file for lookups: what reading settings needs of the file, read once with
// views into its text, without the lines that the document keeps to write the file back.
#pragma once

#include "platform/reg_file_format.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxt::regfile {

/// The keys below HKEY_CURRENT_USER of one settings file and their values.
class Index {
 public:
  /// An index without keys, as of a missing file.
  Index() = default;
  Index(Index&&) = default;
  Index& operator=(Index&&) = default;
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  /// Parses a file's text as ReadDocument does: the same errors at the same lines.
  static Index Read(DecodedText text, const std::string& file);

  /// True when the key (normalised, NormaliseKey) or a key below it is in the file.
  bool HasKey(u16v key) const;
  /// The value that counts (the last of that name in the sections of the key, normalised), or nothing.
  std::optional<Entry> Find(u16v key, u16v name) const;

 private:
  struct Builder;
  struct Key {
    u16v path;                 // normalised
    std::uint32_t hash = 0;    // of the path in small letters, when it is ASCII
    bool ascii = false;
    std::uint32_t firstValue = 0, values = 0;  // in values_
  };
  struct Value {
    u16v name;
    u16v raw;  // the value's lines in the text
    int line = 0;
  };

  std::shared_ptr<const char16_t[]> text_;
  std::deque<u16> own_;  // keys and names that differ from their text (written with escapes or doubled "\")
  std::vector<Key> keys_;  // in file order
  std::vector<Value> values_;
};

}  // namespace vxt::regfile
