#include "platform/files.h"

#include "common/errors.h"
#include "common/text_helpers.h"
#include "temporary_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err = errno) { return std::strerror(err); }

/// The system takes a name up to its first NUL character: a name holding one would name another file.
constexpr const char* kNulInName = "its name holds a NUL character";

bool HoldsNul(const fs::path& path) { return path.native().find('\0') != std::string::npos; }

/// Opens a file for reading; only a regular file is taken. Its size at the opening goes to size.
int OpenForReading(const fs::path& path, off_t& size) {
  if (HoldsNul(path)) throw FileError(path.string(), "cannot open", kNulInName);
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
  size = std::max<off_t>(st.st_size, 0);  // O_NONBLOCK stays: it changes nothing for a regular file
  return fd;
}

/// Bytes read from a file per block, at most: a small file gets a block of its own size, so that no memory is
/// touched in vain.
constexpr size_t kBlockBytes = size_t{1} << 16;
/// Bytes read per block from a small file, at least.
constexpr size_t kMinBlockBytes = 256;

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(const fs::path& path) : path_(path.string()), fd_(OpenForReading(path, size_)) {}
  ~FileByteSource() override { ::close(fd_); }
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::string_view NextBlock() override {
    if (!block_) {
      // Made at the first read, as large as the file (plus the byte that shows its end) within kMinBlockBytes and
      // kBlockBytes, and never cleared: a small file costs little.
      capacity_ = std::clamp<size_t>(static_cast<size_t>(size_) + 1, kMinBlockBytes, kBlockBytes);
      block_.reset(new char[capacity_]);
    }
    if (replay_ == Replay::Block) {  // a file that one block holds is read again from the block
      replay_ = Replay::End;
      return std::string_view(block_.get(), held_);
    }
    if (replay_ == Replay::End) {
      replay_ = Replay::None;
      return End(true);
    }
    // The file is read up to the size it had when it was opened: what is written to it meanwhile is left out.
    const off_t left = size_ - offset_;
    if (left <= 0) return End(true);
    for (;;) {
      const ssize_t got = ::read(fd_, block_.get(), std::min(capacity_, static_cast<size_t>(left)));
      if (got > 0) {
        if (++blocksRead_ == 1) held_ = static_cast<size_t>(got);
        offset_ += got;
        return std::string_view(block_.get(), static_cast<size_t>(got));
      }
      if (got == 0) return End(false);  // it was cut short while it was read
      if (errno != EINTR) throw FileError(path_, "cannot read", Reason());
    }
  }

  void Rewind() override {
    if (whole_) {
      replay_ = Replay::Block;
      return;
    }
    if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileError(path_, "cannot read", Reason());
    blocksRead_ = 0;
    offset_ = 0;
  }

  std::optional<unsigned long long> GrewPast() const override { return grewPast_; }

 private:
  /// The end of the bytes, reached at the size of the opening (atSize) or before it: the first block held them all
  /// when it was the only one; a file now larger than that size grew while it was read.
  std::string_view End(bool atSize) {
    whole_ = blocksRead_ <= 1;
    struct stat st {};
    if (atSize && !grewPast_ && ::fstat(fd_, &st) == 0 && st.st_size > size_)
      grewPast_ = static_cast<unsigned long long>(size_);
    return {};
  }

  std::string path_;
  off_t size_ = 0;  // at the opening: the bytes that are read
  int fd_;
  std::unique_ptr<char[]> block_;
  size_t capacity_ = 0;
  // A file whose first block held all of it is not read twice: the block is handed out again after a rewind.
  enum class Replay { None, Block, End };
  int blocksRead_ = 0;  // blocks with bytes since the opening or the last rewind that went back in the file
  off_t offset_ = 0;    // bytes read since then
  size_t held_ = 0;     // bytes of the first block
  bool whole_ = false;  // the first block holds the whole file, and still stands in block_
  Replay replay_ = Replay::None;
  std::optional<unsigned long long> grewPast_;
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
  if (HoldsNul(path)) throw FileError(path.string(), "cannot create", kNulInName);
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

