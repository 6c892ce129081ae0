/*
 * Generates the benchmark's three input texts: an include file, a datasheet and a file of standard
 * descriptions. BuildDevice draws a register set with its modules, and the three line builders all
 * write from that Device, so that names agree between the files. GenerateInputSet drives the
 * steps, sends the lines through the odd-input helpers when asked, and saves them. The Random
 * objects are passed by reference and advance with each draw, so an added, removed or reordered
 * draw changes the text made after it.
 */
#include "bench/bench_input.h"

#include "bench/odd_input.h"
#include "bench/random.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace vxt::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDevice = "24FJ1024GB610";
constexpr const char* kOtherDevice = "PIC24FJ512GA606";
constexpr const char* kDocument = "DS30010074G";
constexpr const char* kBrand = "\xC2\xA9 2017 Microchip Technology Inc.";  // "© 2017 ..."
constexpr const char* kLq = "\xE2\x80\x98";                               // ‘
constexpr const char* kRq = "\xE2\x80\x99";                               // ’
constexpr const char* kDash = "\xE2\x80\x94";                             // —

/// The lines of a text file, kept until the file is written whole.
class Out {
 public:
  // A line is stored without its line end and must not hold one; the joining step adds it.
  void Line(const std::string& s) { lines_.push_back(s); }
  std::vector<std::string>& lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
};

void Save(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the CR LF pairs as they are. The flush is checked because buffered bytes may
  // fail only there, and the result of fclose in the deleter is lost.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0)
    throw std::runtime_error("cannot write '" + path.string() + "'");
}

/// The bytes of a text file: each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& l : lines) size += l.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& l : lines) bytes.append(l).append("\r\n");
  return bytes;
}

