#include "cli/report_format.h"

#include "common/text.h"

#include <algorithm>
#include <string>

namespace vxt::cli {

namespace {

std::string PadRight(std::string s, size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

std::string PadLeft(const std::string& s, size_t w) { return s.size() < w ? std::string(w - s.size(), ' ') + s : s; }

// Display width of UTF-8 text: its number of code points.
size_t Width(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PadRightUtf8(const std::string& s, size_t w) {
  size_t n = Width(s);
  return n < w ? s + std::string(w - n, ' ') : s;
}

// Names in columns, filled row by row, each line indented by two spaces.
std::string Columns(const std::vector<std::string>& names, int width) {
  size_t widest = 0;
  for (const auto& n : names) widest = std::max(widest, Width(n));
  const size_t cell = widest + 2;
  // n columns take 2 + (n - 1) * cell + widest characters.
  const size_t room = static_cast<size_t>(std::max(width, 0));
  size_t perLine = room >= 2 + widest ? (room - 2 - widest) / cell + 1 : 1;
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size() || (i + 1) % perLine == 0;
    if (i % perLine == 0) out += "  ";
    out += last ? names[i] + "\n" : PadRightUtf8(names[i], cell);
  }
  return out;
}

}  // namespace

Report MakeReport(const Coverage& coverage, const ReportFiles& files) {
  Report r;
  r.files = files;
  for (const RegisterCoverage& c : coverage.registers) {
    std::vector<std::string>* list = nullptr;
    switch (c.source) {
      case DescriptionSource::Datasheet: list = &r.byDatasheet; break;
      case DescriptionSource::Generic: list = &r.byGenericFamily; break;
      case DescriptionSource::Default: list = &r.byDefault; break;
      case DescriptionSource::None: list = &r.undescribed; break;
    }
    list->push_back(ToUtf8(c.name));
  }
  r.counts = {static_cast<long long>(coverage.registers.size()),
              static_cast<long long>(r.byDatasheet.size()),
              static_cast<long long>(r.byGenericFamily.size()),
              static_cast<long long>(r.byDefault.size()),
              static_cast<long long>(r.undescribed.size()),
              coverage.bitLines};
  for (const UnmatchedHeading& h : coverage.unmatchedHeadings) r.unmatchedHeadings.push_back({h.line, ToUtf8(h.name)});
  r.registerRowsDropped = coverage.registerRowsDropped;
  r.bitRowsDropped = coverage.bitRowsDropped;
  r.defaultRowsDropped = coverage.defaultRowsDropped;
  return r;
}

std::string FormatReport(const Report& r, int width) {
  struct Row {
    std::string label;
    long long value;
  };
  const std::vector<Row> counts{
      {"Registers in the include file", r.counts.registers},
      {"  described by the datasheet under their own name", r.counts.byDatasheet},
      {"  described through their generic family", r.counts.byGenericFamily},
      {"  described by a default description", r.counts.byDefault},
      {"  without a description", r.counts.undescribed},
      {"Bit lines written", r.counts.bitLines},
  };
  size_t labelW = 0, valueW = 0;
  for (const Row& c : counts) {
    labelW = std::max(labelW, c.label.size());
    valueW = std::max(valueW, std::to_string(c.value).size());
  }

  std::string out = "Coverage report\n";
  const std::string privateShown = r.files.privateFile.empty()
                                       ? std::string("none")
                                       : r.files.privateFile + (r.files.privateFilePresent ? "" : " (not present)");
  const std::vector<std::pair<std::string, std::string>> head{
      {"BitName file", r.files.bnfFile},
      {"Include file", r.files.includeFile},
      {"Datasheet", r.files.datasheet},
      {"Private descriptions", privateShown},
  };
  for (const auto& [label, path] : head) out += "  " + PadRight(label + ":", 22) + path + "\n";

  out += "\nCounts\n";
  for (const Row& c : counts) out += "  " + PadRight(c.label + " ", labelW + 2) + PadLeft(std::to_string(c.value), valueW) + "\n";

  const std::vector<std::pair<std::string, const std::vector<std::string>*>> bySource{
      {"Registers described by the datasheet under their own name", &r.byDatasheet},
      {"Registers described through their generic family", &r.byGenericFamily},
      {"Registers described by a default description", &r.byDefault},
  };
  for (const auto& [title, names] : bySource) {
    out += "\n" + title + " (" + std::to_string(names->size()) + ")\n";
    out += names->empty() ? "  none\n" : Columns(*names, width);
  }

  out += "\nRegisters without a description (" + std::to_string(r.undescribed.size()) + ")\n";
  if (r.undescribed.empty()) {
    out += "  none\n";
  } else {
    out += Columns(r.undescribed, width);
    out += "  To describe them, add lines NAME=description (a NAME may be the beginning of several\n"
           "  register names) to the private description file.\n";
  }

  out += "\nDatasheet headings that matched no register (" + std::to_string(r.unmatchedHeadings.size()) + ")\n";
  if (r.unmatchedHeadings.empty()) {
    out += "  none\n";
  } else {
    size_t lineW = 0;
    for (const ReportHeading& h : r.unmatchedHeadings) lineW = std::max(lineW, std::to_string(h.line).size());
    for (const ReportHeading& h : r.unmatchedHeadings)
      out += "  line " + PadLeft(std::to_string(h.line), lineW) + "  " + h.name + "\n";
  }

  out += "\nFull tables\n";
  const std::vector<Row> dropped{
      {"register table: rows dropped", r.registerRowsDropped},
      {"bit table: rows dropped", r.bitRowsDropped},
      {"default description table: lines dropped", r.defaultRowsDropped},
  };
  bool any = false;
  size_t dropW = 0, dropValueW = 0;
  for (const Row& d : dropped) {
    dropW = std::max(dropW, d.label.size());
    dropValueW = std::max(dropValueW, std::to_string(d.value).size());
  }
  for (const Row& d : dropped) {
    if (d.value == 0) continue;
    any = true;
    out += "  " + PadRight(d.label + " ", dropW + 2) + PadLeft(std::to_string(d.value), dropValueW) + "\n";
  }
  if (!any) out += "  none: no rows were dropped\n";
  return out;
}

}  // namespace vxt::cli
