/*
 * Builds the text of a run's status, its counts, the write buttons and the result view's rows from
 * the values passed in, without keeping any state. SeveralWrittenLine ends in WrittenLine or
 * NotWrittenLine, so a run for several devices opens its line like a run for one.
 */
#include "presenter/captions.h"

namespace vxt::captions {

u16 WrittenLine(u16v file) { return u"Written: " + u16(file); }

u16 NotWrittenLine(u16v reason) { return u"Not written: " + u16(reason); }

u16 CountsLine(const SavedFileSummary& summary) {
  return IntToText(summary.registers) + u" registers: " + IntToText(summary.byDatasheet) + u" from the datasheet, " +
         IntToText(summary.byGenericFamily) + u" from a family, " + IntToText(summary.byDefault) + u" by default, " +
         IntToText(summary.undescribed) + u" without; " + IntToText(summary.bitLines) + u" bit lines";
}

u16 WriteButton(u16v device) { return u"Write P" + u16(device) + u".bnf"; }

// Page and description appear only when filled, the source in every line: "STATUS  0x03  page 12
// [datasheet]  Status register".
u16 ResultRegisterLine(const ResultRegister& r) {
  u16 line = r.name + u"  " + r.address;
  if (!r.page.empty()) line += u"  page " + r.page;
  line += u"  [" + u16(SourceName(r.source)) + u"]";
  if (!r.description.empty()) line += u"  " + r.description;
  return line;
}

u16 ResultBitLine(const ResultBit& b) {
  u16 line = b.name + u"  bit " + IntToText(b.number);
  if (!b.description.empty()) line += u"  " + b.description;
  // Filled only when the line's own name is none of the include file's names for this bit.
  if (!b.includeNames.empty()) {
    line += u"  " + u16(kMisnamedMark);
    for (size_t i = 0; i < b.includeNames.size(); ++i) line += (i ? u", " : u"") + b.includeNames[i];
  }
  return line;
}

u16 ResultHeading(const ResultDisplay& result) {
  return u"Registers shown: " + IntToText(static_cast<long long>(result.registers.size())) + u" of " +
         IntToText(static_cast<long long>(result.allRegisters));
}

u16 WriteSeveralButton(std::size_t count) { return u"Write " + IntToText(static_cast<long long>(count)) + u" BitName files"; }

u16 SeveralWrittenLine(std::size_t written, std::size_t total, u16v folder) {
  const u16 files = IntToText(static_cast<long long>(total)) + u" BitName files";
  if (written == 0) return NotWrittenLine(u"none of the " + files);
  return WrittenLine(IntToText(static_cast<long long>(written)) + u" of " + files + u" in " + u16(folder));
}

u16 DeviceOutcomeLine(const DeviceOutcomeDisplay& outcome) {
  return outcome.device + u": " + outcome.state + (outcome.detail.empty() ? u"" : u" - " + outcome.detail);
}

}  // namespace vxt::captions
