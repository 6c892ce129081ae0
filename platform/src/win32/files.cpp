// The file layer on Windows: wide-character paths throughout, the system's own file functions.
#include "platform/files.h"

#include "common/errors.h"
#include "common/text_helpers.h"
#include "system_reason.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// The system's text for an error code, the latest one by default.
std::string Reason(DWORD err = GetLastError()) { return win32::SystemReason(err); }

/// Opens a file for reading; only a file on disk is taken (no folder, pipe or device).
HANDLE OpenForReading(const fs::path& path) {
  // Sharing all three kinds of access lets other programs read, write, rename or delete the file
  // while it is open here.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Saved at once, because IsFolder makes a system call that can replace the last error.
    const DWORD err = GetLastError();
    // Opening a folder this way is reported as denied access, so the two cases are told apart for
    // the message.
    if (err == ERROR_ACCESS_DENIED && IsFolder(path)) throw FileError(PathText(path), "cannot read", "it is a folder");
    throw FileError(PathText(path), "cannot open", Reason(err));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  std::string refusal;
  if (GetFileType(h) != FILE_TYPE_DISK) refusal = "it is not a regular file";
  else if (!GetFileInformationByHandle(h, &info)) refusal = Reason();
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) refusal = "it is a folder";
  // The reason was taken before CloseHandle could change the last error, and the handle is closed
  // here because no object owns it yet.
  if (!refusal.empty()) {
    CloseHandle(h);
    throw FileError(PathText(path), "cannot read", refusal);
  }
  return h;
}

/// Bytes read from a file per block.
constexpr DWORD kBlockBytes = DWORD{1} << 18;

/// The size of an open file; throws FileError.
unsigned long long SizeOf(HANDLE h, const std::string& path) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) throw FileError(path, "cannot read", Reason());
  return size.QuadPart > 0 ? static_cast<unsigned long long>(size.QuadPart) : 0;
}

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(const fs::path& path) : path_(PathText(path)), handle_(OpenForReading(path)) {
    try {
      size_ = SizeOf(handle_, path_);
    } catch (...) {
      CloseHandle(handle_);
      throw;
    }
  }
  ~FileByteSource() override { CloseHandle(handle_); }
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::string_view NextBlock() override {
    // The file is read up to the size it had when it was opened: what is written to it meanwhile is left out.
    if (offset_ >= size_) {
      if (!grewPast_ && SizeOf(handle_, path_) > size_) grewPast_ = size_;
      return {};
    }
    block_.resize(kBlockBytes);
    const DWORD wanted = static_cast<DWORD>(std::min<unsigned long long>(kBlockBytes, size_ - offset_));
    DWORD got = 0;
    if (!ReadFile(handle_, block_.data(), wanted, &got, nullptr)) throw FileError(path_, "cannot read", Reason());
    if (got == 0) offset_ = size_;  // it was cut short while it was read
    offset_ += got;
    return std::string_view(block_.data(), got);
  }

  void Rewind() override {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle_, zero, nullptr, FILE_BEGIN)) throw FileError(path_, "cannot read", Reason());
    offset_ = 0;
  }

  std::optional<unsigned long long> GrewPast() const override { return grewPast_; }

 private:
  std::string path_;
  HANDLE handle_;
  std::string block_;
  unsigned long long size_ = 0;    // at the opening: the bytes that are read
  unsigned long long offset_ = 0;  // bytes read since the opening or the last rewind
  std::optional<unsigned long long> grewPast_;
};

void WriteAll(HANDLE h, std::string_view bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit length, so larger data goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, DWORD{1} << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr)) throw FileError(path, "cannot write", Reason());
    // Success with nothing written would repeat this loop for ever, so it counts as a write fault.
    if (wrote == 0) throw FileError(path, "cannot write", Reason(ERROR_WRITE_FAULT));
    done += wrote;
  }
}

// A bare name such as "a.reg" has no parent, and its folder is the current one.
fs::path Folder(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path(L"."); }

}  // namespace

// wchar_t and char16_t are both 16 bits wide on Windows, so characters are copied one for one
// without conversion.
fs::path ToPath(u16v text) { return fs::path(std::wstring(text.begin(), text.end())); }

u16 FromPath(const fs::path& path) {
  const std::wstring& w = path.native();
  return u16(w.begin(), w.end());
}

std::string PathText(const fs::path& path) { return ToUtf8(FromPath(path)); }

fs::path ArgumentPath(const std::string& argument) { return ToPath(FromUtf8(argument)); }

