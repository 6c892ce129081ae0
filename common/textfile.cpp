#include "common/textfile.h"

#include "common/errors.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxt {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const std::string& codepage) {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(codepage.c_str(), &err));
  if (U_FAILURE(err) || !c) throw CodepageError(codepage);
  // A character the code page lacks is written as "?".
  err = U_ZERO_ERROR;
  ucnv_setSubstChars(c.get(), "?", 1, &err);
  return c;
}

std::string Reason() { return std::strerror(errno); }

/// Checks bytes, fed block by block, for valid UTF-8 that holds at least one byte above 127.
class Utf8Check {
 public:
  /// Feeds the next block; false as soon as the bytes are no valid UTF-8.
  bool Feed(std::string_view block) {
    if (!carry_.empty()) {  // a sequence cut by the previous block's end
      const size_t take = std::min(block.size(), size_t{4} - carry_.size());
      carry_.append(block.substr(0, take));
      const size_t used = Sequence(carry_, 0);
      if (used == kBad) return false;
      if (used == kShort) {
        if (take == block.size()) return true;  // still cut: wait for more
        return false;
      }
      block.remove_prefix(used - (carry_.size() - take));
      carry_.clear();
    }
    size_t i = 0;
    const size_t n = block.size();
    while (i < n) {
      // Plain ASCII eight bytes at a time.
      while (i + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, block.data() + i, 8);
        if (w & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i >= n) break;
      if (static_cast<unsigned char>(block[i]) < 0x80) {
        ++i;
        continue;
      }
      const size_t used = Sequence(block, i);
      if (used == kBad) return false;
      if (used == kShort) {
        carry_.assign(block.substr(i));
        return true;
      }
      i += used;
    }
    return true;
  }
  /// The verdict once every block was fed.
  bool Utf8WithHighBytes() const { return high_ && carry_.empty(); }

 private:
  static constexpr size_t kBad = 0, kShort = static_cast<size_t>(-1);

  /// Length of the valid sequence at i (a lead byte above 127), kBad, or kShort when b ends inside it.
  size_t Sequence(std::string_view b, size_t i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) return 1;
    high_ = true;
    size_t len;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return kBad;
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= b.size()) return kShort;
      const unsigned char d = static_cast<unsigned char>(b[i + k]);
      if ((d & 0xC0) != 0x80) return kBad;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return kBad;
    return len;
  }

  bool high_ = false;
  std::string carry_;
};

/// Bytes read from the file per block.
constexpr size_t kBlock = size_t{1} << 18;

/// Position of the first line feed in s from pos on, npos when none; counts the carriage returns passed
/// on the way into crs. Eight characters at a time where the processor has SSE2, else four.
size_t FindLineFeed(const u16& s, size_t pos, size_t& crs) {
  const char16_t* p = s.data();
  const size_t n = s.size();
  for (;;) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(0x0A), cr = _mm_set1_epi16(0x0D);
    while (pos + 8 <= n) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
      if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(w, lf), _mm_cmpeq_epi16(w, cr)))) break;
      pos += 8;
    }
    const size_t stop = std::min(n, pos + 8);
#else
    constexpr std::uint64_t kLf = 0x000A000A000A000Aull, kCr = 0x000D000D000D000Dull;
    constexpr std::uint64_t kLow = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
    while (pos + 4 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + pos, 8);
      const std::uint64_t lf = w ^ kLf, cr = w ^ kCr;  // a line feed (carriage return) becomes a zero lane
      if (((lf - kLow) & ~lf & kHigh) | ((cr - kLow) & ~cr & kHigh)) break;
      pos += 4;
    }
    const size_t stop = std::min(n, pos + 4);
#endif
    for (; pos < stop; ++pos) {
      if (p[pos] == u'\n') return pos;
      if (p[pos] == u'\r') ++crs;
    }
    if (pos >= n) return u16::npos;
  }
}

}  // namespace

std::filesystem::path ToPath(u16v s) { return std::filesystem::path(ToUtf8(s)); }
u16 FromPath(const std::filesystem::path& p) { return FromUtf8(p.string()); }

