#include "dictionaries/default_descriptions.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "platform/files.h"

#include <algorithm>
#include <new>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// Appends the translation of one character that follows a key in a register name.
void AppendTranslated(u16& out, char16_t c) {
  switch (c) {
    case u'L': out += u", Low byte"; break;
    case u'H': out += u", High byte"; break;
    case u'U': out += u", Upper byte"; break;
    default: out.push_back(c);
  }
}

/// Longest description kept of a line.
constexpr size_t kMaxDescription = 999;

}  // namespace

void DefaultDescriptions::Clear() {
  rows_.clear();
  keys_.clear();
  dropped_ = 0;
}

void DefaultDescriptions::Load(const fs::path& file, const Codepage& codepage) {
  if (!FileExists(file)) return;
  // The rows read before a failure are looked up as well.
  struct Reindex {
    DefaultDescriptions& table;
    ~Reindex() {
      try {
        table.IndexKeys();
      } catch (const std::bad_alloc&) {
        table.keys_.clear();  // no room for the index: nothing is found
      }
    }
  } reindex{*this};
  try {
    Read(file, codepage);
  } catch (const LineTooLongError& e) {
    throw LocatedError(PathText(file), e.line(), std::string(e.what()) + ": not a description file");
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryError(PathText(file));
  }
}

void DefaultDescriptions::Read(const fs::path& file, const Codepage& codepage) {
  std::unique_ptr<ByteSource> source = OpenFileBytes(file);
  TextFormat format = DetectTextFormat(*source);
  format = TextFormat{TextEncoding::Codepage, 0, format.carriageReturnLines, std::nullopt};  // always the code page
  LineReader reader(std::move(source), format, codepage);
  u16v line;
  while (reader.Next(line)) {
    if (IsBlank(line) || line[0] == u';') continue;
    const size_t eq = line.find(u'=');
    if (eq == u16v::npos || eq == 0) continue;
    const u16v description = line.substr(eq + 1, kMaxDescription);
    if (IsBlank(description)) continue;
    if (rows_.size() >= kCapacity) {
      ++dropped_;
      continue;
    }
    rows_.push_back({u16(line.substr(0, eq)), u16(description)});
  }
}

void DefaultDescriptions::IndexKeys() {
  std::vector<size_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto keyOf = [&](size_t row) { return u16v(rows_[row].key); };
  // Stable: of equal keys the first row comes first, and is the one kept.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keyOf(a) < keyOf(b); });
  keys_.clear();
  keys_.reserve(order.size());
  std::vector<size_t> enclosing;  // the entries whose keys begin the current one, shortest first
  for (size_t row : order) {
    const u16v key = keyOf(row);
    if (!keys_.empty() && keyOf(keys_.back().row) == key) continue;
    while (!enclosing.empty() && !StartsWith(key, keyOf(keys_[enclosing.back()].row))) enclosing.pop_back();
    keys_.push_back({row, enclosing.empty() ? kNoPrefix : enclosing.back()});
    enclosing.push_back(keys_.size() - 1);
  }
}

u16 DefaultDescriptions::Lookup(u16v registerName) const {
  const u16v name = TrimView(registerName);
  if (name.empty()) return {};
  // The last key at or before the name in the sorted order begins with every key that begins the name: the
  // longest of them is the longest of its own beginnings that the name shares.
  const auto after = std::upper_bound(keys_.begin(), keys_.end(), name,
                                      [&](u16v n, const SortedKey& k) { return n < u16v(rows_[k.row].key); });
  if (after == keys_.begin()) return {};
  size_t entry = static_cast<size_t>(after - keys_.begin()) - 1;
  const u16v nearest = rows_[keys_[entry].row].key;
  const size_t shared =
      static_cast<size_t>(std::mismatch(nearest.begin(), nearest.end(), name.begin(), name.end()).first -
                          nearest.begin());
  while (entry != kNoPrefix && rows_[keys_[entry].row].key.size() > shared) entry = keys_[entry].prefix;
  if (entry == kNoPrefix) return {};
  const size_t k = rows_[keys_[entry].row].key.size();
  u16 result = rows_[keys_[entry].row].description;
  if (k < name.size()) AppendTranslated(result, name[k]);
  if (k + 1 < name.size()) AppendTranslated(result, name[k + 1]);
  return result;
}

fs::path FindStandardDescriptionFile(const fs::path& workingFolder, const fs::path& programFolder) {
  const fs::path name = ToPath(kStandardDescriptionFile);
  // For a program in /opt/x/bin this is /opt/x/share/vxt-bnf.
  const fs::path installed = programFolder.empty() ? fs::path() : programFolder.parent_path() / "share" / "vxt-bnf";
  for (const fs::path& folder : {workingFolder, programFolder, installed})
    if (!folder.empty() && FileExists(folder / name)) return folder / name;
  return {};
}

void CreatePrivateFiles(const fs::path& folder, const Codepage& codepage) {
  const auto create = [&](const char16_t* name, std::initializer_list<u16v> lines) {
    const fs::path file = folder / ToPath(name);
    // An existing file is left alone, which keeps the user's entries.
    if (FileExists(file)) return;
    u16 text;
    for (u16v line : lines) (text += line) += u"\r\n";
    WriteFileBytes(file, codepage.Encode(text));
  };
  create(kPrivateDescriptionFile, {u"; Include your private SFR definitions in this file",
                                   u"; The format is SFRname=description", u"; e.g. UCON=USB Control register", u";"});
  create(kPrivateBitFile, {u"; Include your private BitNames in this file", u"; The format is BitName=description",
                           u"; e.g. EPHSHK=Endpoint Handshake Enable bit", u";"});
}

}  // namespace vxt
