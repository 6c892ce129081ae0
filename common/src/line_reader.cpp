#include "common/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {

namespace {

/// UTF-8 decoding, block by block; the text is valid UTF-8 (DetectTextFormat said so), anything else becomes U+FFFD.
class Utf8Decoder : public Codepage::BlockDecoder {
 public:
  void Decode(std::string_view block, bool last, u16& buffer, size_t& end) override {
    std::string joined;
    if (!carry_.empty()) {
      joined = carry_ + std::string(block);
      carry_.clear();
      block = joined;
    }
    size_t whole = block.size();
    if (!last) whole = CompleteEnd(block);
    carry_.assign(block.substr(whole));
    block = block.substr(0, whole);

    if (buffer.size() < end + block.size()) buffer.resize(end + block.size());
    end += Utf8ToUtf16(block, buffer.data() + end);
  }

 private:
  /// The end of the last whole sequence of block: a sequence cut at the end waits for the next block.
  static size_t CompleteEnd(std::string_view block) {
    size_t k = block.size();
    for (size_t back = 0; back < 3 && k > 0; ++back) {
      const unsigned char c = static_cast<unsigned char>(block[k - 1]);
      if ((c & 0xC0) != 0x80) {
        if (c < 0x80) return block.size();
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return back + 1 < len ? k - 1 : block.size();
      }
      --k;
    }
    return block.size();
  }

  std::string carry_;
};

/// UTF-16 decoding, block by block, in the byte order given; a byte cut off at the end of a block waits for the
/// next one, and an odd byte at the very end becomes U+FFFD.
class Utf16Decoder : public Codepage::BlockDecoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

  void Decode(std::string_view block, bool last, u16& buffer, size_t& end) override {
    const size_t most = end + (block.size() + 1) / 2 + 1;
    if (buffer.size() < most) buffer.resize(most);
    char16_t* o = buffer.data() + end;
    size_t i = 0;
    if (carried_ && !block.empty()) {
      *o++ = Unit(*carried_, block[0]);
      carried_.reset();
      i = 1;
    }
    for (; i + 1 < block.size(); i += 2) *o++ = Unit(block[i], block[i + 1]);
    if (i < block.size()) carried_ = block[i];
    if (last && carried_) {
      *o++ = u'\uFFFD';
      carried_.reset();
    }
    end = static_cast<size_t>(o - buffer.data());
  }

 private:
  char16_t Unit(char first, char second) const {
    const auto a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    return static_cast<char16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
  }

  bool bigEndian_;
  std::optional<char> carried_;
};

/// Position of the first line feed in p[pos, n), npos when none; counts the carriage returns passed on the way
/// into crs.
size_t FindLineFeed(const char16_t* p, size_t n, size_t pos, size_t& crs) {
#if defined(__SSE2__)
  // Sixteen characters at a time, one mask bit a character.
  const __m128i lf = _mm_set1_epi16(0x0A), cr = _mm_set1_epi16(0x0D);
  for (; pos + 16 <= n; pos += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos + 8));
    const unsigned lfMask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(b, lf))));
    unsigned before =  // the carriage returns before the line feed
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, cr), _mm_cmpeq_epi16(b, cr))));
    if (lfMask != 0) before &= (1u << std::countr_zero(lfMask)) - 1;
    for (; before != 0; before &= before - 1) ++crs;
    if (lfMask != 0) return pos + static_cast<size_t>(std::countr_zero(lfMask));
  }
#endif
  for (; pos < n; ++pos) {
    if (p[pos] == u'\n') return pos;
    if (p[pos] == u'\r') ++crs;
  }
  return u16::npos;
}

}  // namespace

std::string_view MemoryBytes::NextBlock() {
  if (handedOut_) return {};
  handedOut_ = true;
  return bytes_;
}

TextFormat DetectTextFormat(ByteSource& source) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF", kUtf16LeMark = "\xFF\xFE", kUtf16BeMark = "\xFE\xFF";
  TextFormat format;
  Utf8Validator check;
  std::string head;  // the first bytes, gathered across blocks until a byte-order mark can be told
  bool headDone = false, marked = false, lineFeed = false, carriageReturn = false;
  // Sets format from a byte-order mark at the start of head; false when there is none.
  const auto takeMark = [&] {
    if (head.starts_with(kUtf8Mark)) format.encoding = TextEncoding::Utf8, format.skip = kUtf8Mark.size();
    else if (head.starts_with(kUtf16LeMark)) format.encoding = TextEncoding::Utf16Le, format.skip = 2;
    else if (head.starts_with(kUtf16BeMark)) format.encoding = TextEncoding::Utf16Be, format.skip = 2;
    else return false;
    return true;
  };
  for (std::string_view block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
    if (!lineFeed) {
      lineFeed = std::memchr(block.data(), '\n', block.size()) != nullptr;
      carriageReturn = carriageReturn || std::memchr(block.data(), '\r', block.size()) != nullptr;
    }
    if (!marked && check.Valid()) {
      std::string_view rest = block;
      if (!headDone) {
        const size_t take = std::min(rest.size(), kUtf8Mark.size() - head.size());
        head.append(rest.substr(0, take));
        rest.remove_prefix(take);
        if (head.size() == kUtf8Mark.size()) {
          headDone = true;
          marked = takeMark();
          if (!marked) check.Feed(head);
        }
      }
      if (!marked && headDone) check.Feed(rest);
    }
    if (lineFeed && (marked || !check.Valid())) break;  // the rest of the bytes would change nothing
  }
  source.Rewind();
  if (!headDone) {  // a text shorter than the UTF-8 byte-order mark
    marked = takeMark();
    if (!marked) check.Feed(head);
  }
  if (!marked) {
    if (check.Finish()) {
      if (check.SawHighByte()) format.encoding = TextEncoding::Utf8;
    } else if (check.SawHighByte()) {
      format.notUtf8At = check.InvalidOffset();
    }
  }
  format.carriageReturnLines = carriageReturn && !lineFeed;
  return format;
}

