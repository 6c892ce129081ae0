#include "platform/reg_file_store.h"

#include "common/errors.h"
#include "platform/files.h"
#include "platform/reg_file_format.h"
#include "platform/reg_file_index.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vxt {

namespace fs = std::filesystem;
using regfile::Entry;
using regfile::Section;
using regfile::SameName;

struct RegFileSettingsStore::Document {
  regfile::Index index;  // of the file as last read or written
};

namespace {

/// Largest settings file read: the tool's few values take a few hundred bytes.
constexpr size_t kMaxSettingsFileBytes = size_t{16} << 20;

fs::path HomeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

fs::path XdgFolder(const char* var, const char* below) {
  const char* v = std::getenv(var);
  if (v && *v == '/') return v;  // relative values are invalid and ignored
  fs::path home = HomeFolder();
  return home.empty() ? fs::path() : home / below;
}

std::string Reason(int err) { return std::strerror(err); }

// The file's text; none for a missing file.
regfile::DecodedText LoadText(const fs::path& path) {
  const std::string file = path.string();
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) throw SettingsError(file, 0, "cannot be read: " + ec.message());
  if (!fs::exists(st)) return regfile::TextDecoder().Finish(file);
  // The codec layer refuses a folder, a pipe (it would block the start) and a device (it may never end).
  try {
    const std::unique_ptr<ByteSource> source = OpenFileBytes(path);
    // The text is decoded as the blocks come, into room for the whole file (a larger file is refused once more
    // than the limit is read).
    const std::uintmax_t size = fs::is_regular_file(st) ? fs::file_size(path, ec) : 0;
    regfile::TextDecoder decoder(ec ? 0 : static_cast<size_t>(std::min<std::uintmax_t>(size, kMaxSettingsFileBytes)));
    size_t read = 0;
    for (std::string_view block = source->NextBlock(); !block.empty(); block = source->NextBlock()) {
      read += block.size();
      if (read > kMaxSettingsFileBytes)
        throw SettingsError(file, 0, "cannot be read: it is larger than 16 MiB, which no settings file is");
      decoder.Feed(block);
    }
    return decoder.Finish(file);
  } catch (const FileError& e) {
    throw SettingsError(file, 0, "cannot be read: " + e.reason());
  }
}

// The text of bytes written.
regfile::DecodedText Decoded(const std::string& bytes, const fs::path& path) {
  regfile::TextDecoder decoder(bytes.size());
  decoder.Feed(bytes);
  return decoder.Finish(path.string());
}

void MakeFolder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.has_parent_path() ? path.parent_path() : fs::path("."), ec);
  if (ec) throw SettingsError(path.string(), 0, "cannot create its folder: " + ec.message());
}

// How long a write waits for another program's write of the same file before it gives up.
constexpr auto kLockWait = std::chrono::seconds(10);

// An exclusive lock on the file "<settings file>.lock" beside the settings file, held by one process's
// read-modify-write from the read to the rename, so that two programs saving at once never lose a change.
// The lock file stays in place (removing it would let a third program lock another file of that name).
class WriteLock {
 public:
  explicit WriteLock(const fs::path& path) {
    MakeFolder(path);
    fs::path lock = path;
    lock += ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);  // a link planted there is refused
    if (fd_ < 0) throw SettingsError(path.string(), 0, "cannot be locked: " + lock.string() + ": " + Reason(errno));
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
        ::close(fd_);
        throw SettingsError(path.string(), 0,
                            err == EWOULDBLOCK ? "cannot be written: another program holds " + lock.string()
                                               : "cannot be locked: " + lock.string() + ": " + Reason(err));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~WriteLock() { ::close(fd_); }  // closing the file releases the lock
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  int fd_ = -1;
};

// Writes the settings file through the codec layer's atomic write (a temporary file named after this
// process, renamed over it); a new file is private to the user. The caller holds the WriteLock.
void SaveAtomically(const fs::path& path, const std::string& bytes) {
  MakeFolder(path);
  try {
    WriteFileAtomically(path, bytes, 0600);
  } catch (const FileError& e) {
    throw SettingsError(path.string(), 0, "cannot be written: " + e.reason());
  }
}

bool IsVolatileEnvironment(u16v key) { return SameName(regfile::NormaliseKey(key), u"Volatile Environment"); }

bool KeyIn(const regfile::Document& d, u16v key) {
  u16 k = regfile::NormaliseKey(key);
  if (k.empty() || IsVolatileEnvironment(k)) return true;
  for (const Section& s : d.sections) {
    if (!s.currentUser || s.key.size() < k.size()) continue;
    if ((s.key.size() == k.size() || s.key[k.size()] == u'\\') && SameName(u16v(s.key).substr(0, k.size()), k))
      return true;
  }
  return false;
}

// The value that counts (the last one of that name in the key's sections), or null.
Entry* FindValue(regfile::Document& d, u16v key, u16v name) {
  u16 k = regfile::NormaliseKey(key);
  for (auto s = d.sections.rbegin(); s != d.sections.rend(); ++s) {
    if (!s->currentUser || !SameName(s->key, k)) continue;
    for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e)
      if (e->isValue && SameName(e->name, name)) return &*e;
  }
  return nullptr;
}

std::string Describe(u16v key, u16v name) {
  return "value \"" + ToUtf8(name) + "\" of key \"" + ToUtf8(regfile::NormaliseKey(key)) + "\"";
}

const char* TypeName(regfile::ValueType t) {
  switch (t) {
    case regfile::ValueType::String:
    case regfile::ValueType::ExpandString: return "a text";
    case regfile::ValueType::Dword: return "a 32-bit integer";
    case regfile::ValueType::Other: break;
  }
  return "binary data";
}

