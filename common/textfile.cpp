#include "common/textfile.h"

#include "common/errors.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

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

bool IsUtf8WithHighBytes(std::string_view b) {
  bool high = false;
  size_t i = 0, n = b.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) { ++i; continue; }
    high = true;
    int len;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + static_cast<size_t>(len) > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(b[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += static_cast<size_t>(len);
  }
  return high;
}

}  // namespace

std::filesystem::path ToPath(u16v s) { return std::filesystem::path(ToUtf8(s)); }
u16 FromPath(const std::filesystem::path& p) { return FromUtf8(p.string()); }

std::string ReadBytes(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(path.string(), "cannot open", Reason());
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

TextReader::TextReader(const std::filesystem::path& path, const std::string& codepage)
    : text_(DecodeText(ReadBytes(path), codepage)) {}

TextReader TextReader::Detecting(const std::filesystem::path& path, const std::string& codepage) {
  std::string bytes = ReadBytes(path);
  TextReader r;
  std::string_view view(bytes);
  const bool bom = view.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) view.remove_prefix(3);
  if (bom || IsUtf8WithHighBytes(view)) {
    r.text_ = DecodeText(view, "UTF-8");
    r.encoding_ = Encoding::Utf8;
  } else {
    r.text_ = DecodeText(view, codepage);
  }
  return r;
}

bool TextReader::ReadLine(u16& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find(u'\n', pos_);
  if (end == u16::npos) end = text_.size();
  line.clear();
  line.reserve(end - pos_);
  for (size_t i = pos_; i < end; ++i)
    if (text_[i] != u'\r') line.push_back(text_[i]);
  pos_ = end + 1;
  ++lineNo_;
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

void WriteLinesAtomically(const std::filesystem::path& path, const std::vector<u16>& lines,
                          const std::string& codepage) {
  static std::atomic<unsigned> counter{0};
  const std::string bytes = Joined(lines, codepage);
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = dir / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                 std::to_string(counter++) + ".tmp");
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileError(path.string(), "cannot create", Reason());
  try {
    WriteAll(fd, bytes, path.string());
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
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = Reason();
    ::unlink(tmp.c_str());
    throw FileError(path.string(), "cannot replace", why);
  }
}

}  // namespace vxt
