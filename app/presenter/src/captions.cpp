#include "presenter/captions.h"

namespace vxt::captions {

u16 WrittenLine(u16v file) { return u"Written: " + u16(file); }

u16 NotWrittenLine(u16v reason) { return u"Not written: " + u16(reason); }

u16 CountsLine(const SavedFileSummary& summary) {
  return IntToText(summary.registers) + u" registers: " + IntToText(summary.byDatasheet) + u" from the datasheet, " +
         IntToText(summary.byGenericFamily) + u" from a family, " + IntToText(summary.byDefault) + u" by default, " +
         IntToText(summary.undescribed) + u" without; " + IntToText(summary.bitLines) + u" bit lines";
}

}  // namespace vxt::captions