// Masked to 16 bits, so 0x10000 starts again at 0000; four digits and the null fit the buffer.
std::string Hex4(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// --- the register set -------------------------------------------------------

/// One documented register of the datasheet: the name its heading uses and the registers it stands for.
struct Documented {
  std::string name;   // U1MODE, or UxMODE for a whole family
  std::string title;  // the heading's description
  bool generic = false;
};

/// A peripheral: a chapter of the datasheet with its registers.
struct Module {
  std::string mnemonic;  // SPI
  std::string title;     // SERIAL PERIPHERAL INTERFACE
  int instances = 1;     // SPI1 .. SPIn
  std::vector<std::string> suffixes;  // CON1, STAT, ...
  bool genericHeadings = true;        // one heading per suffix (SPIxCON1), or one per instance (SPI1CON1)
  std::vector<Documented> documented;
};

// Taken in this order by BuildDevice, not drawn at random; the mnemonic becomes the start of the
// register names and the title goes into the chapter heading.
const std::vector<std::pair<std::string, std::string>> kMnemonics = {
    {"ADC", "ANALOG-TO-DIGITAL CONVERTER"}, {"CAN", "ENHANCED CONTROLLER AREA NETWORK"},
    {"CLC", "CONFIGURABLE LOGIC CELL"},     {"CCP", "CAPTURE/COMPARE/PWM/TIMER"},
    {"CM", "COMPARATOR MODULE"},            {"CRC", "CYCLIC REDUNDANCY CHECK"},
    {"CTMU", "CHARGE TIME MEASUREMENT UNIT"}, {"DAC", "DIGITAL-TO-ANALOG CONVERTER"},
    {"DMA", "DIRECT MEMORY ACCESS CONTROLLER"}, {"DCI", "DATA CONVERTER INTERFACE"},
    {"I2C", "INTER-INTEGRATED CIRCUIT"},    {"IC", "INPUT CAPTURE"},
    {"OC", "OUTPUT COMPARE"},               {"PTG", "PERIPHERAL TRIGGER GENERATOR"},
    {"PWM", "HIGH-SPEED PWM"},              {"QEI", "QUADRATURE ENCODER INTERFACE"},
    {"REFO", "REFERENCE CLOCK OUTPUT"},     {"SPI", "SERIAL PERIPHERAL INTERFACE"},
    {"U", "UNIVERSAL ASYNCHRONOUS RECEIVER TRANSMITTER"}, {"USB", "USB ON-THE-GO"},
    {"SENT", "SINGLE-EDGE NIBBLE TRANSMISSION"}, {"PG", "PWM GENERATOR"},
    {"SCCP", "SINGLE OUTPUT CAPTURE/COMPARE/PWM"}, {"MCCP", "MULTIPLE OUTPUT CAPTURE/COMPARE/PWM"},
    {"DSM", "DATA SIGNAL MODULATOR"},       {"LCD", "LIQUID CRYSTAL DISPLAY CONTROLLER"},
    {"EPMP", "ENHANCED PARALLEL MASTER PORT"}, {"CRY", "CRYPTOGRAPHIC ENGINE"},
    {"SMT", "SIGNAL MEASUREMENT TIMER"},    {"NCO", "NUMERICALLY CONTROLLED OSCILLATOR"},
    {"CWG", "COMPLEMENTARY WAVEFORM GENERATOR"}, {"ZCD", "ZERO-CROSS DETECTION"},
    {"AMP", "OPERATIONAL AMPLIFIER"},       {"SDA", "SIGMA-DELTA ADC"},
    {"TMR", "GENERAL PURPOSE TIMER"},       {"HLT", "HARDWARE LIMIT TIMER"},
    {"MPU", "MEMORY PROTECTION UNIT"},      {"FLT", "FAULT INPUT"},
    {"ECC", "ERROR CORRECTING CODE"},       {"SPW", "SPREAD SPECTRUM CLOCK"},
};

const std::vector<std::string> kSuffixes = {
    "CON", "CON1", "CON2", "CON3", "STAT", "STA", "BUF", "BRG", "MODE", "TXREG", "RXREG", "CTRL", "CFG",
    "INT", "IE", "IF", "DATA", "ADDR", "MSK", "TMR", "PR", "RS", "CNT", "SEL", "TRIG", "CMP", "CAP", "BUFL",
    "BUFH", "TMRL", "TMRH", "PRL", "PRH", "RAL", "RAH", "STAL", "STAH", "CNTL", "CNTH", "REQ", "PAD", "DTR",
    "ALT", "PHASE", "DC", "FPCI", "CLKCON", "LEB", "EVT", "ERR", "FIFO", "FLTR", "RXM", "TXD", "RXD", "WIN",
};

const std::vector<std::string> kWords = {
    "Enable", "Select", "Mode", "Status", "Interrupt", "Flag", "Control", "Clock", "Source", "Output",
    "Input", "Polarity", "Edge", "Trigger", "Buffer", "Full", "Empty", "Overflow", "Sample", "Period",
    "Data", "Transmit", "Receive", "Priority", "Module", "Idle", "Sleep", "Wake-up", "Reset", "Counter",
    "Compare", "Capture", "Channel", "Prescale", "Postscale", "Level", "Threshold", "Direction", "Break",
};

const std::vector<std::string> kProse = {
    "The module can be configured to operate in several modes, as determined by the control register settings.",
    "When the module is disabled, all associated pins are returned to their port functions and the",
    "register contents are preserved; writing to the buffer has no effect until the module is enabled again.",
    "Each instance of the peripheral has its own set of registers and its own interrupt vector, so that",
    "the application can service several channels without polling. The clock source is selected by the",
    "user software and can be changed at run time only while the module is disabled. Refer to the",
    "family reference manual for a detailed description of the timing and of the operating modes.",
    "Key features of the module include:",
    "\xE2\x80\xA2 Independent enable and interrupt control for each channel",
    "\xE2\x80\xA2 Selectable clock source with a programmable prescaler",
    "\xE2\x80\xA2 Operation in Sleep and Idle modes, as configured",
    "The following steps are required to set up the module for operation:",
    "1. Configure the pins through the peripheral pin select registers.",
    "2. Write the desired values into the control registers and clear the interrupt flag.",
    "3. Set the enable bit; the module starts on the next edge of the selected clock.",
    "Table 14-2 summarises the registers associated with the module; see Section 4.0 " "\xE2\x80\x9C" "Memory "
    "Organization" "\xE2\x80\x9D" " for the full register map.",
};

/// Every register of the device in include-file order, and the modules that document them.
struct Device {
  std::vector<std::string> registers;
  std::vector<Module> modules;
  std::vector<Documented> coreDocumented;  // SR, CORCON, IPCn, RPINRn, PORTx ...
};

// Collects the registers in a fixed order: core, numbered lists, ports, timers, converter buffers,
// then random modules until target is reached. The fixed part does not heed a small target: with
// lists of 8 it is 43 + 64 + 88 + 23 + 32 = 250 registers. The last module is added whole, so the
// result can exceed target there too; GenerateInputSet cuts it down.
Device BuildDevice(int target, Random& rnd) {
  Device d;
  auto add = [&](const std::string& name) { d.registers.push_back(name); };

  // Core registers: working registers (described by default only), accumulator bytes, status.
  for (int i = 0; i < 16; ++i) add("WREG" + std::to_string(i));
  for (const char* n : {"SPLIM", "ACCAL", "ACCAH", "ACCAU", "ACCBL", "ACCBH", "ACCBU", "PCL", "PCH", "TBLPAG",
                        "DSRPAG", "DSWPAG", "RCOUNT", "DCOUNT", "DOSTARTL", "DOSTARTH", "DOENDL", "DOENDH", "SR",
                        "CORCON", "MODCON", "XMODSRT", "XMODEND", "YMODSRT", "YMODEND", "XBREV", "DISICNT"})
    add(n);
  d.coreDocumented.push_back({"SR", "CPU STATUS REGISTER", false});
  d.coreDocumented.push_back({"CORCON", "CORE CONTROL REGISTER", false});
  d.coreDocumented.push_back({"MODCON", "MODULO ADDRESSING CONTROL REGISTER", false});

  // Interrupt controller and pin select: long numbered lists, each register with its own heading.
  const int lists = std::max(8, target / 30);
  const std::vector<std::pair<std::string, std::string>> numbered = {
      {"IFS", "INTERRUPT FLAG STATUS"},      {"IEC", "INTERRUPT ENABLE CONTROL"},
      {"IPC", "INTERRUPT PRIORITY CONTROL"}, {"RPINR", "PERIPHERAL PIN SELECT INPUT"},
      {"RPOR", "PERIPHERAL PIN SELECT OUTPUT"}, {"CNEN", "INPUT CHANGE NOTIFICATION ENABLE"},
      {"CNPU", "INPUT CHANGE NOTIFICATION PULL-UP"}, {"CNPD", ""}};  // CNPD: described by default only
  // A target of 1200 gives 1200 / 30 = 40 registers per list. CNPD has no title, so the draw is
  // skipped for it and it gets no heading.
  for (const auto& [base, title] : numbered)
    for (int i = 0; i < lists; ++i) {
      add(base + std::to_string(i));
      if (!title.empty() && rnd.Chance(90))
        d.coreDocumented.push_back({base + std::to_string(i), title + " REGISTER " + std::to_string(i), false});
    }
  // Ports A to K: documented once as PORTx, LATx, TRISx (a placeholder letter where the name has a letter).
  for (const char* base : {"TRIS", "PORT", "LAT", "ODC", "ANS", "IOCP", "IOCN", "IOCF"}) {
    for (char p = 'A'; p <= 'K'; ++p) add(std::string(base) + p);
    const std::string generic = std::string(base) + "x";  // TRISx stands for TRISA ... TRISK
    d.coreDocumented.push_back({generic, generic + " REGISTER", true});
  }
  // Timers with their hold registers, buffers with hexadecimal indexes: default descriptions only.
  for (int i = 1; i <= 9; ++i) {
    add("TMR" + std::to_string(i));
    if (i % 2 == 1) add("TMR" + std::to_string(i) + "HLD");
    add("PR" + std::to_string(i));
  }
  for (int a = 1; a <= 2; ++a)
    for (int i = 0; i < 16; ++i) add("ADC" + std::to_string(a) + "BUF" + "0123456789ABCDEF"[i]);

  // Peripheral modules in numbered families until the register count is reached.
  for (size_t m = 0; static_cast<int>(d.registers.size()) < target; ++m) {
    Module mod;
    const auto& mn = kMnemonics[m % kMnemonics.size()];
    // A second round of the list gets letters behind the mnemonics: ADCB, CANB, ...
    mod.mnemonic = mn.first;
    // The round number picks the letter: with 40 mnemonics, m = 85 is round 2 and entry 5, so CRC
    // becomes CRCC.
    if (m >= kMnemonics.size()) mod.mnemonic += static_cast<char>('A' + (m / kMnemonics.size()) % 26);
    mod.title = mn.second;
    mod.instances = 1 + rnd.Below(12);
    // A single instance has no number to replace by x, so it always gets headings under its own
    // names; the draw is then skipped.
    mod.genericHeadings = mod.instances > 1 && rnd.Chance(70);
    // 3 to 12 draws; a suffix drawn twice is kept once, so a module may end with fewer.
    const int nSuffixes = 3 + rnd.Below(10);
    for (int s = 0; s < nSuffixes; ++s) {
      const std::string& suf = rnd.Pick(kSuffixes);
      bool dup = false;
      for (const auto& x : mod.suffixes) dup = dup || x == suf;
      if (!dup) mod.suffixes.push_back(suf);
    }
    for (int i = 1; i <= mod.instances; ++i)
      for (const auto& suf : mod.suffixes) {
        add(mod.instances == 1 ? mod.mnemonic + suf : mod.mnemonic + std::to_string(i) + suf);
        // registers.back() is the name just added, so this has to follow the add. A register that
        // misses the draw is in the register list but gets no heading.
        if (!mod.genericHeadings && rnd.Chance(85))
          mod.documented.push_back({d.registers.back(),
                                    Upper(mod.title) + " " + (mod.instances == 1 ? "" : std::to_string(i) + " ") +
                                        Upper(suf) + " REGISTER",
                                    false});
      }
    // One heading covers the same suffix in all instances: SPIxCON1 stands for SPI1CON1, SPI2CON1
    // and so on.
    if (mod.genericHeadings)
      for (const auto& suf : mod.suffixes)
        if (rnd.Chance(85))
          mod.documented.push_back({mod.mnemonic + "x" + suf, mod.title + " x " + Upper(suf) + " REGISTER", true});
    d.modules.push_back(std::move(mod));
  }
  return d;
}

// --- the include file ---------------------------------------------------------

std::vector<std::string> IncludeLines(const Device& d, Random& rnd) {
  // Writes the [REGSTART] section with one address per register, then the [BITSTART] section with
  // four bits for each. Addresses start at 0 and step by 2, so the sixth register gets 0X000A;
  // Hex4 wraps them after 32768 registers.
  Out o;
  o.Line("; register definitions for PIC" + std::string(kDevice));
  o.Line("; generated input of the benchmark");
  o.Line("[REGSTART]");
  int addr = 0;
  for (size_t i = 0; i < d.registers.size(); ++i) {
    if (i % 97 == 0) o.Line("; --- block " + std::to_string(i / 97));
    if (i % 211 == 0) o.Line("");
    const std::string& n = d.registers[i];
    o.Line(rnd.Chance(5) ? n + "\tEQU   0X" + Hex4(addr) : n + " EQU 0X" + Hex4(addr));
    addr += 2;
  }
  o.Line("[REGEND]");
  o.Line("[BITSTART]");
  for (size_t i = 0; i < d.registers.size(); ++i)
    for (int b = 0; b < 4; ++b) o.Line("B" + std::to_string(b) + "_" + d.registers[i] + " EQU " + std::to_string(b));
  o.Line("[BITEND]");
  return std::move(o.lines());
}

// --- the datasheet --------------------------------------------------------------

/// The datasheet writer: pages with headers and footers, chapters, register blocks.
class Sheet {
 public:
  // The prose (value lines, explanations, chapter text) grows with the scale so that the file's size does:
  // about 5.6 MB at 1, 11 MB at 2, 22 MB at 4.
  Sheet(Random& rnd, int scale) : rnd_(rnd), prose_(1.15 * (1.0 + (scale - 1) * 1.48)) {}

  // Counts lines and breaks the page after 58 of them, wherever that falls, so footer and header
  // can land inside a register block.
  void Line(const std::string& s) {
    o_.Line(s);
    if (++onPage_ >= 58) PageBreak();
  }
  // Writes through o_ and not through Line: these two lines are not counted and cannot set off
  // another break. The first call writes page 2; even pages begin with the document number, odd
  // ones with the brand.
  void PageBreak() {
    ++page_;
    const std::string num = std::to_string(page_);
    o_.Line(page_ % 2 ? std::string(kBrand) + " " + kDocument + "-page " + num
                      : std::string(kDocument) + "-page " + num + " " + kBrand);
    o_.Line("PIC24FJ1024GA610/GB610 FAMILY");
    onPage_ = 0;
  }
  std::vector<std::string>& lines() { return o_.lines(); }
  Random& rnd() { return rnd_; }
  /// How many times a piece of prose is written: the prose factor, its fraction rounded at random.
  int Reps() {
    // At scale 2 the factor is 1.15 * 2.48 = 2.852: two repetitions, and a third by Chance(85).
    // Each call uses up one draw.
    const int whole = static_cast<int>(prose_);
    return whole + (rnd_.Chance(static_cast<int>((prose_ - whole) * 100)) ? 1 : 0);
  }
  /// n paragraphs scaled by the prose factor.
  int Paragraphs(int n) const { return static_cast<int>(n * prose_ + 0.5); }
  int Page() const { return page_; }

 private:
  Out o_;
  Random& rnd_;
  double prose_;
  int page_ = 1;
  int onPage_ = 0;
};

std::string Words(Random& rnd, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + rnd.Pick(kWords);
  return s;
}

/// One bit line of a register: a single bit or a field, with its value lines.
struct BitItem {
  int hi, lo;
  std::string text;                 // the bit line(s)
  std::vector<std::string> values;  // 1 = ..., 0 = ...
};

// Covers bits 15 to 0 without gap or overlap: each item starts right below the one before. Name
// and description are drawn even for an unimplemented item, which does not use them.
std::vector<BitItem> MakeBits(Random& rnd) {
  std::vector<BitItem> items;
  int hi = 15;
  while (hi >= 0) {
    // The limit keeps lo at 0 or above: at hi = 2 the width is at most 2 + 1 = 3, which ends at
    // bit 0. Bit 0 itself can only be a single bit. From hi = 4 up the widest field is 5.
    const int width = hi == 0 ? 1 : (rnd.Chance(65) ? 1 : 2 + rnd.Below(std::min(hi, 4)));
    const int lo = hi - width + 1;
    BitItem it{hi, lo, {}, {}};
    const std::string name = Upper(rnd.Pick(kWords)).substr(0, 4) + Upper(rnd.Pick(kWords)).substr(0, 2);
    const std::string desc = Words(rnd, 2 + rnd.Below(3));
    if (rnd.Chance(8)) {
      it.text = width == 1 ? "bit " + std::to_string(hi) + " Unimplemented: Read as " + kLq + "0" + kRq
                           : "bit " + std::to_string(hi) + "-" + std::to_string(lo) + " Unimplemented: Read as " +
                                 kLq + "0" + kRq;
    } else if (width == 1) {
      const int form = rnd.Below(20);
      if (form == 0)  // the name on the next line
        it.text = "bit " + std::to_string(hi) + "\r\n" + name + ": " + desc + " bit";
      else if (form == 1)  // footnote mark
        it.text = "bit " + std::to_string(hi) + " " + name + ": " + desc + " bit(1)";
      else
        it.text = "bit " + std::to_string(hi) + " " + name + ": " + desc + " bit";
      it.values = {"1 = " + Words(rnd, 4) + " is enabled", "0 = " + Words(rnd, 4) + " is disabled"};
    } else {
      // A field of width 3 in bits 7 to 5 reads "bit 7-5 NAME<2:0>:" in six of ten forms,
      // "NAME2:NAME0:" in three and, in the last, the same without the colon before the
      // description.
      const int form = rnd.Below(10);
      const std::string range = std::to_string(hi) + "-" + std::to_string(lo);
      if (form < 6)
        it.text = "bit " + range + " " + name + "<" + std::to_string(width - 1) + ":0>: " + desc + " bits";
      else if (form < 9)
        it.text = "bit " + range + " " + name + std::to_string(width - 1) + ":" + name + "0: " + desc + " bits";
      else
        it.text = "bit " + range + " " + name + std::to_string(width - 1) + ":" + name + "0 " + desc + " bits";
      // Codes run from the highest down and show at most three bits, so a field of width 5 gets 8
      // lines, 111 to 000, and not 32. Width 2 gives 11, 10, 01, 00.
      for (int v = (1 << std::min(width, 3)) - 1; v >= 0; --v) {
        std::string code;
        for (int b = std::min(width, 3) - 1; b >= 0; --b) code += ((v >> b) & 1) ? '1' : '0';
        it.values.push_back(code + " = " + Words(rnd, 3 + rnd.Below(4)));
      }
    }
    items.push_back(std::move(it));
    hi = lo - 1;
  }
  return items;
}

/// The register diagram and legend that open a register block.
void Diagram(Sheet& s, const std::vector<BitItem>& bits) {
  // Writes the two halves of a 16-bit register, bits 15 to 8 and 7 to 0. The cells are
  // placeholders, BITS or a dash, and not the names from bits.
  Random& rnd = s.rnd();
  for (int half = 0; half < 2; ++half) {
    s.Line("R/W-0 R/W-0 U-0 R/W-0 R/W-0 R/W-0 R-0 R/W-0");
    std::string names;
    // An item counts in the half of its highest bit, so a field over bits 9 to 6 appears in the
    // upper half only.
    for (const auto& b : bits)
      if ((half == 0) == (b.hi >= 8))
        names += (names.empty() ? "" : " ") + std::string(rnd.Chance(10) ? kDash : "BITS");
    s.Line(names.empty() ? kDash : names);
    s.Line(half == 0 ? "bit 15 bit 8" : "bit 7 bit 0");
  }
  s.Line("Legend: HC = Hardware Clearable bit");
  s.Line(std::string("R = Readable bit W = Writable bit U = Unimplemented bit, read as ") + kLq + "0" + kRq);
  s.Line(std::string("-n = Value at POR ") + kLq + "1" + kRq + " = Bit is set " + kLq + "0" + kRq +
         " = Bit is cleared x = Bit is unknown");
}

/// The bit lines from index first to last (exclusive), with value lines and prose scaled by the sheet.
void BitLines(Sheet& s, const std::vector<BitItem>& bits, size_t first, size_t last) {
  Random& rnd = s.rnd();
  for (size_t i = first; i < last; ++i) {
    size_t start = 0, nl;
    const std::string& t = bits[i].text;
    // An item whose name stands on the next line holds a CR LF; it is split here so that the sheet
    // counts both lines and stores no line end.
    while ((nl = t.find("\r\n", start)) != std::string::npos) {
      s.Line(t.substr(start, nl - start));
      start = nl + 2;
    }
    s.Line(t.substr(start));
    // The repetitions grow with the scale; the bit line itself is written once, so a larger sheet
    // has longer explanations but no repeated bit lines.
    for (int k = 0, reps = s.Reps(); k < reps; ++k) {
      for (const auto& v : bits[i].values) s.Line(v);
      if (rnd.Chance(25)) s.Line("If " + Upper(rnd.Pick(kWords)) + " = " + std::to_string(rnd.Below(2)) + ":");
      if (rnd.Chance(40)) s.Line(Words(rnd, 6) + "; " + Words(rnd, 5) + " when the module is " + Words(rnd, 2));
      if (rnd.Chance(40)) s.Line("1 = this bit is set when the " + Words(rnd, 3) + " completes");
      if (rnd.Chance(20)) s.Line("0 = this bit is cleared by hardware");
    }
  }
}

void Notes(Sheet& s) {
  s.Line("Note 1: This bit is available only when the module is enabled; see Section 10.4 for details.");
  s.Line("2: This bit is available on 64-pin and 100-pin devices only.");
}

// Takes the next number of the chapter by incrementing the caller's counter, so each call uses one
// up. Headings marked (CONTINUED) must keep their number and are therefore put together without
// it.
std::string HeadingText(int chapter, int& number, const Documented& r, const std::string& tail = "") {
  return "REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ": " + r.name + ": " + r.title + tail;
}

/// A register block: heading, diagram, bits, notes; sometimes split over a page with a (CONTINUED) heading.
void RegisterBlock(Sheet& s, int chapter, int& number, const Documented& r, const std::vector<BitItem>& bits) {
  Random& rnd = s.rnd();
  // Of 100 values, 0 to 2 put the name on a line of its own, 3 to 19 add the footnote mark "(1)"
  // and the rest give the plain heading.
  const int form = rnd.Below(100);
  if (form < 3) {  // a short heading line, the name on the next line
    s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ":");
    s.Line(r.name + ": " + r.title);
  } else {
    s.Line(HeadingText(chapter, number, r, form < 20 ? "(1)" : ""));
  }
  Diagram(s, bits);
  // Both branches above have incremented number already, so it is the block's own number here.
  const int myNumber = number;
  if (rnd.Chance(25)) {  // the block goes on on the next page under a (CONTINUED) heading
    // With 7 items the first page gets items 0 to 2 and the next one 3 to 6; the end index is
    // exclusive, so none is lost or doubled.
    const size_t half = bits.size() / 2;
    BitLines(s, bits, 0, half);
    Notes(s);
    s.PageBreak();
    s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(myNumber) + ": " + r.name + ": " + r.title +
           " (CONTINUED)");
    BitLines(s, bits, half, bits.size());
  } else {
    BitLines(s, bits, 0, bits.size());
  }
  Notes(s);
}