namespace {

/// The folder of a path; "." for a bare name.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

/// True when users other than its owner may write into the folder: it is group- or world-writable, with the
/// sticky bit or without.
bool OthersMayWrite(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

/// Refuses the link (link, its lstat) that lies in folder on the way of a write to path when another user may
/// have planted it there: it is not the user's own, and others than its folder's owner may write into the folder.
/// The folder's owner is no exception: in a folder that a group shares, its owner is one member among others.
void JudgeLink(const fs::path& path, const struct stat& link, const fs::path& folder) {
  if (link.st_uid == ::geteuid()) return;
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) throw FileError(path.string(), "cannot create", Reason());
  if (OthersMayWrite(dir)) throw ForeignLinkError(path.string());
}

/// The folder above reached, a path without symbolic links ("" is the current folder).
fs::path Above(const fs::path& reached) {
  if (reached.empty() || reached.filename() == "..") return reached / "..";
  if (reached == reached.root_path()) return reached;
  return reached.parent_path();
}

/// The file that a write to path replaces: path itself, or the file that its symbolic links lead to. Every link
/// on the way is judged by JudgeLink in its own folder, those of the path's folders as well as those of a chain
/// at its end: a link that another user may have planted throws ForeignLinkError. A way that ends at a missing
/// file gives path itself, whose last link the new file then replaces.
fs::path WriteTarget(const fs::path& path) {
  std::vector<fs::path> ahead(path.begin(), path.end());  // the names still to walk, the next one last
  std::reverse(ahead.begin(), ahead.end());
  fs::path reached;  // the way walked so far, its links resolved
  int links = 0;
  while (!ahead.empty()) {
    const fs::path step = std::move(ahead.back());
    ahead.pop_back();
    if (step.empty() || step == ".") continue;
    if (step == step.root_path()) {
      reached = step;
      continue;
    }
    if (step == "..") {
      reached = Above(reached);
      continue;
    }
    const fs::path next = reached / step;
    struct stat link {};
    if (::lstat(next.c_str(), &link) != 0) {
      if (errno == ENOENT) return path;
      throw FileError(path.string(), "cannot create", Reason());
    }
    if (!S_ISLNK(link.st_mode)) {
      reached = next;
      continue;
    }
    if (++links > 40) throw FileError(path.string(), "cannot create", Reason(ELOOP));
    JudgeLink(path, link, reached.empty() ? fs::path(".") : reached);
    std::error_code ec;
    const fs::path named = fs::read_symlink(next, ec);
    if (ec) throw FileError(path.string(), "cannot create", ec.message());
    for (auto p = named.end(); p != named.begin();) ahead.push_back(*--p);
  }
  return links == 0 ? path : reached;
}

}  // namespace

void WriteFileAtomically(const fs::path& path, ByteSource& source, unsigned newFileMode) {
  static std::atomic<unsigned> counter{0};
  if (HoldsNul(path)) throw FileError(path.string(), "cannot create", kNulInName);
  const fs::path target = WriteTarget(path);
  struct stat st {};
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  const fs::path dir = FolderOf(target);
  const std::string name = target.filename().string();
  posix::RemoveStaleTemporaries(dir, name);
  fs::path tmp;
  std::optional<posix::InterruptibleTemporary> temporary;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = dir / posix::TemporaryName(name, static_cast<long>(::getpid()), counter++);
    temporary.emplace(tmp, newFileMode);
    if (temporary->fd() >= 0 || errno != EEXIST) break;
  }
  const int fd = temporary->fd();
  if (fd < 0) throw FileError(path.string(), "cannot create", Reason());
  try {
    for (std::string_view block = source.NextBlock(); !block.empty(); block = source.NextBlock())
      WriteAll(fd, block, path.string());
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

bool ProbeWithTestFile(const fs::path& folder, u16v stem, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  if (HoldsNul(folder) || stem.find(u'\0') != u16v::npos) return false;
  const std::string prefix = ToUtf8(stem) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path file = folder / (prefix + std::to_string(counter++) + ".txt");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = true;
    try {
      WriteAll(fd, bytes, file.string());
    } catch (const FileError&) {
      written = false;
    }
    written = ::close(fd) == 0 && written;
    struct stat st {};
    written = written && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    ::unlink(file.c_str());  // this file was created here: nothing else is removed
    return written;
  }
  return false;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return !HoldsNul(path) && fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return !HoldsNul(path) && fs::is_directory(path, ec);
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

u16 WorkingFolder() {
  std::error_code ec;
  const fs::path cur = fs::current_path(ec);
  return FolderWithSeparator(ec ? u16() : FromPath(cur));
}

u16 TemporaryFolder() {
  const char* t = std::getenv("TMPDIR");
  const std::string dir = (t && *t) ? t : "/tmp";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return FolderWithSeparator(FromUtf8(dir));
}

}  // namespace vxt
