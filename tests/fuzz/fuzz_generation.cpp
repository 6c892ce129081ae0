// Fuzz target: a whole generation run from an include file and a converted datasheet.
// The input holds the include file, a line "#####", then the datasheet text; an input without
// that line is the datasheet alone, read with a small fixed include file. The datasheet is read
// as UTF-8 or in the ANSI code page, as its bytes decide; one whose first bytes are binary is
// refused as neither a PDF nor text.
#include "common/line_reader.h"
#include "core/bit_table.h"
#include "core/bitname_writer.h"
#include "core/datasheet_scanner.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "core/document_kind.h"
#include "core/register_table.h"
#include "fuzz/fuzz_support.h"
#include "support/linear_lookups.h"
#include "platform/files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace vxt;
using vxt::fuzz::ScratchFolder;

namespace {

/// The include file of an input that carries none.
constexpr std::string_view kFixedInclude =
    "[REGSTART]\n"
    "WREG0 EQU 0X0000\n"
    "SR EQU 0X0042\n"
    "RCON EQU 0X0740\n"
    "OSCCON EQU 0X0742\n"
    "CTL EQU 0X0200\n"
    "PIN1 EQU 0X0210\n"
    "PIN2 EQU 0X0212\n"
    "TMR1 EQU 0X0100\n"
    "TMR2 EQU 0X0106\n"
    "T1CON EQU 0X0104\n"
    "T2CON EQU 0X0110\n"
    "U1MODE EQU 0X0220\n"
    "U1STA EQU 0X0222\n"
    "U2MODE EQU 0X0230\n"
    "OC1CON EQU 0X0184\n"
    "OC2CON EQU 0X018A\n"
    "AD1CON1 EQU 0X0320\n"
    "OPTION_REG EQU 0X0400\n"
    "WAIT EQU 0X0230\n"
    "[REGEND]\n";

/// Bytes the line reader takes from a file at a time.
constexpr size_t kReaderBlock = size_t{1} << 18;

const Codepage& AnsiCodepage() {
  static const Codepage* codepage = new Codepage(Codepage::SystemDefault());
  return *codepage;
}

const DefaultDescriptions& Defaults() {
  static const DefaultDescriptions* defaults = [] {
    auto* d = new DefaultDescriptions;
    d->Load(VXT_STANDARD_SFR_FILE, AnsiCodepage());
    return d;
  }();
  return *defaults;
}

std::filesystem::path DatasheetFile() { return ScratchFolder() / "datasheet.txt"; }

/// One run's outcome: the lines of the file, or the reason (without its place) and line of a scan that stopped.
struct Outcome {
  std::vector<u16> lines;
  Coverage coverage;
  std::optional<std::string> failure;
  int failureLine = 0;
};

/// Every line of the file is one line of text with CR LF after it, "UNIMPLEMENTED" nowhere, and it is saved as such.
void CheckFile(const GenerationResult& result) {
  const std::vector<u16>& lines = result.lines;
  VXT_FUZZ_CHECK(result.device == u"24FUZZ");
  VXT_FUZZ_CHECK(result.includeFile == ScratchFolder() / "P24FUZZ.PPI");
  VXT_FUZZ_CHECK(lines.size() >= 2 && lines[0] == u"** BITNAMES **" && lines[1].empty());
  for (const u16& line : lines) {
    VXT_FUZZ_CHECK(!ContainsUpperAZ(line, u"UNIMPLEMENTED"));
    VXT_FUZZ_CHECK(line.find_first_of(u"\r\n") == u16::npos);
  }
  const Coverage& c = result.coverage;
  VXT_FUZZ_CHECK(c.bitLines >= 0 && static_cast<size_t>(c.bitLines) <= lines.size());
  VXT_FUZZ_CHECK(c.registers.size() <= RegisterTable::kCapacity);
  const bool dropped = c.registerRowsDropped > 0 || c.bitRowsDropped > 0 || c.defaultRowsDropped > 0;
  VXT_FUZZ_CHECK(result.warnings.empty() != dropped);

  // The save of lines already saved and read back would change nothing: it is checked for new lines only.
  static std::vector<u16>* saved = new std::vector<u16>;  // kept at exit
  if (lines == *saved) return;
  *saved = lines;
  const std::filesystem::path bnf = ScratchFolder() / "P24FUZZ.bnf";
  VXT_FUZZ_CHECK(BitNameFilePath(FromPath(ScratchFolder()), result.device) == bnf);
  VXT_FUZZ_CHECK(!SaveBitNameFile(lines, bnf, AnsiCodepage()));
  const std::string written = ReadFileBytes(bnf);
  VXT_FUZZ_CHECK(written == BitNameFileBytes(lines, AnsiCodepage()));
  size_t lineEnds = 0;
  for (size_t p = written.find("\r\n"); p != std::string::npos; p = written.find("\r\n", p + 2)) ++lineEnds;
  VXT_FUZZ_CHECK(lineEnds == lines.size());
  VXT_FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
}

/// The run of the fuzzed include file and datasheet for the device.
GenerationRequest FuzzRequest(u16 device) {
  GenerationRequest request;
  request.device = std::move(device);
  request.includeFolder = ScratchFolder();
  request.datasheet = DatasheetFile();
  request.defaults = &Defaults();
  request.codepage = AnsiCodepage();
  request.acceptUnmatched = true;  // a datasheet none of whose headings matches is written all the same here
  return request;
}

Outcome Run(size_t datasheetLines) {
  const GenerationRequest request = FuzzRequest(u" pic24fuzz ");
  const auto result = Generate(request);
  Outcome out;
  if (!result) {
    // A datasheet line can stop the scan; every other input of the run is in place.
    const GenerationError& e = result.error();
    VXT_FUZZ_CHECK(e.kind == GenerationErrorKind::ScanStopped);
    VXT_FUZZ_CHECK(e.file == PathText(request.datasheet));
    VXT_FUZZ_CHECK(e.line >= 1 && static_cast<size_t>(e.line) <= datasheetLines);
    const std::string place = e.file + ":" + std::to_string(e.line) + ": ";
    VXT_FUZZ_CHECK(e.message.size() > place.size() && e.message.compare(0, place.size(), place) == 0);
    out.failure = e.message.substr(place.size());
    out.failureLine = e.line;
    return out;
  }
  CheckFile(result.value());
  out.lines = result->lines;
  out.coverage = result->coverage;
  return out;
}

/// A datasheet whose first bytes are binary is refused as such, whatever else the input holds.
void RefusedAsNotText() {
  const GenerationRequest request = FuzzRequest(u"24FUZZ");
  const auto result = Generate(request);
  VXT_FUZZ_CHECK(!result.ok());
  VXT_FUZZ_CHECK(result.error().kind == GenerationErrorKind::MissingInput);
  VXT_FUZZ_CHECK(result.error().message == "datasheet '" + PathText(request.datasheet) + "' is neither a PDF nor a text file");
}

/// The tables after a scan of the datasheet: rows in use are whole, and every lookup finds what a scan of the
/// rows from the first finds.
void CheckTables(const Outcome& run, bool fixedInclude, std::string_view datasheet) {
  // The fixed include file, which most inputs use, is read once.
  static const RegisterTable* fixed = nullptr;
  RegisterTable registers;
  if (fixedInclude && fixed) {
    registers = *fixed;
  } else {
    const IncludeFile include = ReadIncludeFile(ScratchFolder() / "P24FUZZ.PPI", AnsiCodepage());
    for (const IncludeRegister& r : include.registers) registers.Append(r.name, r.address);
    if (fixedInclude) fixed = new RegisterTable(registers);
  }
  const size_t fromInclude = registers.size();
  BitTable bits;
  DatasheetScanner scanner(registers, bits, u"24FUZZ");
  std::optional<std::string> failure;
  {
    std::unique_ptr<ByteSource> source = std::make_unique<fuzz::MemorySource>(datasheet);  // the file's bytes
    const TextFormat format = DetectTextFormat(*source);
    LineReader lines(std::move(source), format, AnsiCodepage());
    try {
      scanner.Scan(lines, PathText(DatasheetFile()));
    } catch (const ScanError& e) {
      // The run reports the error's text, which a NUL character of the datasheet ends.
      const std::string place = e.file() + ":" + std::to_string(e.line()) + ": ";
      failure = std::string(e.what()).substr(place.size());
    }
  }
  VXT_FUZZ_CHECK(failure == run.failure);
  if (!failure) {
    const auto& headings = scanner.unmatchedHeadings();
    VXT_FUZZ_CHECK(headings.size() == run.coverage.unmatchedHeadings.size());
    for (size_t i = 0; i < headings.size(); ++i)
      VXT_FUZZ_CHECK(headings[i].line == run.coverage.unmatchedHeadings[i].line &&
                     headings[i].name == run.coverage.unmatchedHeadings[i].name);
  }

  // Each scan of the rows costs a pass over a table: the lookups are compared only while the bit table is small.
  const bool compare = bits.size() <= 4096;
  for (size_t r = 0; r < registers.size(); ++r) {
    const RegisterRow& row = registers[r];
    if (r >= fromInclude) VXT_FUZZ_CHECK(row.address.empty() && !row.name.empty());  // a generic row
    if (compare && (r < 64 || r % 64 == 0)) {
      VXT_FUZZ_CHECK(registers.Find(row.name) == test::FindLinear(registers, row.name));
      VXT_FUZZ_CHECK(registers.FindLike(row.name) == test::FindLikeLinear(registers, row.name));
      VXT_FUZZ_CHECK(bits.FindGroup(row.name) == test::FindGroupLinear(bits, row.name));
      VXT_FUZZ_CHECK(bits.FindGenericGroup(row.name) == test::FindGenericGroupLinear(bits, row.name));
    }
  }
  for (size_t r = 0; r < bits.size(); ++r) {
    const BitRow& row = bits[r];
    VXT_FUZZ_CHECK(!row.registerName.empty());
    VXT_FUZZ_CHECK(row.bitNumber.size() != 1);  // one digit is stored with a leading zero
    if (compare && (r < 256 || r % 64 == 0)) {
      const auto group = bits.FindGroup(row.registerName);
      VXT_FUZZ_CHECK(group == test::FindGroupLinear(bits, row.registerName));
      VXT_FUZZ_CHECK(group && *group <= r);
      for (const BitRow& member : bits.Group(*group)) VXT_FUZZ_CHECK(member.registerName == row.registerName);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view include, datasheet;
  const bool fixedInclude = !fuzz::SplitInput(bytes, include, datasheet);
  if (fixedInclude) {
    datasheet = bytes;
    include = kFixedInclude;
  }
  fuzz::WriteScratch("P24FUZZ.PPI", include);
  // A datasheet whose first line is "#pad" followed by k characters is moved behind blank lines so that
  // its text begins k bytes before the end of the reader's first block: lines, line ends and UTF-8
  // sequences then cross the block boundary.
  std::string padded;
  std::string_view unpadded;
  size_t padLines = 0;
  if (datasheet.substr(0, 4) == "#pad") {
    const size_t eol = datasheet.find('\n');
    const size_t k = std::min<size_t>(eol == std::string_view::npos ? datasheet.size() : eol, 64) - 4;
    unpadded = eol == std::string_view::npos ? std::string_view() : datasheet.substr(eol + 1);
    padLines = kReaderBlock - k;
    padded.assign(padLines, '\n');
    padded.append(unpadded);
    datasheet = padded;
  }
  // A datasheet that begins as a PDF goes to the PDF library, which this target does not feed.
  if (KindOfDocument(datasheet) == DocumentKind::Pdf || KindOfDocument(unpadded) == DocumentKind::Pdf) return 0;
  fuzz::WriteScratch("datasheet.txt", datasheet);
  if (KindOfDocument(datasheet) == DocumentKind::NotText) {
    RefusedAsNotText();
    return 0;
  }
  const auto lineCount = [](std::string_view text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  };

  const Outcome run = Run(lineCount(datasheet));
  // Small runs look into the tables.
  if (size <= 8192 && padded.empty()) CheckTables(run, fixedInclude, datasheet);
  // Blank lines change nothing: the text read across the block boundary gives the file it gives alone
  // (unless it starts with a byte-order mark, which counts only at the start of a file, or its lines end at
  // carriage returns alone, which they do only in a text without any line feed, as the padding's are).
  const bool carriageReturnLines =
      unpadded.find('\n') == std::string_view::npos && unpadded.find('\r') != std::string_view::npos;
  // (Nor when its first bytes alone are binary: behind the blank lines they are not looked at.)
  if (!padded.empty() && !carriageReturnLines && KindOfDocument(unpadded) != DocumentKind::NotText &&
      unpadded.substr(0, 3) != "\xEF\xBB\xBF" &&
      unpadded.substr(0, 2) != "\xFF\xFE" && unpadded.substr(0, 2) != "\xFE\xFF") {
    fuzz::WriteScratch("datasheet.txt", unpadded);
    const Outcome plain = Run(lineCount(unpadded));
    VXT_FUZZ_CHECK(run.failure == plain.failure);
    if (run.failure) VXT_FUZZ_CHECK(run.failureLine == plain.failureLine + static_cast<int>(padLines));
    VXT_FUZZ_CHECK(run.lines == plain.lines);
    VXT_FUZZ_CHECK(run.coverage.bitLines == plain.coverage.bitLines);
    VXT_FUZZ_CHECK(run.coverage.bitRowsDropped == plain.coverage.bitRowsDropped);
  }
  return 0;
}