void Prose(Sheet& s, int paragraphs) {
  Random& rnd = s.rnd();
  for (int p = 0; p < paragraphs; ++p) {
    const int n = 3 + rnd.Below(5);
    for (int i = 0; i < n; ++i) s.Line(rnd.Pick(kProse));
    s.Line("");
  }
}

/// The register map table of a module: one line per register, with bit names and the reset value.
void RegisterMap(Sheet& s, int chapter, const std::vector<std::string>& regs) {
  s.Line("TABLE " + std::to_string(chapter) + "-1: REGISTER MAP");
  s.Line("File Name Addr Bit 15 Bit 14 Bit 13 Bit 12 Bit 11 Bit 10 Bit 9 Bit 8 Bit 7 Bit 6 Bit 5 Bit 4 All Resets");
  for (const auto& r : regs) s.Line(r + " 0220 ON " + kDash + " SIDL IREN RTSMD " + kDash + " UEN1 UEN0 WAKE 0000");
  s.Line("Legend: x = unknown value on Reset, " + std::string(kDash) + " = unimplemented, read as " + kLq + "0" + kRq);
}

std::vector<std::string> DatasheetLines(const Device& d, Random& rnd, int scale) {
  // Writes the sheet from front page to special features: contents, core chapters, one chapter per
  // module, then the configuration and identification registers. chapter runs on through all of
  // them, while number restarts at 0 in each, so headings count 5-1, 5-2 and then 6-1.
  Sheet s(rnd, scale);
  s.Line(std::string(kBrand) + " " + kDocument + "-page 1");
  s.Line("PIC24FJ1024GA610/GB610 FAMILY");
  s.Line("16-Bit Flash Microcontrollers with Extended Peripherals");
  Prose(s, 2);

  // Table of contents: every heading with its dotted leader.
  s.Line("TABLE OF CONTENTS");
  int chapter = 4;
  // Number and page are fixed text: contents entries share only names and titles with the headings
  // below.
  for (const auto& r : d.coreDocumented) s.Line("Register 4-1: " + r.name + ": " + r.title + " ........ 45");
  for (const auto& m : d.modules)
    for (const auto& r : m.documented) s.Line("Register 9-2: " + r.name + ": " + r.title + " .......... 181");

  // Core chapter, with a register that becomes current again after others and a qualified heading.
  s.Line(std::to_string(chapter) + ".0 CPU");
  Prose(s, s.Paragraphs(3));
  int number = 0;
  std::vector<const Documented*> pending;  // registers whose second half comes after the next one
  for (size_t i = 0; i < d.coreDocumented.size(); ++i) {
    const Documented& r = d.coreDocumented[i];
    // Index 59, 119 and so on open a new chapter, with the register itself as its first.
    if (i % 60 == 59) {
      chapter++;
      number = 0;
      s.Line(std::to_string(chapter) + ".0 INTERRUPT CONTROLLER AND I/O PORTS, PART " + std::to_string(chapter));
      Prose(s, s.Paragraphs(1));
    }
    // Drawn before the choices below, so the block for the other device and the device's own have
    // the same bits.
    std::vector<BitItem> bits = MakeBits(rnd);
    if (rnd.Chance(4)) {
      // Another device's register of the same name: its whole block is passed over.
      s.Line(HeadingText(chapter, number, r, std::string(" (") + kOtherDevice + " ONLY)"));
      Diagram(s, bits);
      BitLines(s, bits, 0, bits.size());
    }
    if (rnd.Chance(5) && i + 1 < d.coreDocumented.size()) {
      // First half now, the next register in full, then this register again.
      const int myNumber = number + 1;
      // myNumber had to be taken before HeadingText increments number. From number 6, this heading
      // is 7, the next register's 8, and the continued one 7 again.
      s.Line(HeadingText(chapter, number, r, rnd.Chance(30) ? std::string(" (PIC") + kDevice + " ONLY)" : ""));
      Diagram(s, bits);
      BitLines(s, bits, 0, bits.size() / 2);
      // Stepping i here keeps the loop from writing the same register a second time.
      const Documented& next = d.coreDocumented[++i];
      RegisterBlock(s, chapter, number, next, MakeBits(rnd));
      s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(myNumber) + ": " + r.name + ": " + r.title +
             " (CONTINUED)");
      BitLines(s, bits, bits.size() / 2, bits.size());
      Notes(s);
      continue;
    }
    RegisterBlock(s, chapter, number, r, bits);
  }

  // One chapter per module.
  for (const auto& m : d.modules) {
    ++chapter;
    number = 0;
    s.Line(std::to_string(chapter) + ".0 " + m.title + " (" + m.mnemonic + ")");
    s.Line("Note: This data sheet summarizes the features of this group of devices.");
    Prose(s, s.Paragraphs(3));
    s.Line("FIGURE " + std::to_string(chapter) + "-1: " + m.mnemonic + "x BLOCK DIAGRAM");
    std::vector<std::string> regs;
    for (int i = 1; i <= std::min(m.instances, 2); ++i)
      for (const auto& suf : m.suffixes)
        regs.push_back(m.instances == 1 ? m.mnemonic + suf : m.mnemonic + std::to_string(i) + suf);
    RegisterMap(s, chapter, regs);
    Prose(s, s.Paragraphs(1));
    for (size_t i = 0; i < m.documented.size(); ++i) {
      const Documented& r = m.documented[i];
      std::vector<BitItem> bits = MakeBits(rnd);
      // Unlike in the core chapter, no block of the device's own follows: the register is left
      // with the other device's block only.
      if (rnd.Chance(3)) {
        s.Line(HeadingText(chapter, number, r, std::string(" (") + kOtherDevice + " ONLY)"));
        Diagram(s, bits);
        BitLines(s, bits, 0, bits.size());
        continue;
      }
      if (rnd.Chance(4) && i + 1 < m.documented.size()) {
        const int myNumber = number + 1;
        s.Line(HeadingText(chapter, number, r));
        Diagram(s, bits);
        BitLines(s, bits, 0, bits.size() / 2);
        const Documented& next = m.documented[++i];
        RegisterBlock(s, chapter, number, next, MakeBits(rnd));
        s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(myNumber) + ": " + r.name + ": " +
               r.title + " (CONTINUED)");
        BitLines(s, bits, bits.size() / 2, bits.size());
        Notes(s);
        continue;
      }
      RegisterBlock(s, chapter, number, r, bits);
    }
    Prose(s, s.Paragraphs(1));
  }

  // Special features: configuration words and device identification, excluded from the file.
  ++chapter;
  number = 0;
  s.Line(std::to_string(chapter) + ".0 SPECIAL FEATURES");
  Prose(s, s.Paragraphs(2));
  // These blocks have no diagram and show only the first six bit items, so the lower bits may be
  // absent.
  for (int c = 1; c <= 4; ++c) {
    s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ": CONFIG" + std::to_string(c) +
           ": CONFIGURATION REGISTER " + std::to_string(c));
    s.Line(std::string("bit 23-16 Unimplemented: Read as ") + kLq + "1" + kRq);
    const std::vector<BitItem> bits = MakeBits(rnd);
    BitLines(s, bits, 0, std::min<size_t>(6, bits.size()));
  }
  s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ": FSEC: FLASH CONFIGURATION WORD");
  s.Line("bit 15 BWRP: Boot Segment Write-Protect bit");
  s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ": DEVID: DEVICE ID REGISTER");
  s.Line("bit 15-8 FAMID<7:0>: Device Family Identifier bits");
  s.Line("REGISTER " + std::to_string(chapter) + "-" + std::to_string(++number) + ": DEVREV: DEVICE REVISION REGISTER");
  s.Line("bit 3-0 REV<3:0>: Device Revision bits");
  Prose(s, s.Paragraphs(4));
  s.PageBreak();
  return std::move(s.lines());
}

