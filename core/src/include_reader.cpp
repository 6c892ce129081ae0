#include "core/include_reader.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text_helpers.h"
#include "platform/files.h"
#include "platform/folder_listing.h"

#include <new>

namespace vxt {

namespace fs = std::filesystem;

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
  IncludeFile file{path, {}};
  try {
    std::unique_ptr<ByteSource> source = OpenFileBytes(path);
    const TextFormat format = DetectTextFormat(*source);
    LineReader reader(std::move(source), format, codepage);
    u16v line;
    while (reader.Next(line))
      if (ContainsUpperAZ(line, u"[REGSTART")) break;
    while (reader.Next(line)) {
      if (line.find(u"[REGEND]") != u16v::npos) break;
      if (IsBlank(line) || line[0] == u';') continue;
      const u16 reduced = UnSpaceTabLine(line);
      const int p = Pos(u" EQU 0X", UpperAZ(reduced));
      u16 address = Trim(p > 0 ? Mid(reduced, p + 7, 4) : Mid(reduced, 7, 4));
      if (!address.empty() && address.back() == u'\'') address.pop_back();
      u16 name = Trim(p > 0 ? Mid(reduced, 1, p - 1) : u16v(reduced));
      file.registers.push_back({std::move(name), std::move(address)});
    }
  } catch (const LineTooLongError& e) {
    throw LocatedError(PathText(path), e.line(), std::string(e.what()) + ": not an include file");
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryError(PathText(path));
  }
  return file;
}

}  // namespace vxt
