// Fuzz target: a whole generation run from an include file and a converted datasheet.
// The input holds the include file, a line "#####", then the datasheet text; an input without
// that line is the datasheet alone, read with a small fixed include file. The datasheet is read
// as UTF-8 or in the ANSI code page, as its bytes decide.
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

/// Bytes the text reader takes from a file at a time.
constexpr size_t kReaderBlock = size_t{1} << 18;

const SfrDefaults& Defaults(bool linear) {
  static const SfrDefaults* both = [] {
    auto* d = new SfrDefaults[2];
    d[0].ReadSFRFile(VXT_STANDARD_SFR_FILE, true);
    d[1] = d[0];
    d[1].linearLookups = true;
    return d;
  }();
  return both[linear ? 1 : 0];
}

/// One run's outcome: the lines written, the counters, and the message of a scan that failed.
struct Outcome {
  std::vector<u16> lines;
  int sfrRows = 0;
  int bitRows = 0;
  std::optional<std::string> failure;
};

void CheckTables(const BnfGeneration& g) {
  VXT_FUZZ_CHECK(g.iSFRNames >= 1 && g.iSFRNames <= cSFRNames + 1);
  VXT_FUZZ_CHECK(g.iBITNames >= 1 && g.iBITNames <= cBITNames + 1);
  // Nothing is ever written at or behind the counters.
  for (int c = 1; c <= 4; ++c) {
    VXT_FUZZ_CHECK(g.aSFRNames.Cell(g.iSFRNames, c).empty());
    VXT_FUZZ_CHECK(g.aBITNames.Cell(g.iBITNames, c).empty());
  }
  // Every bit row in use belongs to a register; bit numbers of one character are stored with a leading zero.
  for (int r = 1; r < g.iBITNames && r <= 256; ++r) {
    VXT_FUZZ_CHECK(!g.aBITNames.Cell(r, cBITRegName).empty());
    VXT_FUZZ_CHECK(g.aBITNames.Cell(r, cBITBitNum).size() != 1);
  }
}

Outcome Generate(bool linear) {
  BnfGeneration g;
  g.linearLookups = linear;
  g.sINCPath = FromPath(ScratchFolder()) + u"/";
  g.fConvPDF = FromPath(ScratchFolder() / "datasheet.txt");
  Outcome out;
  VXT_FUZZ_CHECK(g.GetThePPI(u"24FUZZ"));
  CheckTables(g);
  try {
    g.ReadThePDF();
  } catch (const ScanError& e) {
    out.failure = e.reason();  // without the line, which blank lines in front of the text move
  } catch (const FileError& e) {
    out.failure = e.what();
  }
  CheckTables(g);
  g.AssembleLines(Defaults(linear));
  VXT_FUZZ_CHECK(g.slInc3.Count() >= 2);
  VXT_FUZZ_CHECK(g.slInc3[0] == u"** BITNAMES **" && g.slInc3[1].empty());
  g.FilterUnimplemented();
  for (const u16& line : g.slInc3) VXT_FUZZ_CHECK(!ContainsUpperAZ(line, u"UNIMPLEMENTED"));

  const std::filesystem::path bnf = ScratchFolder() / "P24FUZZ.bnf";
  g.SaveBnf(bnf);
  const std::string written = ReadBytes(bnf);
  size_t lineEnds = 0;
  for (size_t p = written.find("\r\n"); p != std::string::npos; p = written.find("\r\n", p + 2)) ++lineEnds;
  VXT_FUZZ_CHECK(lineEnds == g.slInc3.Count());
  VXT_FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);

  out.lines = g.slInc3.Items();
  out.sfrRows = g.iSFRNames;
  out.bitRows = g.iBITNames;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view include, datasheet;
  if (!fuzz::SplitInput(bytes, include, datasheet)) {
    datasheet = bytes;
    include = kFixedInclude;
  }
  fuzz::WriteScratch("P24FUZZ.PPI", include);
  // A datasheet whose first line is "#pad" followed by k characters is moved behind blank lines so that
  // its text begins k bytes before the end of the reader's first block: lines, line ends and UTF-8
  // sequences then cross the block boundary.
  std::string padded;
  std::string_view unpadded;
  if (datasheet.substr(0, 4) == "#pad") {
    const size_t eol = datasheet.find('\n');
    const size_t k = std::min<size_t>(eol == std::string_view::npos ? datasheet.size() : eol, 64) - 4;
    const std::string_view rest = eol == std::string_view::npos ? std::string_view() : datasheet.substr(eol + 1);
    padded.assign(kReaderBlock - k, '\n');
    padded.append(rest);
    datasheet = padded;
    unpadded = rest;
  }
  fuzz::WriteScratch("datasheet.txt", datasheet);

  const Outcome indexed = Generate(false);
  // Small runs are repeated with the lookups that scan from row 1 (each search costs a pass over the table,
  // so only while the tables stay small): both must write the same file.
  if (size <= 8192 && padded.empty() && indexed.bitRows <= 4096) {
    const Outcome reference = Generate(true);
    VXT_FUZZ_CHECK(indexed.failure == reference.failure);
    VXT_FUZZ_CHECK(indexed.sfrRows == reference.sfrRows);
    VXT_FUZZ_CHECK(indexed.bitRows == reference.bitRows);
    VXT_FUZZ_CHECK(indexed.lines == reference.lines);
  }
  // Blank lines change nothing: the text read across the block boundary gives the file it gives alone
  // (unless it starts with a byte-order mark, which counts only at the start of a file).
  if (!padded.empty() && unpadded.substr(0, 3) != "\xEF\xBB\xBF") {
    fuzz::WriteScratch("datasheet.txt", unpadded);
    const Outcome plain = Generate(false);
    VXT_FUZZ_CHECK(indexed.failure == plain.failure);
    VXT_FUZZ_CHECK(indexed.bitRows == plain.bitRows);
    VXT_FUZZ_CHECK(indexed.lines == plain.lines);
  }
  return 0;
}