// --- the standard description file --------------------------------------------------

std::vector<std::string> StandardLines(const Device& d, Random& rnd) {
  // Writes "key=description" lines. The trailing space in descriptions such as that of WREG is
  // part of the data, and "UCON = USB Control register" is the one fixed line with spaces around
  // its equals sign.
  Out o;
  o.Line("; Default register descriptions");
  o.Line("; generated input of the benchmark");
  for (const char* line : {"WREG=Working register ", "ACCA=Accumulator A", "ACCB=Accumulator B", "TMR=Timer register ",
                           "PR=Period register ", "ADC1BUF=ADC1 data buffer ", "ADC2BUF=ADC2 data buffer ",
                           "PORT=Port register ", "LAT=Output latch register ", "TRIS=Tri-state register ",
                           "ODC=Open-drain control register ", "ANS=Analog select register ", "CNPD=Pull-down enable ",
                           "SPLIM=Stack pointer limit", "PC=Program counter", "UCON = USB Control register"})
    o.Line(line);
  // Counts the 16 fixed lines above and has to change with them.
  int keys = 16;
  for (const auto& m : d.modules) {
    o.Line(m.mnemonic + "=" + m.title + " register ");
    ++keys;
    for (const auto& suf : m.suffixes)
      if (rnd.Chance(60)) {
        // Only the first instance gets descriptions with a suffix, as in SPI1CON1; a single
        // instance has no number.
        o.Line(m.mnemonic + (m.instances == 1 ? "" : "1") + suf + "=" + m.title + " " + suf + " register");
        ++keys;
      }
    // Tested after a whole module, which adds 13 keys at most, so the count can reach 313.
    if (keys > 300) break;
  }
  // Lines at the edge of the format: an indented comment, an empty key, and a description of
  // blanks only.
  o.Line("  ;note=x");
  o.Line("=no key");
  o.Line("EMPTY=   ");
  return std::move(o.lines());
}