LineReader::LineReader(std::unique_ptr<ByteSource> source, TextFormat format, const Codepage& codepage)
    : source_(std::move(source)), skip_(format.skip), lineEnd_(format.carriageReturnLines ? u'\r' : u'\n'),
      notUtf8At_(format.notUtf8At) {
  switch (format.encoding) {
    case TextEncoding::Utf8: decoder_ = std::make_unique<Utf8Decoder>(); break;
    case TextEncoding::Utf16Le: decoder_ = std::make_unique<Utf16Decoder>(false); break;
    case TextEncoding::Utf16Be: decoder_ = std::make_unique<Utf16Decoder>(true); break;
    case TextEncoding::Codepage: decoder_ = codepage.NewBlockDecoder(); break;
  }
}

LineReader::~LineReader() = default;
LineReader::LineReader(LineReader&&) noexcept = default;
LineReader& LineReader::operator=(LineReader&&) noexcept = default;

bool LineReader::Refill() {
  if (done_) return false;
  // The unread text moves to the front; the buffer keeps its size, so that it is not cleared again.
  std::copy(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.begin() + static_cast<std::ptrdiff_t>(end_),
            text_.begin());
  end_ -= pos_;
  pos_ = 0;
  nextMarkerKnown_ = false;  // the text moved, and more of it comes
  for (;;) {
    std::string_view block = source_->NextBlock();
    if (skip_ > 0) {
      const size_t n = std::min(skip_, block.size());
      block.remove_prefix(n);
      skip_ -= n;
      if (block.empty() && n > 0) continue;
    }
    const size_t kept = end_;
    const bool last = block.empty();
    decoder_->Decode(block, last, text_, end_);
    if (last) {
      done_ = true;
      return end_ > kept;
    }
    if (end_ > kept) return true;
  }
}

bool LineReader::Next(u16v& line) {
  size_t searched = pos_, crs = 0, end;
  const auto findEnd = [&] {
    if (lineEnd_ == u'\n') return FindLineFeed(text_.data(), end_, searched, crs);
    return u16v(text_.data(), end_).find(lineEnd_, searched);  // a text without line feeds, so without CR LF
  };
  while ((end = findEnd()) == u16::npos) {
    const size_t unread = end_ - pos_;
    if (unread > kMaxLineLength + 1) throw LineTooLongError(lineNumber_ + 1);  // + 1: the CR of a CR LF
    if (!Refill()) break;
    searched = unread;  // the unread text now starts the buffer and has been searched already
  }
  if (pos_ >= end_) return false;
  if (end == u16::npos) end = end_;
  u16v whole = u16v(text_).substr(pos_, end - pos_);
  if (crs > 0 && whole.back() == u'\r') {  // the CR of a CR LF line end
    whole.remove_suffix(1);
    --crs;
  }
  if (whole.size() > kMaxLineLength) throw LineTooLongError(lineNumber_ + 1);
  ++lineNumber_;
  const size_t start = pos_;
  pos_ = end < end_ ? end + 1 : end_;  // past the line end, when the line has one
  if (crs == 0) {
    line = whole;
    if (!marker_.empty()) {
      // The marker holds no line end: where it next stands in the decoded text, looked for once and again only
      // when the lines have passed it, tells whether it stands in this line.
      if (!nextMarkerKnown_ || nextMarker_ < start) {
        nextMarker_ = FindText(u16v(text_.data(), end_), marker_, start);
        nextMarkerKnown_ = true;
      }
      markerAt_ = nextMarker_ != u16v::npos && nextMarker_ < start + whole.size() ? nextMarker_ - start : u16v::npos;
    }
    return true;
  }
  line_.assign(whole);
  std::erase(line_, u'\r');
  line = line_;
  if (!marker_.empty()) markerAt_ = FindText(line, marker_);  // a line without its carriage returns
  return true;
}

void LineReader::SetMarker(u16v marker) {
  marker_.assign(marker);
  markerAt_ = u16v::npos;
  nextMarkerKnown_ = false;
}

}  // namespace vxt
