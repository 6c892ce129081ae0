/*
 * Condenses a Coverage into a Report and lays that Report out as plain text. MakeReport sorts the
 * registers into lists by the source of their description and takes the counts from those lists,
 * so the two agree. FormatReport prints the sections in a fixed order, and helpers write name
 * columns, documents and the bit check. Aligned sections are built in two passes, the first
 * measuring the widest entry and the second padding to it. Names are measured in code points,
 * fixed labels and numbers in bytes.
 */
#include "cli/report_format.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <string>

namespace vxt::cli {

namespace {

// Counts bytes, so it suits ASCII text; names go through PadRightUtf8. A text that is already wide
// enough is returned whole, never cut.
std::string PadRight(std::string s, size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

// Puts the blanks in front, which lines numbers up at their last digit.
std::string PadLeft(const std::string& s, size_t w) { return s.size() < w ? std::string(w - s.size(), ' ') + s : s; }

// Display width of UTF-8 text: its number of code points.
size_t Width(const std::string& s) {
  // Continuation bytes (10xxxxxx) are skipped: "é" is C3 A9 and counts as 1. A wide or combining
  // character also counts as 1, so it can shift a column on screen.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "é" padded to 3 gets two blanks, where PadRight would count two bytes and add only one.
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
  // With width 80 and a widest name of 8, cell is 10 and (80 - 2 - 8) / 10 + 1 gives 8 columns,
  // which fill 2 + 70 + 8 = 80 characters. The comparison comes first because the unsigned
  // subtraction would wrap in a narrow width. The result is at least 1, so the remainders below
  // never divide by zero.
  size_t perLine = room >= 2 + widest ? (room - 2 - widest) / cell + 1 : 1;
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name of a line gets a newline instead of padding, so no line ends in blanks and the
    // text ends in a newline, which BitCheckSections relies on.
    bool last = i + 1 == names.size() || (i + 1) % perLine == 0;
    if (i % perLine == 0) out += "  ";
    out += last ? names[i] + "\n" : PadRightUtf8(names[i], cell);
  }
  return out;
}

/// The documents of the run with the headings each matched, the registers each described, and the page there.
std::string DocumentSections(const Report& r, int width) {
  std::string out = "\nDocuments (" + std::to_string(r.documents.size()) + ")\n";
  if (r.documents.empty()) out += "  none\n";
  for (size_t d = 0; d < r.documents.size(); ++d) {
    const DocumentCoverage& doc = r.documents[d];
    out += "  " + std::to_string(d + 1) + ". " + doc.path + ": " + std::to_string(doc.facts.headingsRead) +
           " headings read, " + std::to_string(doc.facts.headingsMatched) + " matched a register\n";
    std::vector<std::string> names;
    for (const HeadingLine& h : doc.matchedHeadings) {
      std::string name = ToUtf8(h.name);
      // A name matched by several headings is shown once, in the order of its first appearance.
      // The list can therefore be shorter than the matched count printed above it.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    if (!names.empty()) out += Columns(names, width);
  }

  // Each row holds the name, the page or an empty text, and the document counted from 1. Registers
  // described in another way, such as through their generic family, are left out.
  std::vector<std::array<std::string, 3>> described;
  for (const RegisterCoverage& c : r.registers)
    if (c.source == DescriptionSource::Datasheet)
      described.push_back({ToUtf8(c.name), c.page.empty() ? std::string() : "page " + ToUtf8(c.page),
                           "document " + std::to_string(c.document + 1)});
  out += "\nRegisters described from a document (" + std::to_string(described.size()) + ")\n";
  if (described.empty()) out += "  none\n";
  size_t nameW = 0, pageW = 0;
  for (const auto& row : described) {
    nameW = std::max(nameW, Width(row[0]));
    pageW = std::max(pageW, row[1].size());
  }
  for (const auto& row : described) out += "  " + PadRightUtf8(row[0], nameW + 2) + PadRight(row[1], pageW + 2) + row[2] + "\n";
  return out;
}

/// The bit lines held against the include file's bit section.
std::string BitCheckSections(const BitCrossCheck& check, int width) {
  std::string out = "\nBits of the include file\n";
  // Returning here drops the sections on differing, renamed and missing bits as well, not only the
  // counts.
  if (check.includeBits == 0) return out + "  none: the include file lists no bits\n";
  const std::vector<std::pair<std::string, long long>> counts{
      {"Bits in the include file's bit section", check.includeBits},
      {"  given by a bit line from the documents", check.givenByDatasheet},
      {"  written from the include file (--include-bits)", check.addedFromInclude},
      {"  given by no bit line", check.MissingCount()},
  };
  // The leading blanks of the indented labels belong to their text, so they count towards the
  // width.
  size_t labelW = 0, valueW = 0;
  for (const auto& [label, value] : counts) {
    labelW = std::max(labelW, label.size());
    valueW = std::max(valueW, std::to_string(value).size());
  }
  for (const auto& [label, value] : counts)
    out += "  " + PadRight(label + " ", labelW + 2) + PadLeft(std::to_string(value), valueW) + "\n";

  out += "\nBit lines whose name differs from the include file's (" + std::to_string(check.misnamed.size()) + ")\n";
  if (check.misnamed.empty()) out += "  none\n";
  // Entries such as "NAME=REG.3" are built first to find their width. The list runs parallel to
  // check.misnamed, and the loop below uses one index for both.
  std::vector<std::string> shown;
  size_t lineW = 0;
  for (const MisnamedBit& m : check.misnamed) {
    shown.push_back(ToUtf8(m.bitName) + "=" + ToUtf8(m.registerName) + "." + std::to_string(m.number));
    lineW = std::max(lineW, Width(shown.back()));
  }
  for (size_t i = 0; i < check.misnamed.size(); ++i) {
    std::string names;
    // One bit can have several names in the include file; they are joined with commas.
    for (const u16& n : check.misnamed[i].includeNames) names += (names.empty() ? "" : ", ") + ToUtf8(n);
    out += "  " + PadRightUtf8(shown[i], lineW + 2) + "include file: " + names + "\n";
  }

  // Without namesTaken the section is absent; with it, an empty list still prints "none", so the
  // two cases can be told apart.
  if (check.namesTaken) {
    out += "\nBit lines renamed to the include file's names (" + std::to_string(check.renamed.size()) + ")\n";
    if (check.renamed.empty()) out += "  none\n";
    std::vector<std::string> renamed;
    size_t renamedW = 0;
    for (const RenamedBit& b : check.renamed) {
      renamed.push_back(ToUtf8(b.datasheetName) + "=" + ToUtf8(b.registerName) + "." + std::to_string(b.number));
      renamedW = std::max(renamedW, Width(renamed.back()));
    }
    for (size_t i = 0; i < check.renamed.size(); ++i)
      out += "  " + PadRightUtf8(renamed[i], renamedW + 2) + "written as " + ToUtf8(check.renamed[i].includeName) +
             "\n";
  }

  // The first number counts bits, the second the registers they belong to.
  out += "\nInclude file bits that no bit line gives (" + std::to_string(check.MissingCount()) + ", in " +
         std::to_string(check.missing.size()) + " registers)\n";
  if (check.missing.empty()) out += "  none\n";
  for (const MissingBits& m : check.missing) {
    out += "  " + ToUtf8(m.registerName) + " (" + std::to_string(m.bitNames.size()) + ")\n";
    std::vector<std::string> names;
    for (const u16& n : m.bitNames) names.push_back(ToUtf8(n));
    // Two characters fewer leave room for the extra indent added next. A negative width is
    // harmless, since Columns raises it to 0.
    std::string columns = Columns(names, width - 2);
    // Each line start gets two more blanks: "  A\n  B\n" has them inserted at 0 and then at 6, and
    // the loop ends when at reaches the size, 12. This needs the final newline from Columns,
    // because npos + 1 is 0 and would start the loop over.
    for (size_t at = 0; at < columns.size(); at = columns.find('\n', at) + 1) columns.insert(at, "  ");
    out += columns;
  }
  return out;
}

}  // namespace

Report MakeReport(const Coverage& coverage, const ReportFiles& files) {
  Report r;
  r.files = files;
  for (const RegisterCoverage& c : coverage.registers) {
    // Each DescriptionSource value needs a case below: list is dereferenced after the switch and
    // would still be null for a value without one.
    std::vector<std::string>* list = nullptr;
    switch (c.source) {
      case DescriptionSource::Datasheet: list = &r.byDatasheet; break;
      case DescriptionSource::Generic: list = &r.byGenericFamily; break;
      case DescriptionSource::Default: list = &r.byDefault; break;
      case DescriptionSource::None: list = &r.undescribed; break;
    }
    // Names keep the order of coverage.registers within their list.
    list->push_back(ToUtf8(c.name));
  }
  // The values are matched to the fields of ReportCounts by position, so the order here must
  // follow the order of that type. The four list sizes add up to the number of registers.
  r.counts = {static_cast<long long>(coverage.registers.size()),
              static_cast<long long>(r.byDatasheet.size()),
              static_cast<long long>(r.byGenericFamily.size()),
              static_cast<long long>(r.byDefault.size()),
              static_cast<long long>(r.undescribed.size()),
              coverage.bitLines};
  for (const UnmatchedHeading& h : coverage.unmatchedHeadings) {
    // A PDF's text lines are the reader's own: its page is the place that the user finds again.
    const bool fromPdf = h.document < coverage.documents.size() && coverage.documents[h.document].fromPdf;
    // FormatReport takes an empty page as the sign to print the line number. A PDF heading without
    // a page therefore falls back to its line too.
    r.unmatchedHeadings.push_back({h.line, ToUtf8(h.name), h.document, fromPdf ? ToUtf8(h.page) : std::string()});
  }
  r.registerRowsDropped = coverage.registerRowsDropped;
  r.bitRowsDropped = coverage.bitRowsDropped;
  r.defaultRowsDropped = coverage.defaultRowsDropped;
  r.includeBitsDropped = coverage.includeBitsDropped;
  r.datasheetNotUtf8At = coverage.datasheetNotUtf8At;
  r.documents = coverage.documents;
  r.registers = coverage.registers;
  r.bitCheck = coverage.bitCheck;
  r.datasheetNotes = coverage.datasheetNotes;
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
  // Three cases are shown: no file configured ("none"), a path whose file is absent ("not
  // present"), and the plain path.
  const std::string privateShown = r.files.privateFile.empty()
                                       ? std::string("none")
                                       : r.files.privateFile + (r.files.privateFilePresent ? "" : " (not present)");
  const std::vector<std::pair<std::string, std::string>> head{
      {"BitName file", r.files.bnfFile},
      {"Include file", r.files.includeFile},
      {"Datasheet", r.files.datasheet},
      {"Private descriptions", privateShown},
  };
  // The longest label, "Private descriptions:", has 21 characters, so 22 leaves one blank. A
  // longer label would run into its value.
  for (const auto& [label, path] : head) out += "  " + PadRight(label + ":", 22) + path + "\n";
  // This asks whether an offset exists, not what it is, so an offset of 0 is reported too.
  if (r.datasheetNotUtf8At)
    out += "  " + PadRight("Datasheet encoding:", 22) + "read in the code page: not UTF-8 at byte offset " +
           std::to_string(*r.datasheetNotUtf8At) + "\n";

  out += "\nCounts\n";
  for (const Row& c : counts) out += "  " + PadRight(c.label + " ", labelW + 2) + PadLeft(std::to_string(c.value), valueW) + "\n";

  // The lists are referred to by pointer, which is valid because r outlives this function's
  // locals.
  const std::vector<std::pair<std::string, const std::vector<std::string>*>> bySource{
      {"Registers described by the datasheet under their own name", &r.byDatasheet},
      {"Registers described through their generic family", &r.byGenericFamily},
      {"Registers described by a default description", &r.byDefault},
  };
  for (const auto& [title, names] : bySource) {
    out += "\n" + title + " (" + std::to_string(names->size()) + ")\n";
    // Columns gives an empty text for no names, so "none" has to be written here.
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
    // "line 5083" in a text, "page 45" in a PDF: the numbers of each kind aligned, then the names.
    size_t lineW = 0, pageW = 0;
    for (const ReportHeading& h : r.unmatchedHeadings) {
      if (h.page.empty()) lineW = std::max(lineW, std::to_string(h.line).size());
      else pageW = std::max(pageW, Width(h.page));
    }
    std::vector<std::string> places;
    size_t placeW = 0;
    for (const ReportHeading& h : r.unmatchedHeadings) {
      places.push_back(h.page.empty() ? "line " + PadLeft(std::to_string(h.line), lineW)
                                      : "page " + PadLeft(h.page, pageW));
      placeW = std::max(placeW, Width(places.back()));
    }
    for (size_t i = 0; i < r.unmatchedHeadings.size(); ++i) {
      const ReportHeading& h = r.unmatchedHeadings[i];
      // The document is named only when there are several; with one it would say nothing new.
      out += (r.documents.size() > 1 ? "  document " + std::to_string(h.document + 1) + " " : "  ") +
             PadRightUtf8(places[i], placeW) + "  " + h.name + "\n";
    }
  }

  out += DocumentSections(r, width);
  out += BitCheckSections(r.bitCheck, width);

  out += "\nNotes on the datasheet (" + std::to_string(r.datasheetNotes.size()) + ")\n";
  if (r.datasheetNotes.empty()) out += "  none\n";
  for (const std::string& note : r.datasheetNotes) out += "  " + note + "\n";

  out += "\nFull tables\n";
  const std::vector<Row> dropped{
      {"register table: rows dropped", r.registerRowsDropped},
      {"bit table: rows dropped", r.bitRowsDropped},
      {"default description table: lines dropped", r.defaultRowsDropped},
      {"include file bit section: lines dropped", r.includeBitsDropped},
  };
  bool any = false;
  size_t dropW = 0, dropValueW = 0;
  // Rows with a zero count are measured as well, though they are not printed, so a label's column
  // does not depend on which tables overflowed.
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