/// The registers of a device smaller than its core: count of them, picked at random, in their order.
std::vector<std::string> PickRegisters(const std::vector<std::string>& all, int count, Random& rnd) {
  // Takes each register with the chance needed / remaining. For 2 of 5, the first is taken when
  // Below(5) is under 2. Once only as many remain as are needed, the test holds each time, so
  // exactly count come out, or all when count is larger.
  std::vector<std::string> picked;
  int needed = std::max(0, count);
  for (size_t i = 0; i < all.size() && needed > 0; ++i)
    if (rnd.Below(static_cast<int>(all.size() - i)) < needed) {
      picked.push_back(all[i]);
      --needed;
    }
  return picked;
}

}  // namespace

InputSet InputSetIn(const fs::path& dir, int scale) {
  // Only builds the paths and touches no file; GenerateInputSet fills in registers. The scale is
  // part of the datasheet's name, so sheets of several scales can share a directory, while the
  // other two names stay the same and those files are overwritten.
  InputSet in;
  in.device = kDevice;
  in.includeDir = dir;
  in.includeFile = dir / ("P" + std::string(kDevice) + ".PPI");
  in.datasheet = dir / ("datasheet-" + std::to_string(std::max(1, scale)) + "x-" + kDevice + ".txt");
  in.standardFile = dir / "StandardSFR16.txt";
  return in;
}

