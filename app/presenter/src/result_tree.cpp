/*
 * Turns the lines of a BitName file back into registers with their bits for the result view,
 * adding from the coverage where each description came from and which include-file names differ.
 * ResultRegisters tells bit lines from register lines by their shape and hangs each bit on the
 * register read last, so the order of the lines matters. The other public functions filter that
 * list, name a source and word the cross-check. None keeps state between calls.
 */
#include "presenter/result_tree.h"

#include <map>
#include <utility>

namespace vxt {

namespace {

/// The text between the first two double quotes from from on; moves from past the closing quote.
u16 Quoted(u16v line, size_t& from) {
  // Without any quote the result is empty and from stays where it was; without a closing quote the
  // rest of the line is taken.
  const size_t open = line.find(u'"', from);
  if (open == u16v::npos) return {};
  const size_t close = line.find(u'"', open + 1);
  if (close == u16v::npos) {
    from = line.size();
    return u16(line.substr(open + 1));
  }
  from = close + 1;
  return u16(line.substr(open + 1, close - open - 1));
}

/// A register line: NAME="description" 0xADDR (page P).
ResultRegister RegisterLine(u16v line, size_t equals) {
  ResultRegister r;
  r.name = u16(line.substr(0, equals));
  size_t at = equals + 1;
  r.description = Quoted(line, at);
  u16v rest = TrimView(line.substr(at));
  // In PORTA="Port A" 0x02C0 (page 12) the rest is 0x02C0 (page 12). The marker is found at 6, so
  // the address is 0x02C0; skipping its 7 characters and the closing bracket leaves 12. Without a
  // marker the whole rest is the address.
  const size_t page = rest.find(u" (page ");
  r.address = u16(TrimView(rest.substr(0, page)));
  if (page != u16v::npos) {
    u16v p = rest.substr(page + 7);
    if (!p.empty() && p.back() == u')') p.remove_suffix(1);
    r.page = u16(p);
  }
  return r;
}

/// True when the line after its "=" names a register and a bit number: REG.N,"description".
bool IsBitLine(u16v line, size_t equals) {
  const size_t dot = line.find(u'.', equals);
  const size_t comma = line.find(u",\"", equals);
  // The last test rejects a register line whose description has a dot and a comma of its own, as
  // in X="see 1.2,": there the first quote stands before the dot.
  return dot != u16v::npos && comma != u16v::npos && dot < comma && line.find(u'"', equals) > dot;
}

ResultBit BitLine(u16v line, size_t equals) {
  ResultBit b;
  b.name = u16(line.substr(0, equals));
  const size_t dot = line.find(u'.', equals);
  const size_t comma = line.find(u",\"", dot);
  // TON=T1CON.15,"Timer on" gives bit 15; a number that cannot be read becomes 0.
  b.number = ToInt(line.substr(dot + 1, comma - dot - 1)).value_or(0);
  size_t at = comma;
  b.description = Quoted(line, at);
  return b;
}

bool Holds(u16v text, const u16& upperFilter) { return ContainsUpperAZ(text, upperFilter); }

}  // namespace

std::vector<ResultRegister> ResultRegisters(const std::vector<u16>& lines, const Coverage& coverage) {
  std::map<u16, DescriptionSource> sources;
  // emplace keeps the first source when a register name occurs twice, whereas the assignment for
  // misnamed bits below keeps the last.
  for (const RegisterCoverage& r : coverage.registers) sources.emplace(r.name, r.source);
  std::map<std::pair<u16, int>, std::map<u16, std::vector<u16>>> misnamed;  // register, number -> bit -> names
  for (const MisnamedBit& m : coverage.bitCheck.misnamed) misnamed[{m.registerName, m.number}][m.bitName] = m.includeNames;

  std::vector<ResultRegister> registers;
  for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is "** BITNAMES **"
    const u16v line = lines[i];
    const size_t equals = line.find(u'=');
    if (equals == u16v::npos || equals == 0) continue;
    if (IsBitLine(line, equals)) {
      ResultBit bit = BitLine(line, equals);
      const size_t dot = line.find(u'.', equals);
      const u16 owner(line.substr(equals + 1, dot - equals - 1));
      // Only the last register is compared, so bits must follow their register's line. A bit whose
      // register stands further up opens a second entry of the same name, without address or
      // description.
      if (registers.empty() || registers.back().name != owner) {
        // Bits of a register that has no register line of its own.
        ResultRegister r;
        r.name = owner;
        auto s = sources.find(owner);
        if (s != sources.end()) r.source = s->second;
        registers.push_back(std::move(r));
      }
      if (auto m = misnamed.find({owner, bit.number}); m != misnamed.end())
        if (auto names = m->second.find(bit.name); names != m->second.end()) bit.includeNames = names->second;
      // Moved only after the lookup above, which still needs bit.name.
      registers.back().bits.push_back(std::move(bit));
    } else {
      ResultRegister r = RegisterLine(line, equals);
      auto s = sources.find(r.name);
      if (s != sources.end()) r.source = s->second;
      registers.push_back(std::move(r));
    }
  }
  return registers;
}

// Returns copies. A register stays with all its bits even when just one of them matches, and a
// blank filter keeps everything. The filter is put in upper case once here, as Holds expects it.
std::vector<ResultRegister> FilterResult(const std::vector<ResultRegister>& registers, u16v filter) {
  const u16 upper = UpperAZ(TrimView(filter));
  if (upper.empty()) return registers;
  std::vector<ResultRegister> kept;
  for (const ResultRegister& r : registers) {
    bool keep = Holds(r.name, upper) || Holds(r.description, upper);
    for (size_t i = 0; !keep && i < r.bits.size(); ++i)
      keep = Holds(r.bits[i].name, upper) || Holds(r.bits[i].description, upper);
    if (keep) kept.push_back(r);
  }
  return kept;
}

u16v SourceName(DescriptionSource source) {
  switch (source) {
    case DescriptionSource::Datasheet: return u"datasheet";
    case DescriptionSource::Generic: return u"family";
    case DescriptionSource::Default: return u"default";
    case DescriptionSource::None: break;
  }
  // Reached for None and for a value outside the enumeration. The switch has no default label, so
  // a compiler can warn when a new source is not handled.
  return u"none";
}

std::vector<u16> CrossCheckLines(const BitCrossCheck& check) {
  // Without counted include bits there is nothing to compare, and the caller gets an empty list.
  // Otherwise it gets two lines, and a third when names were taken from the include file.
  if (check.includeBits == 0) return {};
  std::vector<u16> lines;
  lines.push_back(u"Bits of the include file: " + IntToText(check.includeBits) + u", given by the datasheet: " +
                  IntToText(check.givenByDatasheet) + u", added from the include file: " +
                  IntToText(check.addedFromInclude) + u", given by no bit line: " + IntToText(check.MissingCount()) +
                  u" (in " + IntToText(static_cast<long long>(check.missing.size())) + u" registers).");
  lines.push_back(u"Bit lines whose name differs from the include file's: " +
                  IntToText(static_cast<long long>(check.misnamed.size())));
  if (check.namesTaken)
    lines.push_back(u"Bit lines renamed to the include file's names: " +
                    IntToText(static_cast<long long>(check.renamed.size())));
  return lines;
}

}  // namespace vxt