// A new, empty section for the key at the end of the document, after a blank line.
Section& AppendSection(regfile::Document& d, const u16& k) {
  auto blankLine = [] {
    Entry blank;
    blank.raw = {u16()};
    return blank;
  };
  if (d.sections.empty()) {
    if (!d.preamble.empty() && !IsBlank(d.preamble.back())) d.preamble.push_back(u16());
  } else {
    auto& last = d.sections.back().entries;
    if (last.empty() || !IsBlank(last.back().raw.Last())) last.push_back(blankLine());
  }
  Section s;
  s.header = u16(regfile::kCurrentUser) + u'\\' + k;
  s.currentUser = true;
  s.key = k;
  s.entries.push_back(blankLine());
  d.sections.push_back(std::move(s));
  return d.sections.back();
}

// Puts entry in place of the key's value of that name, or appends it to the key's last section
// (after its last value), or to a new section at the end of the document.
// A value that is already there keeps the spelling of its name.
template <typename Make>
void Put(regfile::Document& d, u16v key, u16v name, Make make) {
  u16 k = regfile::NormaliseKey(key);
  if (Entry* old = FindValue(d, k, name)) {
    Entry entry = make(old->name);
    entry.line = old->line;
    *old = std::move(entry);
    return;
  }
  Entry entry = make(name);
  Section* target = nullptr;
  for (auto s = d.sections.rbegin(); s != d.sections.rend() && !target; ++s)
    if (s->currentUser && SameName(s->key, k)) target = &*s;
  if (!target) target = &AppendSection(d, k);
  size_t at = 0;
  for (size_t i = 0; i < target->entries.size(); ++i)
    if (target->entries[i].isValue) at = i + 1;
  target->entries.insert(target->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

}  // namespace

fs::path ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

fs::path RegFileSettingsStore::DefaultPath() { return ConfigHome() / "vxt-bnf-tool" / "registry.reg"; }

RegFileSettingsStore::RegFileSettingsStore(fs::path path) : path_(std::move(path)), doc_(std::make_unique<Document>()) {
  Reload();
}

RegFileSettingsStore::~RegFileSettingsStore() = default;

void RegFileSettingsStore::Reload() { doc_->index = regfile::Index::Read(LoadText(path_), path_.string()); }

bool RegFileSettingsStore::KeyExists(u16v key) const {
  const u16 k = regfile::NormaliseKey(key);
  return k.empty() || IsVolatileEnvironment(k) || doc_->index.HasKey(k);
}

void RegFileSettingsStore::CreateKey(u16v key) {
  if (KeyExists(key)) return;
  WriteLock lock(path_);
  regfile::DecodedText text = LoadText(path_);
  regfile::Document d = regfile::ReadDocument(text, path_.string());
  if (!KeyIn(d, key)) {
    AppendSection(d, regfile::NormaliseKey(key));
    const std::string bytes = regfile::EncodeText(regfile::Serialize(d), d.form);
    SaveAtomically(path_, bytes);
    text = Decoded(bytes, path_);
  }
  doc_->index = regfile::Index::Read(std::move(text), path_.string());
}

bool RegFileSettingsStore::ValueExists(u16v key, u16v name) const {
  if (doc_->index.Find(regfile::NormaliseKey(key), name)) return true;
  return IsVolatileEnvironment(key) && SameName(name, u"APPDATA");
}

std::optional<u16> RegFileSettingsStore::ReadString(u16v key, u16v name) const {
  if (std::optional<Entry> e = doc_->index.Find(regfile::NormaliseKey(key), name)) {
    if (e->type == regfile::ValueType::String || e->type == regfile::ValueType::ExpandString) return std::move(e->text);
    throw SettingsError(path_.string(), e->line, Describe(key, name) + " is " + TypeName(e->type) + ", not a text");
  }
  if (IsVolatileEnvironment(key) && SameName(name, u"APPDATA")) return FromPath(DataHome());
  return std::nullopt;
}

std::optional<std::int32_t> RegFileSettingsStore::ReadInteger(u16v key, u16v name) const {
  if (const std::optional<Entry> e = doc_->index.Find(regfile::NormaliseKey(key), name)) {
    if (e->type == regfile::ValueType::Dword) return static_cast<std::int32_t>(e->dword);
    throw SettingsError(path_.string(), e->line, Describe(key, name) + " is " + TypeName(e->type) + ", not a 32-bit integer");
  }
  return std::nullopt;
}

void RegFileSettingsStore::WriteString(u16v key, u16v name, u16v value) { WriteValues(key, {{u16(name), u16(value)}}); }

void RegFileSettingsStore::WriteInteger(u16v key, u16v name, std::int32_t value) { WriteValues(key, {{u16(name), value}}); }

void RegFileSettingsStore::WriteValues(u16v key, const std::vector<SettingsValue>& values) {
  WriteLock lock(path_);  // no other program reads and writes the file until the rename
  // The file as it is now, with any edit made by hand meanwhile.
  regfile::Document d = regfile::ReadDocument(LoadText(path_), path_.string());
  if (!KeyIn(d, key))
    throw SettingsError(path_.string(), 0, "cannot write into key \"" + ToUtf8(regfile::NormaliseKey(key)) + "\": it does not exist");
  for (const SettingsValue& v : values) {
    if (const u16* text = std::get_if<u16>(&v.value))
      Put(d, key, v.name, [&](u16v n) { return regfile::StringEntry(n, *text); });
    else
      Put(d, key, v.name, [&](u16v n) { return regfile::DwordEntry(n, static_cast<std::uint32_t>(std::get<std::int32_t>(v.value))); });
  }
  const std::string bytes = regfile::EncodeText(regfile::Serialize(d), d.form);
  SaveAtomically(path_, bytes);
  doc_->index = regfile::Index::Read(Decoded(bytes, path_), path_.string());
}

}  // namespace vxt
