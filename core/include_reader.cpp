// The device include file: register names and addresses between "[REGSTART" and "[REGEND]".
#include "core/generation.h"

#include "common/helpers.h"

#include <system_error>

namespace vxt {

// A leading P is not doubled: "24fj64ga002" and "p24fj64ga002" both give "P24FJ64GA002.PPI".
u16 BnfGeneration::IncludeFileName(u16v sDevice) {
  u16 name = Trim(UpperAZ(sDevice));
  if (!StartsWith(name, u"P")) name.insert(name.begin(), u'P');
  return name + u".PPI";
}

std::filesystem::path BnfGeneration::FindIncludeFile(u16v sDevice) const {
  // A blank name must stop here, since IncludeFileName would turn it into "P.PPI".
  if (Trim(UpperAZ(sDevice)).empty()) return {};
  const u16 name = IncludeFileName(sDevice);
  const std::filesystem::path folder = sINCPath.empty() ? std::filesystem::path(".") : ToPath(sINCPath);
  std::error_code ec;
  const std::filesystem::path exact = folder / ToPath(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // The include files may be installed in any letter case: compare names the way Windows does.
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const u16 candidate = FromPath(it->path().filename());
    // name is already upper-case, so only the candidate is folded before the comparison.
    if (candidate.size() == name.size() && UpperAZ(candidate) == name && it->is_regular_file(ec)) return it->path();
  }
  return {};
}

// Skips to the line holding "[REGSTART", then turns the register lines up to "[REGEND]" into rows
// of aSFRNames with matching slSFR entries. Without an include file it returns false before the
// reset, so the earlier rows remain.
bool BnfGeneration::GetThePPI(u16v sDevice) {
  const std::filesystem::path file = FindIncludeFile(sDevice);
  if (file.empty()) return false;
  TextReader reader(file, codepage);  // reads the whole file before anything is changed
  sDevNum = u16(sDevice);

  u16 line;
  while (reader.ReadLine(line))
    if (Pos(u"[REGSTART", UpperAZ(line)) > 0) break;

  ResetTables();
  slSFR.Clear();
  report.Clear();

  while (reader.ReadLine(line)) {
    if (Pos(u"[REGEND]", line) > 0) break;
    if (IsBlank(line) || line[0] == u';') continue;
    const u16 reduced = UnSpaceTabLine(line);
    const int p = Pos(u" EQU 0X", UpperAZ(reduced));
    // Positions count from 1: in "PORTA EQU 0X02C2" p is 6, so the address is the four characters
    // from 13, "02C2", and the name the first five.
    u16 address = p > 0 ? Trim(Mid(reduced, p + 7, 4)) : Trim(Mid(reduced, 7, 4));
    if (!address.empty() && address.back() == u'\'') address.pop_back();
    const u16 name = p > 0 ? Trim(Mid(reduced, 1, p - 1)) : Trim(reduced);
    int row;
    // A refused row skips both stores, so slSFR gets no entry that aSFRNames lacks.
    if (!TakeSfrRow(row)) continue;
    aSFRNames.Set(row, cSFRName, name);
    aSFRNames.Set(row, cSFRAddress, address);
    slSFR.Add(name + u"\u00FF" + address + u"\u00FF");
  }
  return true;
}

}  // namespace vxt
