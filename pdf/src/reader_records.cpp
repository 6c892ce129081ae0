/*
 * Turns records into bytes and back for the pipe between the reader process and its caller. Encode
 * frames a record as a kind byte, a four-byte payload length and the payload; RecordReader::Next
 * takes such frames off the front of its pending bytes. Payload and Decode must agree on each
 * record's layout, and kKinds on the letters Decode switches on.
 */
#include "pdf/reader_records.h"

#include <cstring>

namespace vxt::reader {

namespace {

/// The kind byte of each record, in the order of Record's alternatives.
constexpr char kKinds[] = {'H', 'M', 'R', 'O', 'S', 'T', 'F'};
// Checks only the number of kinds; their order must be kept by hand, since Encode indexes by
// alternative.
static_assert(sizeof kKinds == std::variant_size_v<Record>);

// Lowest byte first on every machine: a 32-bit 258 becomes 02 01 00 00.
template <class Number>
void Put(std::string& bytes, Number value) {
  for (size_t i = 0; i < sizeof(Number); ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller makes sure that enough bytes follow at.
template <class Number>
Number Get(std::string_view bytes, size_t at) {
  Number value = 0;
  for (size_t i = 0; i < sizeof(Number); ++i)
    value |= static_cast<Number>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

/// The payload of each record.
struct Payload {
  std::string bytes;
  void operator()(const Hello& r) { Put(bytes, r.version); }
  void operator()(const NoModule& r) { bytes = r.why; }
  void operator()(const Ready&) {}
  void operator()(const Opened& r) { Put(bytes, r.pages); }
  void operator()(const PageStarted& r) { Put(bytes, r.page); }
  void operator()(const PageText& r) {
    Put(bytes, r.page);
    bytes += r.text;
  }
  void operator()(const Finished& r) {
    Put(bytes, r.status);
    Put(bytes, r.errors);
    bytes += r.firstError;
  }
};

/// The record of a kind and its payload; nothing when the payload does not fit the kind.
std::optional<Record> Decode(char kind, std::string_view p) {
  switch (kind) {
    case 'H':
      if (p.size() == 4) return Hello{Get<std::uint32_t>(p, 0)};
      break;
    case 'M':
      return NoModule{std::string(p)};
    case 'R':
      if (p.empty()) return Ready{};
      break;
    case 'O':
      if (p.size() == 4) return Opened{Get<std::uint32_t>(p, 0)};
      break;
    case 'S':
      if (p.size() == 4) return PageStarted{Get<std::uint32_t>(p, 0)};
      break;
    case 'T':
      if (p.size() >= 4) return PageText{Get<std::uint32_t>(p, 0), std::string(p.substr(4))};
      break;
    case 'F':
      // Status fills bytes 0 to 3, the error count 4 to 11; the words after them may be empty.
      if (p.size() >= 12) return Finished{Get<std::uint32_t>(p, 0), Get<std::uint64_t>(p, 4), std::string(p.substr(12))};
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::string Encode(const Record& record) {
  Payload payload;
  std::visit(payload, record);
  // PageText for page 2 with "Hi" gives T, length 6, then 02 00 00 00 and the two letters: 11
  // bytes.
  std::string bytes(1, kKinds[record.index()]);
  Put(bytes, static_cast<std::uint32_t>(payload.bytes.size()));
  return bytes + payload.bytes;
}

std::optional<Record> RecordReader::Next() {
  constexpr size_t kHead = 5;
  if (broken_ || pending_.size() < kHead) return std::nullopt;
  const std::uint32_t length = Get<std::uint32_t>(pending_, 1);
  // Tested before waiting for the payload, so an absurd length ends the reading instead of piling
  // up bytes.
  if (length > kMaxRecordLength) {
    broken_ = true;
    return std::nullopt;
  }
  if (pending_.size() - kHead < length) return std::nullopt;
  std::optional<Record> record = Decode(pending_[0], std::string_view(pending_).substr(kHead, length));
  // Decode has copied its text out of pending_, so the frame can go.
  if (!record) broken_ = true;
  else pending_.erase(0, kHead + length);
  return record;
}

}  // namespace vxt::reader
