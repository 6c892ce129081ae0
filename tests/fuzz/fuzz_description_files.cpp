// Fuzz target: the description files and the default-description lookup.
// The input is a standard description file; a line "#####" in it starts a private file that is
// read behind it. Lookups use a few fixed register names and names made from the input's keys.
#include "dictionaries/sfr_defaults.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace vxt;

namespace {

/// Names every run looks up.
const char16_t* const kFixedNames[] = {u"WREG0", u"WREG15", u"TMR2",  u"TMR3HLD", u"PR1L",   u"PR1U",
                                       u"U1MODE", u"SR",    u"CTL",   u"",        u"   ",    u" TMR1 ",
                                       u"T",      u"IFS0",  u"OC1CON", u"ADC1BUF0", u"LATA",  u"\u00FFx"};

/// The lookup must give what a scan of the rows in table order gives.
void CheckLookup(const SfrDefaults& d, u16v name) {
  const u16 got = d.GetDefaultSFR(name);
  VXT_FUZZ_CHECK(got == GetDefaultSFRLinear(d.aSFRDefaults(), name));
  if (IsBlank(name)) VXT_FUZZ_CHECK(got.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view standard, priv;
  const bool hasPrivate = fuzz::SplitInput(bytes, standard, priv);
  const auto standardFile = fuzz::WriteScratch("StandardSFR16.txt", standard);
  const auto privateFile = fuzz::WriteScratch("PrivateSFR16.txt", priv);

  SfrDefaults d;
  d.ReadSFRFile(standardFile, true);
  const int standardRows = d.iSFRMaxDef() - 1;
  if (hasPrivate) d.ReadSFRFile(privateFile, false);

  // The rows: within the table's size, each an untrimmed key before the first "=" and a description that is
  // not blank and at most 999 characters long.
  VXT_FUZZ_CHECK(d.iSFRMaxDef() >= 1 && d.iSFRMaxDef() <= cNumDefNames + 1);
  VXT_FUZZ_CHECK(d.iSFRMaxDef() - 1 == static_cast<int>(d.aSFRDefaults().size()));
  VXT_FUZZ_CHECK(d.iSFRMaxDef() - 1 >= standardRows);
  if (d.Dropped() > 0) VXT_FUZZ_CHECK(d.iSFRMaxDef() == cNumDefNames + 1);
  for (const SfrDefault& row : d.aSFRDefaults()) {
    VXT_FUZZ_CHECK(!row.key.empty());
    VXT_FUZZ_CHECK(row.key.find(u'=') == u16::npos);
    VXT_FUZZ_CHECK(row.key[0] != u';');
    VXT_FUZZ_CHECK(!IsBlank(row.desc) && row.desc.size() <= 999);
    VXT_FUZZ_CHECK(row.key.find(u'\n') == u16::npos && row.desc.find(u'\r') == u16::npos);
  }

  // Reading the standard file again starts the table afresh.
  SfrDefaults again = d;
  again.ReadSFRFile(standardFile, true);
  VXT_FUZZ_CHECK(again.iSFRMaxDef() - 1 == standardRows);

  for (const char16_t* name : kFixedNames) CheckLookup(d, name);
  // Names made from the keys: the key itself, followed by characters that are translated or appended,
  // and cut by one character. Some first rows, some last ones (the private file's) and a few between.
  const auto& rows = d.aSFRDefaults();
  std::vector<size_t> picked;
  for (size_t i = 0; i < rows.size() && i < 6; ++i) picked.push_back(i);
  for (size_t i = rows.size() > 12 ? rows.size() - 6 : 6; i < rows.size(); ++i) picked.push_back(i);
  if (rows.size() > 12)
    for (size_t k = 1; k <= 4; ++k) picked.push_back((rows.size() * k + size) / 5 % rows.size());
  for (size_t i : picked) {
    const u16& key = rows[i].key;
    for (const char16_t* tail : {u"", u"1", u"2L", u"HU", u"10H"}) CheckLookup(d, key + tail);
    CheckLookup(d, u16v(key).substr(0, key.size() - 1));
    CheckLookup(d, u" " + key + u"L ");
    // The key's own row, or an earlier one with the same key, gives the name its description.
    const u16 got = d.GetDefaultSFR(key);
    if (key == Trim(key)) VXT_FUZZ_CHECK(!got.empty());
  }
  return 0;
}
