/*
 * Fills a table of default descriptions from text files and describes a register by the longest
 * key that begins its name. The standard file has to be read before the private one, because
 * reading it empties the table. Since the first row of a key wins, a standard entry also prevails
 * over a private one with the same key. The indexed lookup and the linear scan share the step that
 * builds the answer.
 */
#include "dictionaries/sfr_defaults.h"

#include "common/errors.h"

#include <algorithm>
#include <system_error>

namespace vxt {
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

// The error_code form does not throw; a path that cannot be examined counts as missing.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

}  // namespace

void SfrDefaults::ReadSFRFile(const std::filesystem::path& file, bool bStandard, const std::string& codepage) {
  if (bStandard) {
    rows_.clear();
    firstRowOfKey_.clear();
    longestKey_ = 0;
    dropped_ = 0;
  }
  if (!Exists(file)) return;
  TextReader reader(file, codepage);
  u16 line;
  while (reader.ReadLine(line)) {
    if (IsBlank(line) || line[0] == u';') continue;
    const size_t eq = line.find(u'=');
    // A line without "=" or with nothing before it is skipped, so no key is empty.
    if (eq == u16::npos || eq == 0) continue;
    // Splits at the first "=", so later ones belong to the description, which is cut after 999
    // characters.
    u16 desc = line.substr(eq + 1, 999);
    if (IsBlank(desc)) continue;
    if (static_cast<int>(rows_.size()) >= cNumDefNames) {
      ++dropped_;
      continue;
    }
    rows_.push_back({line.substr(0, eq), std::move(desc)});
    firstRowOfKey_.emplace(rows_.back().key, rows_.size() - 1);  // a repeated key keeps its first row
    longestKey_ = std::max(longestKey_, eq);
  }
}

void SfrDefaults::ReadSFRFiles(bool bStandard, u16v sGenPath, u16v sUserFilesPath, const std::string& codepage) {
  // sGenPath is joined to the file name as it stands, so a folder given there must end in its own
  // separator; sUserFilesPath gets one added.
  const u16 file = bStandard ? u16(sGenPath) + kStandardSfrFile : u16(sUserFilesPath) + u"/" + kPrivateSfrFile;
  ReadSFRFile(ToPath(file), bStandard, codepage);
}

namespace {

/// The description of the row whose key of length k starts the name, followed by the translations of the
/// two characters after the key.
u16 DefaultFromRow(const SfrDefault& row, const u16& name) {
  // With key "TMR", description "Timer" and name "TMR0H", k is 3: "0" is copied and "H"
  // translated, giving "Timer0, High byte". Characters after those two are ignored.
  const size_t k = row.key.size();
  u16 result = row.desc;
  if (k < name.size()) AppendTranslated(result, name[k]);
  if (k + 1 < name.size()) AppendTranslated(result, name[k + 1]);
  return result;
}

}  // namespace

u16 GetDefaultSFRLinear(const std::vector<SfrDefault>& rows, u16v sName) {
  const u16 name = Trim(sName);
  if (name.empty()) return {};
  const SfrDefault* best = nullptr;
  for (const SfrDefault& row : rows) {
    const size_t k = row.key.size();
    if (k > name.size() || name.compare(0, k, row.key) != 0) continue;
    // Only a strictly longer key replaces the best one, so the first of equal keys stays.
    if (!best || k > best->key.size()) best = &row;
  }
  return best ? DefaultFromRow(*best, name) : u16();
}

u16 SfrDefaults::GetDefaultSFR(u16v sName) const {
  if (linearLookups) return GetDefaultSFRLinear(rows_, sName);
  const u16 name = Trim(sName);
  if (name.empty()) return {};
  // The longest key that begins the name wins; of equal keys the first row.
  const u16v whole(name);
  // Tries the beginnings of the name from long to short, so the first hit is the longest key.
  // Starting at longestKey_ skips lengths that no key has.
  for (size_t k = std::min(name.size(), longestKey_); k > 0; --k)
    if (auto it = firstRowOfKey_.find(whole.substr(0, k)); it != firstRowOfKey_.end())
      return DefaultFromRow(rows_[it->second], name);
  return {};
}

// Each file is checked by itself, so a user's existing one is left alone. The template lines start
// with ";", which ReadSFRFile skips, so a fresh file adds no rows.
void CreatePrivateFiles(u16v sUserFilesPath, const std::string& codepage) {
  const std::filesystem::path folder = ToPath(sUserFilesPath);
  const std::filesystem::path sfr = folder / ToPath(kPrivateSfrFile);
  const std::filesystem::path bit = folder / ToPath(kPrivateBitFile);
  if (!Exists(sfr))
    WriteLines(sfr, {u"; Include your private SFR definitions in this file", u"; The format is SFRname=description",
                     u"; e.g. UCON=USB Control register", u";"},
               codepage);
  if (!Exists(bit))
    WriteLines(bit, {u"; Include your private BitNames in this file", u"; The format is BitName=description",
                     u"; e.g. EPHSHK=Endpoint Handshake Enable bit", u";"},
               codepage);
}

}  // namespace vxt
