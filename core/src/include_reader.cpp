#include "core/include_reader.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text_helpers.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

#include <new>
#include <optional>

namespace vxt {

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

/// The line as SingleSpaced makes it, a view of the line itself when that changes nothing (a line with neither a
/// tab nor two spaces in a row, as include files mostly are), else of buffer, which then holds it.
u16v SingleSpacedView(u16v line, u16& buffer) {
  for (size_t at = 0; (at = FindEither(line, u'\t', u' ', at)) != u16v::npos; ++at)
    if (line[at] == u'\t' || (at + 1 < line.size() && line[at + 1] == u' ')) {
      buffer = SingleSpaced(line);
      return buffer;
    }
  return line;
}

/// The bit of a line "REG.BIT EQU n" (spaces and tabs in any mix, EQU in any letter case, text after the number
/// ignored); nothing for a line of another form.
std::optional<IncludeBit> BitOfLine(u16v line, u16& buffer) {
  const u16v reduced = TrimView(SingleSpacedView(line, buffer));
  const size_t equ = FindUpperAZ(reduced, u" EQU "sv);
  if (equ == u16v::npos) return std::nullopt;
  const u16v name = reduced.substr(0, equ);
  u16v number = reduced.substr(equ + 5);
  number = number.substr(0, number.find(u' '));
  const size_t dot = name.find(u'.');
  if (dot == u16v::npos || dot == 0 || dot + 1 == name.size() || name.find(u' ') != u16v::npos) return std::nullopt;
  if (number.empty() || !IsDigit(number[0])) return std::nullopt;
  const auto n = ToInt(number);
  if (!n) return std::nullopt;
  return IncludeBit{u16(name.substr(0, dot)), u16(name.substr(dot + 1)), *n};
}

/// Reads the bit section, from the line holding "[BITSTART" (any letter case) to the one holding "[BITEND]".
void ReadBitSection(LineReader& reader, IncludeFile& file) {
  u16v line;
  u16 buffer;
  while (reader.Next(line))
    if (ContainsUpperAZ(line, u"[BITSTART"sv)) break;
  while (reader.Next(line)) {
    if (FindText(line, u"[BITEND]"sv) != u16v::npos) break;
    if (IsBlank(line) || line[0] == u';') continue;
    std::optional<IncludeBit> bit = BitOfLine(line, buffer);
    if (!bit) continue;
    if (file.bits.size() >= IncludeFile::kBitCapacity) {
      ++file.bitsDropped;
      continue;
    }
    file.bits.push_back(std::move(*bit));
  }
}

}  // namespace

u16 IncludeFileName(u16v device) {
  u16 name = Trim(UpperAZ(device));
  if (!StartsWith(name, u"P")) name.insert(name.begin(), u'P');
  return name + u".PPI";
}

fs::path FindIncludeFile(const fs::path& folder, u16v device) {
  if (Trim(UpperAZ(device)).empty()) return {};
  const u16 name = IncludeFileName(device);
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const fs::path exact = dir / ToPath(name);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  // The include files may be installed in any letter case: the name is compared as Windows compares it.
  for (const fs::path& file : ListFiles(dir, u"*"))
    if (UpperAZ(FromPath(file.filename())) == name && fs::is_regular_file(file, ec)) return file;
  return {};
}

IncludeFile ReadIncludeFile(const fs::path& path, const Codepage& codepage) {
  IncludeFile file;
  file.path = path;
  try {
    std::unique_ptr<ByteSource> source = OpenFileBytes(path);
    const TextFormat format = DetectTextFormat(*source);
    LineReader reader(std::move(source), format, codepage);
    u16v line;
    u16 buffer;
    while (reader.Next(line))
      if (ContainsUpperAZ(line, u"[REGSTART"sv)) break;
    while (reader.Next(line)) {
      if (FindText(line, u"[REGEND]"sv) != u16v::npos) break;
      if (IsBlank(line) || line[0] == u';') continue;
      const u16v text = SingleSpacedView(line, buffer);
      const size_t equ = FindUpperAZ(text, u" EQU 0X"sv);
      // The four characters after " EQU 0X", or from the seventh one on when the line has no " EQU 0X".
      const size_t from = equ != u16v::npos ? equ + 7 : 6;
      u16v address = TrimView(from < text.size() ? text.substr(from, 4) : u16v());
      if (!address.empty() && address.back() == u'\'') address.remove_suffix(1);
      const u16v name = TrimView(equ != u16v::npos ? text.substr(0, equ) : text);
      file.registers.push_back({u16(name), u16(address)});
    }
    ReadBitSection(reader, file);
  } catch (const LineTooLongError& e) {
    throw LocatedError(PathText(path), e.line(), std::string(e.what()) + ": not an include file");
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryError(PathText(path));
  }
  return file;
}

}  // namespace vxt
