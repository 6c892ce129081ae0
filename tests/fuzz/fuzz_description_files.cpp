// Fuzz target: the description files and the default-description lookup.
// The input is a standard description file; a line "#####" in it starts a private file that is
// read behind it. Lookups use a few fixed register names and names made from the input's keys.
#include "dictionaries/default_descriptions.h"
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

/// The default description of a register name: the longest key that begins the trimmed name (the first row of
/// equal keys), followed by the two characters after the key, L, H and U written out.
u16 LookupLinear(const DefaultDescriptions& defaults, u16v registerName) {
  const u16 name = Trim(registerName);
  if (name.empty()) return {};
  const DefaultDescription* best = nullptr;
  for (const DefaultDescription& row : defaults.rows()) {
    const size_t k = row.key.size();
    if (k > name.size() || name.compare(0, k, row.key) != 0) continue;
    if (!best || k > best->key.size()) best = &row;
  }
  if (!best) return {};
  u16 result = best->description;
  for (size_t i = best->key.size(); i < name.size() && i < best->key.size() + 2; ++i) {
    switch (name[i]) {
      case u'L': result += u", Low byte"; break;
      case u'H': result += u", High byte"; break;
      case u'U': result += u", Upper byte"; break;
      default: result.push_back(name[i]);
    }
  }
  return result;
}

/// The lookup must give what a scan of the rows in table order gives.
void CheckLookup(const DefaultDescriptions& d, u16v name) {
  const u16 got = d.Lookup(name);
  VXT_FUZZ_CHECK(got == LookupLinear(d, name));
  if (IsBlank(name)) VXT_FUZZ_CHECK(got.empty());
}

bool SameRows(const std::vector<DefaultDescription>& a, const std::vector<DefaultDescription>& b, size_t count) {
  if (a.size() < count || b.size() < count) return false;
  for (size_t i = 0; i < count; ++i)
    if (a[i].key != b[i].key || a[i].description != b[i].description) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view standard, priv;
  const bool hasPrivate = fuzz::SplitInput(bytes, standard, priv);
  const auto standardFile = fuzz::WriteScratch("StandardSFR16.txt", standard);
  const auto privateFile = fuzz::WriteScratch("PrivateSFR16.txt", priv);
  static const Codepage* codepage = new Codepage(Codepage::SystemDefault());

  DefaultDescriptions d;
  d.Load(standardFile, *codepage);
  const size_t standardRows = d.rows().size();
  const int standardDropped = d.dropped();
  if (hasPrivate) d.Load(privateFile, *codepage);

  // The rows: within the table's size, each an untrimmed key before the first "=" and a description that is
  // not blank and at most 999 characters long.
  const auto& rows = d.rows();
  VXT_FUZZ_CHECK(rows.size() <= DefaultDescriptions::kCapacity);
  VXT_FUZZ_CHECK(rows.size() >= standardRows && d.dropped() >= standardDropped);
  if (d.dropped() > 0) VXT_FUZZ_CHECK(rows.size() == DefaultDescriptions::kCapacity);
  for (const DefaultDescription& row : rows) {
    VXT_FUZZ_CHECK(!row.key.empty());
    VXT_FUZZ_CHECK(row.key.find(u'=') == u16::npos);
    VXT_FUZZ_CHECK(row.key[0] != u';');
    VXT_FUZZ_CHECK(!IsBlank(row.description) && row.description.size() <= 999);
    for (const u16* field : {&row.key, &row.description})
      VXT_FUZZ_CHECK(field->find_first_of(u"\r\n") == u16::npos);
  }

  for (const char16_t* name : kFixedNames) CheckLookup(d, name);
  // Names made from the keys: the key itself, followed by characters that are translated or appended,
  // and cut by one character. Some first rows, some last ones (the private file's) and a few between.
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
    if (key == Trim(key)) VXT_FUZZ_CHECK(!d.Lookup(key).empty());
  }

  // A cleared table read again holds the standard file's rows alone.
  const std::vector<DefaultDescription> before = rows;
  d.Clear();
  VXT_FUZZ_CHECK(d.rows().empty() && d.dropped() == 0 && d.Lookup(u"WREG0").empty());
  d.Load(standardFile, *codepage);
  VXT_FUZZ_CHECK(d.rows().size() == standardRows && d.dropped() == standardDropped);
  VXT_FUZZ_CHECK(SameRows(d.rows(), before, standardRows));
  return 0;
}
