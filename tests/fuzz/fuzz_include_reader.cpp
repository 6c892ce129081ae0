// Fuzz target: one device include file, read into the SFR table and the sorted register list.
// The input is the whole include file P24FUZZ.PPI.
#include "common/string_list.h"
#include "core/generation.h"
#include "core/lookup_linear.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vxt;
using vxt::fuzz::ScratchFolder;

namespace {

constexpr char16_t kRegSep = u'\u00FF';

/// Every invariant of the tables and slSFR after a read of the include file.
void CheckAfterRead(const BnfGeneration& g, u16v device) {
  VXT_FUZZ_CHECK(g.iSFRNames >= 1 && g.iSFRNames <= cSFRNames + 1);
  VXT_FUZZ_CHECK(g.iBITNames == 1);
  VXT_FUZZ_CHECK(g.aBITNames.Cell(1, cBITRegName).empty());
  VXT_FUZZ_CHECK(g.sDevNum == device);
  const int rows = g.iSFRNames - 1;
  VXT_FUZZ_CHECK(g.slSFR.Count() <= static_cast<size_t>(rows));
  if (rows > 0) VXT_FUZZ_CHECK(g.slSFR.Count() >= 1);

  // slSFR: strictly ascending under the collation (equal entries are held once), each entry two fields.
  for (size_t i = 0; i < g.slSFR.Count(); ++i) {
    const u16& e = g.slSFR[i];
    VXT_FUZZ_CHECK(!e.empty() && e.back() == kRegSep);
    if (i > 0) VXT_FUZZ_CHECK(CollateCompare(g.slSFR[i - 1], e) < 0);
  }

  for (int r = 1; r <= rows; ++r) {
    const u16& name = g.aSFRNames.Cell(r, cSFRName);
    const u16& addr = g.aSFRNames.Cell(r, cSFRAddress);
    VXT_FUZZ_CHECK(addr.size() <= 4);
    VXT_FUZZ_CHECK(name == Trim(name));
    VXT_FUZZ_CHECK(addr.empty() || addr.front() > 32);
    VXT_FUZZ_CHECK(g.aSFRNames.Cell(r, cSFRDesc).empty());
    VXT_FUZZ_CHECK(g.aSFRNames.Cell(r, cSFRPage).empty());
    // The row's entry (or one equal to it under the collation) is in slSFR.
    const u16 entry = name + kRegSep + addr + kRegSep;
    const auto& items = g.slSFR.Items();
    auto it = std::lower_bound(items.begin(), items.end(), entry,
                               [](const u16& a, const u16& b) { return CollateCompare(a, b) < 0; });
    VXT_FUZZ_CHECK(it != items.end() && CollateCompare(*it, entry) == 0);
    if (!IsBlank(name)) VXT_FUZZ_CHECK(g.FindRegister(name) >= 1 && g.FindRegister(name) <= r);
    // The indexed lookups find exactly what a scan from row 1 finds (for some rows: a scan costs a pass).
    if (r <= 64 || r % 64 == 0) {
      VXT_FUZZ_CHECK(g.FindRegister(name) == FindRegisterLinear(g.aSFRNames, g.iSFRNames, name));
      // A datasheet form of the name: its digits written as x, its first letter as n.
      u16 like = name;
      for (char16_t& c : like)
        if (c >= u'0' && c <= u'9') c = u'x';
      VXT_FUZZ_CHECK(g.FindRegisterLike(like) == FindRegisterLikeLinear(g.aSFRNames, g.iSFRNames, like));
      if (!like.empty()) like[0] = u'n';
      VXT_FUZZ_CHECK(g.FindRegisterLike(like) == FindRegisterLikeLinear(g.aSFRNames, g.iSFRNames, like));
    }
  }
  for (int r = g.iSFRNames; r <= cSFRNames && r <= g.iSFRNames + 2; ++r)
    VXT_FUZZ_CHECK(g.aSFRNames.Cell(r, cSFRName).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteScratch("P24FUZZ.PPI", bytes);

  BnfGeneration g;
  g.sINCPath = FromPath(ScratchFolder()) + u"/";
  // The device name is matched without regard to letter case.
  VXT_FUZZ_CHECK(g.GetThePPI(u"24fuzz"));
  CheckAfterRead(g, u"24fuzz");

  // A second read of the same file starts from empty tables and gives the same result.
  const int rows = g.iSFRNames;
  const std::vector<u16> entries = g.slSFR.Items();
  g.aBITNames.Set(1, cBITRegName, u"LEFTOVER");
  g.iBITNames = 2;
  g.aSFRNames.Set(g.iSFRNames <= cSFRNames ? g.iSFRNames : 1, cSFRDesc, u"stale");
  VXT_FUZZ_CHECK(g.GetThePPI(u"P24FUZZ"));
  CheckAfterRead(g, u"P24FUZZ");
  VXT_FUZZ_CHECK(g.iSFRNames == rows);
  VXT_FUZZ_CHECK(g.slSFR.Items() == entries);
  VXT_FUZZ_CHECK(g.FindRegisterInBit(u"LEFTOVER") == -1);
  return 0;
}
