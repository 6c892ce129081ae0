/*
 * Fills a table of register descriptions from key=description lines and answers lookups by the
 * longest key that starts a register name. Load passes an existing file to Read, which appends
 * rows and indexes them by key; Lookup then needs only that index and the longest key length.
 * Separate functions locate the standard description file and write starter files for private
 * definitions.
 */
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
  firstRowOfKey_.clear();
  longestKey_ = 0;
  dropped_ = 0;
}

// Rows are added to those already held, so Clear must come first for a fresh table. A missing file
// changes nothing, and rows read before an exception stay.
void DefaultDescriptions::Load(const fs::path& file, const Codepage& codepage) {
  if (!FileExists(file)) return;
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
    // The blank test comes first, so line[0] is read only when the line has a character.
    if (IsBlank(line) || line[0] == u';') continue;
    const size_t eq = line.find(u'=');
    if (eq == u16v::npos || eq == 0) continue;
    const u16v description = line.substr(eq + 1, kMaxDescription);
    if (IsBlank(description)) continue;
    // Rows past the capacity are counted, not stored; a repeated key uses up a row too.
    if (rows_.size() >= kCapacity) {
      ++dropped_;
      continue;
    }
    rows_.push_back({u16(line.substr(0, eq)), u16(description)});
    firstRowOfKey_.emplace(rows_.back().key, rows_.size() - 1);  // a repeated key keeps its first row
    longestKey_ = std::max(longestKey_, eq);
  }
}

u16 DefaultDescriptions::Lookup(u16v registerName) const {
  const u16v name = TrimView(registerName);
  // Tries prefixes from long to short, so the most specific key wins; starting at longestKey_
  // skips lengths that no key has.
  for (size_t k = std::min(name.size(), longestKey_); k > 0; --k) {
    const auto it = firstRowOfKey_.find(name.substr(0, k));
    if (it == firstRowOfKey_.end()) continue;
    u16 result = rows_[it->second].description;
    // Up to two characters after the key are appended and later ones ignored: with ABC=Timer,
    // ABCHx gives "Timer, High bytex".
    if (k < name.size()) AppendTranslated(result, name[k]);
    if (k + 1 < name.size()) AppendTranslated(result, name[k + 1]);
    return result;
  }
  return {};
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