InputSet GenerateInputSet(const fs::path& dir, const InputOptions& options) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create '" + dir.string() + "': " + ec.message());
  Random rnd(options.seed);
  Device d = BuildDevice(options.registers, rnd);
  // Only the register list is cut; modules and documented headings stay, so the datasheet can also
  // describe registers that the include file lacks.
  if (options.registers < static_cast<int>(d.registers.size()))
    d.registers = PickRegisters(d.registers, options.registers, rnd);

  InputSet in = InputSetIn(dir, options.scale);
  in.registers = static_cast<int>(d.registers.size());
  // Include and standard lines draw from the same generator one after the other, so swapping the
  // two calls changes both texts.
  std::vector<std::string> include = IncludeLines(d, rnd);
  // The datasheet's text does not depend on the other files, so its size follows the scale alone.
  Random sheetRnd(options.seed ^ 0xDA7A5EEDull);
  // With its generator apart, a change of scale leaves the include and description files as they
  // were. Scales below 1 count as 1, as in InputSetIn.
  std::vector<std::string> sheet = DatasheetLines(d, sheetRnd, std::max(1, options.scale));
  std::vector<std::string> standard = StandardLines(d, rnd);
  if (!options.odd) {
    Save(in.includeFile, JoinLines(include));
    Save(in.datasheet, JoinLines(sheet));
    Save(in.standardFile, JoinLines(standard));
    return in;
  }
  // A generator of its own, so the lines before alteration are the same with and without odd.
  Random oddRnd(options.seed ^ 0x0DDF11E5ull);
  // Lines are altered first and joined after; the datasheet alone goes through a third step on its
  // bytes. All share oddRnd, so the order of the saves matters too.
  Save(in.includeFile, JoinLinesOddly(OddIncludeLines(std::move(include), oddRnd), oddRnd));
  Save(in.datasheet, OddDatasheetBytes(JoinLinesOddly(OddDatasheetLines(std::move(sheet), kDevice, oddRnd), oddRnd),
                                       oddRnd));
  Save(in.standardFile, JoinLinesOddly(OddDescriptionLines(std::move(standard), oddRnd), oddRnd));
  return in;
}

}  // namespace vxt::bench
