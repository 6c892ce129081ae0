#include "platform/files.h"

#include "common/errors.h"
#include "common/text_helpers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err = errno) { return std::strerror(err); }

/// Opens a file for reading; only a regular file is taken.
int OpenForReading(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(path.string(), "cannot open", Reason());
  struct stat st {};
  std::string refusal;
  if (::fstat(fd, &st) != 0) refusal = Reason();
  else if (S_ISDIR(st.st_mode)) refusal = "it is a folder";
  else if (!S_ISREG(st.st_mode)) refusal = "it is not a regular file";
  if (!refusal.empty()) {
    ::close(fd);
    throw FileError(path.string(), "cannot read", refusal);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

/// Bytes read from a file per block, at the most: a small file gets a block of its own size, so that no memory is
/// touched in vain.
constexpr size_t kBlockBytes = size_t{1} << 16;

size_t BlockBytesFor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return kBlockBytes;
  return std::clamp<size_t>(static_cast<size_t>(st.st_size) + 1, 4096, kBlockBytes);
}

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(const fs::path& path)
      : path_(path.string()), fd_(OpenForReading(path)), blockBytes_(BlockBytesFor(fd_)) {}
  ~FileByteSource() override { ::close(fd_); }
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::string_view NextBlock() override {
    block_.resize(blockBytes_);
    for (;;) {
      const ssize_t got = ::read(fd_, block_.data(), block_.size());
      if (got >= 0) return std::string_view(block_.data(), static_cast<size_t>(got));
      if (errno != EINTR) throw FileError(path_, "cannot read", Reason());
    }
  }

  void Rewind() override {
    if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileError(path_, "cannot read", Reason());
  }

 private:
  std::string path_;
  int fd_;
  size_t blockBytes_;
  std::string block_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, "cannot write", Reason());
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

fs::path ToPath(u16v text) { return fs::path(ToUtf8(text)); }
u16 FromPath(const fs::path& path) { return FromUtf8(path.string()); }
std::string PathText(const fs::path& path) { return path.string(); }
fs::path ArgumentPath(const std::string& argument) { return fs::path(argument); }

std::unique_ptr<ByteSource> OpenFileBytes(const fs::path& path) { return std::make_unique<FileByteSource>(path); }

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError(path.string(), "cannot create", Reason());
  try {
    WriteAll(fd, bytes, path.string());
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw FileError(path.string(), "cannot write", Reason());
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes, unsigned newFileMode) {
  static std::atomic<unsigned> counter{0};
  fs::path target = path;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path real = fs::canonical(path, ec);  // keep the link, replace the file it names
    if (!ec) target = real;
  }
  struct stat st {};
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path tmp;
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
    const std::string why = Reason();
    ::unlink(tmp.c_str());
    throw FileError(path.string(), "cannot write", why);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const std::string why = Reason();
    ::unlink(tmp.c_str());
    throw FileError(path.string(), "cannot replace", why);
  }
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

u16 WorkingFolder() {
  std::error_code ec;
  const fs::path cur = fs::current_path(ec);
  return SlashDir(ec ? u16() : FromPath(cur));
}

u16 TemporaryFolder() {
  const char* t = std::getenv("TMPDIR");
  const std::string dir = (t && *t) ? t : "/tmp";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return SlashDir(FromUtf8(dir));
}

}  // namespace vxt