namespace {

// Opens a file for reading. Only a regular file is taken: a device such as /dev/zero would never end,
// and a pipe cannot be read twice, as the datasheet's encoding check needs.
int OpenForReading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(path, "cannot open", Reason());
  struct stat st {};
  const char* refusal = nullptr;
  if (::fstat(fd, &st) != 0) refusal = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) refusal = "it is a folder";
  else if (!S_ISREG(st.st_mode)) refusal = "it is not a regular file";
  if (refusal) {
    std::string why = refusal;
    ::close(fd);
    throw FileError(path, "cannot read", why);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string ReadBytes(const std::filesystem::path& path) {
  int fd = OpenForReading(path.string());
  std::string bytes;
  char buf[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::string why = Reason();
      ::close(fd);
      throw FileError(path.string(), "cannot read", why);
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

u16 DecodeText(std::string_view bytes, const std::string& codepage) {
  Converter c = OpenConverter(codepage);
  u16 out(bytes.size() * 2 + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &err);
  if (U_FAILURE(err)) throw CodepageError(codepage);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string EncodeText(u16v text, const std::string& codepage) {
  Converter c = OpenConverter(codepage);
  std::string out(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(c.get())) + 1, '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) throw CodepageError(codepage);
  out.resize(static_cast<size_t>(n));
  return out;
}

/// The bytes of a file still to decode: held whole in memory, or read from the open file block by block.
struct TextReader::Source {
  Converter conv;
  std::string codepage;
  std::string path;
  int fd = -1;              // reading from the file when open
  std::string bytes;        // the whole file, or the last block read
  size_t bytesPos = 0;      // next byte of bytes to decode
  bool done = false;        // every byte decoded and the converter flushed

  ~Source() {
    if (fd >= 0) ::close(fd);
  }

  /// The next block of bytes; empty at the end of the file.
  std::string_view NextBlock() {
    if (fd < 0) {
      const std::string_view block = std::string_view(bytes).substr(bytesPos, kBlock);
      bytesPos += block.size();
      return block;
    }
    bytes.resize(kBlock);
    for (;;) {
      const ssize_t got = ::read(fd, bytes.data(), bytes.size());
      if (got >= 0) {
        bytes.resize(static_cast<size_t>(got));
        return bytes;
      }
      if (errno != EINTR) throw FileError(path, "cannot read", Reason());
    }
  }
};

TextReader::TextReader() = default;
TextReader::TextReader(TextReader&&) noexcept = default;
TextReader& TextReader::operator=(TextReader&&) noexcept = default;
TextReader::~TextReader() = default;

TextReader::TextReader(const std::filesystem::path& path, const std::string& codepage)
    : src_(std::make_unique<Source>()) {
  src_->path = path.string();
  src_->bytes = ReadBytes(path);
  src_->conv = OpenConverter(codepage);
  src_->codepage = codepage;
  Refill();
}

TextReader TextReader::Detecting(const std::filesystem::path& path, const std::string& codepage) {
  TextReader r;
  r.src_ = std::make_unique<Source>();
  Source& src = *r.src_;
  src.path = path.string();
  src.fd = OpenForReading(src.path);

  // One pass over the file decides the decoding: a byte-order mark, or valid UTF-8 with a byte above 127.
  std::string_view block = src.NextBlock();
  const bool bom = block.substr(0, 3) == "\xEF\xBB\xBF";
  bool utf8 = bom;
  if (!bom) {
    Utf8Check check;
    bool valid = true;
    for (; valid && !block.empty(); block = src.NextBlock()) valid = check.Feed(block);
    utf8 = valid && check.Utf8WithHighBytes();
  }
  if (::lseek(src.fd, bom ? 3 : 0, SEEK_SET) < 0) throw FileError(src.path, "cannot read", Reason());
  src.codepage = utf8 ? "UTF-8" : codepage;
  src.conv = OpenConverter(src.codepage);
  r.encoding_ = utf8 ? Encoding::Utf8 : Encoding::Ansi;
  r.Refill();
  return r;
}

bool TextReader::Refill() {
  if (!src_ || src_->done) return false;
  text_.erase(0, pos_);
  pos_ = 0;
  for (;;) {
    const std::string_view block = src_->NextBlock();
    const bool flush = block.empty();
    const char* in = block.data();
    const char* inEnd = in + block.size();
    const size_t kept = text_.size();
    text_.resize(kept + block.size() + 16);
    UChar* out = text_.data() + kept;
    for (;;) {
      UErrorCode err = U_ZERO_ERROR;
      ucnv_toUnicode(src_->conv.get(), &out, text_.data() + text_.size(), &in, inEnd, nullptr, flush, &err);
      if (err == U_BUFFER_OVERFLOW_ERROR) {
        const size_t used = static_cast<size_t>(out - text_.data());
        text_.resize(text_.size() * 2 + 16);
        out = text_.data() + used;
        continue;
      }
      if (U_FAILURE(err)) throw CodepageError(src_->codepage);
      break;
    }
    text_.resize(static_cast<size_t>(out - text_.data()));
    if (flush) {
      src_->done = true;
      if (src_->fd >= 0) {
        ::close(src_->fd);
        src_->fd = -1;
      }
      std::string().swap(src_->bytes);
      return text_.size() > kept;
    }
    if (text_.size() > kept) return true;
  }
}

bool TextReader::ReadLine(u16& line) {
  size_t searched = pos_, crs = 0, end;
  while ((end = FindLineFeed(text_, searched, crs)) == u16::npos) {
    const size_t unread = text_.size() - pos_;
    if (!Refill()) break;
    searched = unread;  // the unread text now starts the buffer and has been searched already
  }
  if (pos_ >= text_.size()) return false;
  if (end == u16::npos) end = text_.size();
  size_t stop = end;
  if (crs > 0 && stop > pos_ && text_[stop - 1] == u'\r') {  // the CR of a CR LF line end
    --stop;
    --crs;
  }
  line.assign(text_, pos_, stop - pos_);
  if (crs > 0) line.erase(std::remove(line.begin(), line.end(), u'\r'), line.end());
  pos_ = end + 1;
  ++lineNo_;
  if (pos_ >= text_.size()) Refill();  // so that AtEnd() knows whether more lines follow
  return true;
}

std::vector<u16> ReadLines(const std::filesystem::path& path, const std::string& codepage) {
  TextReader r(path, codepage);
  std::vector<u16> lines;
  u16 line;
  while (r.ReadLine(line)) lines.push_back(line);
  return lines;
}

namespace {

std::string Joined(const std::vector<u16>& lines, const std::string& codepage) {
  u16 all;
  size_t total = 0;
  for (const u16& l : lines) total += l.size() + 2;
  all.reserve(total);
  for (const u16& l : lines) {
    all += l;
    all += u"\r\n";
  }
  return EncodeText(all, codepage);
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, "cannot write", Reason());
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void WriteLines(const std::filesystem::path& path, const std::vector<u16>& lines, const std::string& codepage) {
  const std::string bytes = Joined(lines, codepage);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError(path.string(), "cannot create", Reason());
  try {
    WriteAll(fd, bytes, path.string());
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw FileError(path.string(), "cannot write", Reason());
}

void WriteBytesAtomically(const std::filesystem::path& path, const std::string& bytes, unsigned newFileMode) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path target = path;
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    std::filesystem::path real = std::filesystem::canonical(path, ec);  // keep the link, replace the file it names
    if (!ec) target = real;
  }
  // A replaced file keeps its permissions; a new one gets newFileMode less the process's umask.
  struct stat st {};
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                 std::to_string(counter++) + ".tmp");
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(newFileMode));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileError(path.string(), "cannot create", Reason());
  try {
    WriteAll(fd, bytes, path.string());
    if (replacing && ::fchmod(fd, st.st_mode & 07777) != 0) throw FileError(path.string(), "cannot write", Reason());
    if (::fsync(fd) != 0) throw FileError(path.string(), "cannot write", Reason());
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    std::string why = Reason();
    ::unlink(tmp.c_str());
    throw FileError(path.string(), "cannot write", why);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::string why = Reason();
    ::unlink(tmp.c_str());
    throw FileError(path.string(), "cannot replace", why);
  }
}

void WriteLinesAtomically(const std::filesystem::path& path, const std::vector<u16>& lines,
                          const std::string& codepage) {
  WriteBytesAtomically(path, Joined(lines, codepage));
}

}  // namespace vxt