std::unique_ptr<ByteSource> OpenFileBytes(const fs::path& path) { return std::make_unique<FileByteSource>(path); }

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
  // CREATE_ALWAYS empties a file that is already there, so a failure part way leaves it
  // incomplete; WriteFileAtomically is the one that keeps the old content.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw FileError(PathText(path), "cannot create", Reason());
  try {
    WriteAll(h, bytes, PathText(path));
  } catch (...) {
    CloseHandle(h);
    throw;
  }
  // Closing can still report a failed write, so its result counts too.
  if (!CloseHandle(h)) throw FileError(PathText(path), "cannot write", Reason());
}

void WriteFileAtomically(const fs::path& path, ByteSource& source, unsigned) {
  // Shared by all threads; with the process id it keeps the temporary names of parallel calls
  // apart.
  static std::atomic<unsigned> counter{0};
  const std::string shown = PathText(path);
  // A read-only file is one its owner keeps from being changed: it is refused before any rename, which not every
  // file system refuses over it.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw FileError(shown, "cannot replace", Reason(ERROR_ACCESS_DENIED));
  fs::path tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  // Only a name already taken is worth another try with the next number; any other error ends the
  // loop at once.
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    // The temporary file lies in the target's own folder, so the rename stays within one folder.
    // For "a.reg" in process 4120 the first name is ".a.reg.4120.0.tmp".
    tmp = Folder(path) / (L"." + path.filename().native() + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                          std::to_wstring(counter++) + L".tmp");
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) throw FileError(shown, "cannot create", Reason());
  try {
    // An empty block ends the copy. NextBlock may throw as well, and the handler below then
    // removes the temporary file.
    for (std::string_view block = source.NextBlock(); !block.empty(); block = source.NextBlock())
      WriteAll(h, block, shown);
    // The data must reach the disk before the rename, or a crash could leave the final name on a
    // file with missing content.
    if (!FlushFileBuffers(h)) throw FileError(shown, "cannot write", Reason());
  } catch (...) {
    // Closed before it is deleted: the file was opened without sharing, so it could not be deleted
    // while open.
    CloseHandle(h);
    DeleteFileW(tmp.c_str());
    throw;
  }
  if (!CloseHandle(h)) {
    // Taken before DeleteFileW, which may change the last error.
    const std::string why = Reason();
    DeleteFileW(tmp.c_str());
    throw FileError(shown, "cannot write", why);
  }
  // One rename puts the whole file in place: a failure leaves the file that was there as it was.
  if (!MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string why = Reason();
    DeleteFileW(tmp.c_str());
    throw FileError(shown, "cannot replace", why);
  }
}

// Tells whether a file can be created, written and closed in the folder, by doing so under a fresh
// name and then deleting it.
bool ProbeWithTestFile(const fs::path& folder, u16v stem, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::wstring prefix =
      std::wstring(stem.begin(), stem.end()) + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path file = folder / (prefix + std::to_wstring(counter++) + L".txt");
    // CREATE_NEW: nothing that stands under the name, a link included, is opened or replaced.
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // A taken name leads to the next number; any other error means that the folder does not
      // accept the file.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    bool written = true;
    try {
      WriteAll(h, bytes, PathText(file));
    } catch (const FileError&) {
      written = false;
    }
    // CloseHandle stands first so that it runs even after a failed write; the file must also still
    // be there under its name.
    written = CloseHandle(h) && written && FileExists(file);
    DeleteFileW(file.c_str());  // this file was created here: nothing else is removed
    return written;
  }
  // A hundred names in a row were taken, which counts as a failed probe.
  return false;
}

// Folders count as existing too; a path whose attributes cannot be read counts as missing.
bool FileExists(const fs::path& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const fs::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

fs::path ProgramFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit fills the whole buffer and returns its size, so only a smaller
    // result is complete. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

u16 WorkingFolder() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, buffer.data());
  buffer.resize(got);
  return FolderWithSeparator(u16(buffer.begin(), buffer.end()));
}

u16 TemporaryFolder() {
  wchar_t shortPath[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, shortPath);
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring longPath(32768, L'\0');
  const DWORD m = GetLongPathNameW(shortPath, longPath.data(), static_cast<DWORD>(longPath.size()));
  longPath.resize(m > 0 && m < longPath.size() ? m : 0);
  if (longPath.empty()) longPath = shortPath;
  if (!IsFolder(fs::path(longPath))) return {};
  return FolderWithSeparator(u16(longPath.begin(), longPath.end()));
}

}  // namespace vxt
