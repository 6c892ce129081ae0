// The report as JSON: the same Report as the text, for scripts.
#include "cli/report_format.h"

#include <cstdio>
#include <string>

namespace vxt::cli {

namespace {

/// A JSON string: quotes, backslashes and control characters escaped; other UTF-8 passes unchanged.
std::string Quoted(const std::string& s) {
  // Escapes byte by byte. This works for UTF-8 because the bytes of its multi-byte characters are
  // all 0x80 or above and cannot be mistaken for a quote or a backslash.
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
        // character without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Gives a JSON array of strings, "[]" for no names. The separator goes before each element but the
// first, so no comma trails.
std::string Names(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + Quoted(names[i]);
  return out + "]";
}

}  // namespace

// The JSON is put together by hand, so each piece must leave its commas and brackets matching the
// next. Keys and their order are fixed here, and a changed key affects the scripts that read it.
// Unlike the text report there is no width, and names are not aligned.
std::string FormatReportJson(const Report& r) {
  const ReportCounts& c = r.counts;
  std::string out = "{\n";
  out += "  \"counts\": {\"registers\": " + std::to_string(c.registers) +
         ", \"datasheet\": " + std::to_string(c.byDatasheet) +
         ", \"genericFamily\": " + std::to_string(c.byGenericFamily) +
         ", \"default\": " + std::to_string(c.byDefault) + ", \"none\": " + std::to_string(c.undescribed) +
         ", \"bitLines\": " + std::to_string(c.bitLines) + "},\n";
  // A missing path is written as null, not as an empty string. The presence flag is separate,
  // since a path can be given while its file is absent.
  out += "  \"files\": {\"bitNameFile\": " + Quoted(r.files.bnfFile) +
         ", \"includeFile\": " + Quoted(r.files.includeFile) + ", \"datasheet\": " + Quoted(r.files.datasheet) +
         ", \"privateDescriptions\": " + (r.files.privateFile.empty() ? std::string("null") : Quoted(r.files.privateFile)) +
         ", \"privateDescriptionsPresent\": " + (r.files.privateFilePresent ? "true" : "false") + "},\n";
  out += "  \"registers\": {\n";
  out += "    \"datasheet\": " + Names(r.byDatasheet) + ",\n";
  out += "    \"genericFamily\": " + Names(r.byGenericFamily) + ",\n";
  out += "    \"default\": " + Names(r.byDefault) + ",\n";
  out += "    \"none\": " + Names(r.undescribed) + "\n  },\n";
  out += "  \"unmatchedHeadings\": [";
  // Both line and page are given, where the text report shows one of them; page is null when there
  // is none. Documents are counted from 1, as in the text.
  for (size_t i = 0; i < r.unmatchedHeadings.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"document\": " + std::to_string(r.unmatchedHeadings[i].document + 1) +
           ", \"line\": " + std::to_string(r.unmatchedHeadings[i].line) + ", \"page\": " +
           (r.unmatchedHeadings[i].page.empty() ? std::string("null") : Quoted(r.unmatchedHeadings[i].page)) +
           ", \"name\": " + Quoted(r.unmatchedHeadings[i].name) + "}";
  out += "],\n";
  out += "  \"documents\": [";
  for (size_t d = 0; d < r.documents.size(); ++d) {
    const DocumentCoverage& doc = r.documents[d];
    std::vector<std::string> matched;
    // Repeated names stay in this list, one for each matched heading, while the text report shows
    // each name once.
    for (const HeadingLine& h : doc.matchedHeadings) matched.push_back(ToUtf8(h.name));
    out += std::string(d ? ", " : "") + "{\"path\": " + Quoted(doc.path) +
           ", \"headingsRead\": " + std::to_string(doc.facts.headingsRead) +
           ", \"headingsMatched\": " + Names(matched) + "}";
  }
  out += "],\n";
  const BitCrossCheck& b = r.bitCheck;
  // All totals are written even when the include file has no bits, a case in which the text report
  // stops early. The misnamed array opened at the end is closed further down.
  out += "  \"includeBits\": {\"total\": " + std::to_string(b.includeBits) +
         ", \"givenByDocuments\": " + std::to_string(b.givenByDatasheet) +
         ", \"addedFromIncludeFile\": " + std::to_string(b.addedFromInclude) +
         ", \"givenByNoLine\": " + std::to_string(b.MissingCount()) + ",\n    \"misnamed\": [";
  for (size_t i = 0; i < b.misnamed.size(); ++i) {
    const MisnamedBit& m = b.misnamed[i];
    std::vector<std::string> names;
    for (const u16& n : m.includeNames) names.push_back(ToUtf8(n));
    out += std::string(i ? ", " : "") + "{\"register\": " + Quoted(ToUtf8(m.registerName)) +
           ", \"bit\": " + std::to_string(m.number) + ", \"name\": " + Quoted(ToUtf8(m.bitName)) +
           ", \"includeNames\": " + Names(names) + "}";
  }
  // The renamed key exists only when namesTaken is set, so a reader must allow for its absence. An
  // empty array means that names were taken but none changed.
  if (b.namesTaken) {
    out += "],\n    \"renamed\": [";
    for (size_t i = 0; i < b.renamed.size(); ++i) {
      const RenamedBit& n = b.renamed[i];
      out += std::string(i ? ", " : "") + "{\"register\": " + Quoted(ToUtf8(n.registerName)) +
             ", \"bit\": " + std::to_string(n.number) + ", \"datasheetName\": " + Quoted(ToUtf8(n.datasheetName)) +
             ", \"includeName\": " + Quoted(ToUtf8(n.includeName)) + "}";
    }
  }
  // The leading bracket closes whichever array is still open: renamed if it was written, otherwise
  // misnamed.
  out += "],\n    \"missing\": [";
  for (size_t i = 0; i < b.missing.size(); ++i) {
    std::vector<std::string> names;
    for (const u16& n : b.missing[i].bitNames) names.push_back(ToUtf8(n));
    out += std::string(i ? ", " : "") + "{\"register\": " + Quoted(ToUtf8(b.missing[i].registerName)) +
           ", \"bits\": " + Names(names) + "}";
  }
  out += "]},\n";
  out += "  \"datasheetNotes\": " + Names(r.datasheetNotes) + ",\n";
  // Zero counts are written too, unlike in the text report. This is the last member, so no comma
  // follows it.
  out += "  \"droppedRows\": {\"registerTable\": " + std::to_string(r.registerRowsDropped) +
         ", \"bitTable\": " + std::to_string(r.bitRowsDropped) +
         ", \"defaultTable\": " + std::to_string(r.defaultRowsDropped) +
         ", \"includeBitSection\": " + std::to_string(r.includeBitsDropped) + "}\n";
  return out + "}\n";
}

// Makes the file's own escaping available to other code, so that JSON written elsewhere follows
// the same rules; the result includes the quotes.
std::string JsonString(const std::string& text) { return Quoted(text); }

}  // namespace vxt::cli
