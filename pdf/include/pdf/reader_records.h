// What the PDF reader program tells the program that started it, through its standard output: a record for each
// step, each one byte of kind, four bytes of length (little-endian) and that many bytes, and their reading back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vxt::reader {

/// The version of the records; the reader says it first, and a program takes only its own.
inline constexpr std::uint32_t kRecordsVersion = 2;

/// The reader's first record: the version of its records.
struct Hello {
  std::uint32_t version = 0;
  bool operator==(const Hello&) const = default;
};
/// The reader found no module that it could use; why, for each place it looked.
struct NoModule {
  std::string why;
  bool operator==(const NoModule&) const = default;
};
/// The reader has its module and can read (the answer to a check).
struct Ready {
  bool operator==(const Ready&) const = default;
};
/// The PDF is open: how many pages it has.
struct Opened {
  std::uint32_t pages = 0;
  bool operator==(const Opened&) const = default;
};
/// A page (from 0) is about to be read.
struct PageStarted {
  std::uint32_t page = 0;
  bool operator==(const PageStarted&) const = default;
};
/// A page's text, UTF-8.
struct PageText {
  std::uint32_t page = 0;
  std::string text;
  bool operator==(const PageText&) const = default;
};
/// The reading has ended: the module's status, the errors the PDF library reported and the first one's words.
struct Finished {
  std::uint32_t status = 0;
  std::uint64_t errors = 0;
  std::string firstError;
  bool operator==(const Finished&) const = default;
};

/// One record.
using Record = std::variant<Hello, NoModule, Ready, Opened, PageStarted, PageText, Finished>;

/// The bytes of a record.
std::string Encode(const Record& record);

/// A record's length field above this is no record of a reader's (a page's text is far below it).
inline constexpr std::uint32_t kMaxRecordLength = std::uint32_t{256} << 20;

/// Reads the records of the bytes that come in, as they come.
class RecordReader {
 public:
  /// Takes more bytes.
  void Add(std::string_view bytes) { pending_.append(bytes); }
  /// The next complete record, or nothing until more bytes come; a record of an unknown kind, a wrong length
  /// or over kMaxRecordLength makes Broken true, and nothing more is read.
  std::optional<Record> Next();
  /// True when the bytes are no records of a reader's.
  bool Broken() const { return broken_; }
  /// True when bytes of a record not yet complete are held.
  bool Partial() const { return !pending_.empty(); }

 private:
  std::string pending_;
  bool broken_ = false;
};

}  // namespace vxt::reader
