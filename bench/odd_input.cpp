#include "bench/odd_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vxt::bench {
namespace {

/// How often, per thousand lines, an odd form is mixed in: so that a small file gets a few dozen and a large one
/// a few hundred.
int Rate(size_t lines, Random& rnd) {
  const size_t base = 40000 / std::max<size_t>(lines, 1);
  return static_cast<int>(std::clamp<size_t>(base, 2, 250)) * (1 + rnd.Below(3));
}

bool Hit(int perMille, Random& rnd) { return rnd.Below(1000) < perMille; }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
  return buf;
}

/// s repeated until it is at least length bytes long.
std::string Repeated(const std::string& s, size_t length) {
  std::string out;
  while (out.size() < length) out += s;
  return out;
}

/// name with one of its digits (the first, or a random one) written as placeholder.
std::string WithPlaceholder(std::string name, char placeholder, Random& rnd) {
  std::vector<size_t> digits;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] >= '0' && name[i] <= '9') digits.push_back(i);
  if (!digits.empty()) name[rnd.Chance(50) ? digits.front() : rnd.Pick(digits)] = placeholder;
  return name;
}

// --- the include file -------------------------------------------------------------

/// Bytes that are not plain ASCII, as an include or description file in windows-1252 holds them: é, ÿ, þ, the
/// no-break space, an undefined code and a control character.
const std::vector<std::string> kOddBytes = {"\xE9", "\xFF", "\xFE", "\xA0", "\x81", "\x01", "\x7F", "\x9F"};

/// Odd forms of one register line "NAME EQU 0XHHHH"; the lines that stand for it.
std::vector<std::string> OddRegisterLine(const std::string& line, Random& rnd) {
  const size_t nameEnd = line.find_first_of(" \t");
  const std::string name = line.substr(0, nameEnd);
  const std::string addr = line.size() >= 4 ? line.substr(line.size() - 4) : "0000";
  switch (rnd.Below(24)) {
    case 0: return {name + " equ 0x" + Lower(addr)};
    case 1: return {name + " \t EQU \t 0X" + addr + "\t; comment"};
    case 2: return {name + " EQU 0X" + addr + "5"};
    case 3: return {name + " EQU 0X" + addr.substr(1) + "'"};
    case 4: return {name + " EQU 0X"};
    case 5: return {name + " EQU 0X  " + addr};
    case 6: return {" ; " + name + " indented comment", line};
    case 7: return {name};
    case 8: return {name + " = 0X" + addr};
    case 9: return {line, line};
    case 10: return {line, name + " EQU 0X" + Hex4(static_cast<unsigned>(rnd.Next()))};
    case 11: return {Lower(name) + " EQU 0X" + addr};
    case 12: return {name + rnd.Pick(kOddBytes) + " EQU 0X" + addr};
    case 13: return {rnd.Pick(kOddBytes) + line, name + std::string(1, '\0') + "X EQU 0X" + addr};
    case 14: return {"[regend]", line};
    case 15: return {name + Repeated("A", 1000 + static_cast<size_t>(rnd.Below(6000))) + " EQU 0X" + addr};
    case 16: return {"\t \t", line, "   "};
    case 17: return {"  EQU 0X" + addr, line};
    case 18: return {name.substr(0, name.size() / 2) + " " + name.substr(name.size() / 2) + " EQU 0X" + addr};
    case 19: return {line, Lower(name) + " EQU 0X" + addr};
    case 20: return {"; comment EQU 0X1234", line};
    case 21: return {line, "OPTION_REG EQU 0X" + addr};
    case 22: return {line, WithPlaceholder(name, rnd.Chance(50) ? 'X' : 'x', rnd) + " EQU 0X" + addr};
    default: return {line, "  " + line + "  "};
  }
}

}  // namespace

std::vector<std::string> OddIncludeLines(std::vector<std::string> lines, Random& rnd) {
  std::vector<std::string> out;
  out.reserve(lines.size() + lines.size() / 8);
  const int rate = Rate(lines.size(), rnd);
  const int endForm = rnd.Below(100);  // how the register section ends
  bool inSection = false;
  for (std::string& line : lines) {
    if (line == "[REGSTART]") {
      const int form = rnd.Below(8);
      if (form == 0) out.push_back("; [REGEND] before the start is not read");
      out.push_back(form == 1 ? "[regstart]" : form == 2 ? "; start [RegStart of the registers" :
                    form == 3 ? "[REGSTART" : line);
      inSection = true;
      continue;
    }
    if (line == "[REGEND]") {
      inSection = false;
      if (endForm < 4) continue;  // no end: the bit section is read as registers
      if (endForm < 8) line = "  [REGEND] end of the registers";
      else if (endForm < 12) out.push_back("[regend]");
      out.push_back(line);
      continue;
    }
    if (inSection && !line.empty() && line[0] != ';' && Hit(rate, rnd)) {
      for (std::string& l : OddRegisterLine(line, rnd)) out.push_back(std::move(l));
      continue;
    }
    out.push_back(std::move(line));
  }
  return out;
}

// --- the datasheet -------------------------------------------------------------------

namespace {

const std::string kDoc = "DS30010074G";

/// Characters a datasheet's text holds that are outside ASCII or outside the code page: ÿ, þ, é, a combining
/// accent, the no-break space, the byte-order mark, the line separator, the replacement character, a CJK
/// character, an emoji (outside the 16-bit range), the euro sign and "≥".
const std::vector<std::string> kOddCharacters = {
    "\xC3\xBF", "\xC3\xBE", "\xC3\xA9", "e\xCC\x81", "\xC2\xA0", "\xEF\xBB\xBF", "\xE2\x80\xA8",
    "\xEF\xBF\xBD", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80", "\xE2\x82\xAC", "\xE2\x89\xA5"};

/// Control characters that converters leave in the text: form feed, NUL, start of heading, escape, delete.
const std::vector<std::string> kControls = {"\f", std::string(1, '\0'), "\x01", "\x1B", "\x7F", "\t", "\v"};

/// The name of a heading "REGISTER n-m: NAME: ..."; empty when the line is none.
std::string HeadingName(const std::string& line) {
  if (!StartsWith(line, "REGISTER ")) return {};
  const size_t a = line.find(": ");
  if (a == std::string::npos) return {};
  const size_t b = line.find(':', a + 2);
  return b == std::string::npos ? std::string() : line.substr(a + 2, b - a - 2);
}

/// Odd forms of a register heading.
std::vector<std::string> OddHeading(const std::string& line, const std::string& name, const std::string& device,
                                    Random& rnd) {
  const size_t colon = line.find(": ");
  const std::string number = line.substr(0, colon + 1);  // "REGISTER 4-1:"
  const std::string rest = line.substr(colon + 1);       // " SR: CPU STATUS REGISTER"
  switch (rnd.Below(16)) {
    case 0: return {"Register" + line.substr(8)};
    case 1: return {"register" + line.substr(8)};
    case 2: return {number, rest};  // a short heading: its name on the next line
    case 3: return {number + " " + name + " :" + line.substr(colon + 2 + name.size() + 1)};
    case 4: return {"REGISTER\t" + line.substr(9)};
    case 5: return {line + " (PIC" + device + " ONLY)"};
    case 6: return {line + " (pic" + Lower(device) + " only)"};
    case 7: return {line + " (PIC24FJ512GA606 AND PIC" + device + " DEVICES)"};
    case 8: return {line + "(1,2) (CONTINUED)"};
    case 9: return {number + " " + Lower(name) + line.substr(colon + 2 + name.size())};
    case 10: return {line + " " + Repeated("Extended Description ", 1200 + static_cast<size_t>(rnd.Below(400)))};
    case 11: return {line + " DEVICE"};
    case 12: return {number + " 123 _" + rest.substr(1)};
    case 13: return {number + " " + WithPlaceholder(name, rnd.Pick(std::vector<char>{'n', 'N', 'y', 'Y', 'x'}), rnd) +
                     line.substr(colon + 2 + name.size())};
    case 14: return {line, line};
    default: return {"   " + line + " \t"};
  }
}

/// Odd forms of a bit line "bit N NAME: description" or "bit H-L ...".
std::vector<std::string> OddBitLine(const std::string& line, Random& rnd) {
  const size_t numberEnd = line.find(' ', 4);
  const std::string number = line.substr(4, numberEnd == std::string::npos ? std::string::npos : numberEnd - 4);
  const std::string rest = numberEnd == std::string::npos ? std::string() : line.substr(numberEnd);
  const size_t dash = number.find('-');
  switch (rnd.Below(20)) {
    case 0: {  // no blank after the colon
      std::string l = line;
      if (const size_t c = l.find(": "); c != std::string::npos) l.erase(c + 1, 1);
      return {l};
    }
    case 1: return {"bit  " + line.substr(4)};
    case 2: return {"bit\t" + line.substr(4)};
    case 3:
      if (dash != std::string::npos) return {"bit " + number.substr(dash + 1) + "-" + number.substr(0, dash) + rest};
      return {"bit " + number + "-" + number + rest};
    case 4:
      if (dash != std::string::npos) return {"bit " + number.substr(0, dash) + "," + number.substr(dash + 1) + rest};
      return {"bit 12,10 SEL<1:0>: Source Select bits"};
    case 5: return {"bit 23-16 Unimplemented: Read as '1'", "bit 31 HIGH: High Word bit", "bit 16 LOW: Low bit"};
    case 6: return {"bit " + number + " : Reserved"};
    case 7: {  // no colon: the next line is joined to it
      std::string l = line;
      l.erase(std::remove(l.begin(), l.end(), ':'), l.end());
      return {l};
    }
    case 8: {  // the name on the next line
      const size_t c = line.find(' ', 4);
      return c == std::string::npos ? std::vector<std::string>{line}
                                    : std::vector<std::string>{line.substr(0, c), line.substr(c + 1)};
    }
    case 9: return {"Bit" + line.substr(3)};
    case 10: return {line + " bits of the field"};
    case 11: return {"bit 11-0 DAT11:DAT0: Data bits"};
    case 12: return {"bit 12-10 CH12:CH10: Channel bits"};
    case 13: return {"bit 15-0 VAL<15:0>: Value bits"};
    case 14: return {"bit 3-0 AB>3:0<: Reversed Bracket bits", "bit 5-4 XY<1:0 Open Bracket bits"};
    case 15: return {"bit +3 POS: Signed bit", "bit 0x7 HEX: Hex bit", "bit 7.5 DOT: Dotted bit"};
    case 16: return {"bit 15 bit 8 extra", "bit 7 bit 0"};
    case 17: return {"bit " + number + " \xC3\x84" "BC" + rest};
    case 18: return {line + " \xC3\xBE\xC3\xBF"};
    default: return {line + std::string(1, '\0') + "tail"};
  }
}

/// A line that stands on its own: identity lines, page footers, filtered lines, control characters, long lines.
std::vector<std::string> OddLine(const std::string& prose, const std::vector<std::string>& names, Random& rnd) {
  const std::string name = names.empty() ? std::string("SR") : rnd.Pick(names);
  switch (rnd.Below(30)) {
    case 0: return {"Microchip Technology Inc."};
    case 1: return {"Preliminary \xC2\xA9 2017 Microchip Technology Inc. Preliminary " + kDoc};
    case 2: return {kDoc + "-page xiv"};
    case 3: return {kDoc + "-page\t12\tfooter"};
    case 4: return {kDoc + "-page 2147483648"};
    case 5: return {kDoc + "-page -5", kDoc + "-page +7", kDoc + "-page 0012"};
    case 6: return {kDoc + "-page", kDoc + "-page12abc", "x" + kDoc + "-pageless"};
    case 7: return {rnd.Pick(kControls) + prose + rnd.Pick(kControls)};
    case 8: return {prose.substr(0, prose.size() / 2) + rnd.Pick(kControls) + prose.substr(prose.size() / 2)};
    case 9: return {Repeated(prose + " ", 2000 + static_cast<size_t>(rnd.Below(20000)))};
    case 10: return {"bit 7 LONG: " + Repeated("Long Description ", 1500)};
    case 11: return {"FIGURE 1-1: bit 7", "NOTE: bit 7 X: y", "Legend: bit 5", "-n = bit 5: x"};
    case 12: return {"x BIT IS CLEARED: bit 3", "BIT IS CLEARED bit 5: X: y", "...... bit 7: x", "MICROCHIP bit 1: x"};
    case 13: return {"1 = this bit: is set", "bit", ":", "bit 7", "bit 123456"};
    case 14: return {"REGISTER 25-1: CONFIG3: CONFIGURATION REGISTER 3", "bit 15 CFG: Config bit"};
    case 15: return {"REGISTER 25-4: CW1: FLASH CONFIGURATION WORD 1", "bit 14 CW: Word bit"};
    case 16: return {"REGISTER 25-5: DEVID: DEVICE ID REGISTER", "REGISTER 25-6: DEVREV: DEVICE REVISION REGISTER",
                     "bit 13 DEV: Device bit"};
    case 17: return {"REGISTER 25-1: CONFIGA: NOT A CONFIGURATION REG", "bit 12 CA: Config A bit"};
    case 18: return {"REGISTER 4-1:", rnd.Chance(50) ? "" : "   ", "bit 11 EMPTY: Empty Heading bit"};
    case 19: return {"REGISTER 4-1: 123: 456", "REGISTER 4-1: ::", "REGISTER ", "REGISTER 4-1: \xC3\xA9T\xC3\xA9: X"};
    case 20: return {"REGISTER 3-1: OPTION: OPTION REGISTER", "bit 7 RBPU: PORTB Pull-up Enable bit",
                     "bit 6 INTEDG: Interrupt Edge Select bit"};
    case 21: return {"REGISTER 9-1: " + WithPlaceholder(name, rnd.Chance(50) ? 'x' : 'X', rnd) + ": GENERIC REGISTER",
                     "bit 15 GEN: Generic bit", "bit 14-12 GF<2:0>: Generic Field bits"};
    case 22: return {"REGISTER 9-2: " + WithPlaceholder(name, rnd.Chance(50) ? 'y' : 'n', rnd) + ": OTHER GENERIC",
                     "bit 0 GEN0: Generic zero bit"};
    case 23: return {"REGISTER 9-3: " + name + ": AGAIN (CONTINUED)", "bit 1 AGAIN: Again bit"};
    case 24: return {prose + " " + rnd.Pick(kOddCharacters) + " " + rnd.Pick(kOddCharacters)};
    case 25: return {"bit 9 UNI" + rnd.Pick(kOddCharacters) + ": Unicode " + rnd.Pick(kOddCharacters) + " bit"};
    case 26: return {rnd.Pick(kOddCharacters) + "REGISTER 9-4: " + name + ": ODD START"};
    case 27: return {"bit 4 Unimplemented: Read as \xE2\x80\x98" "0\xE2\x80\x99", "bit 3 unimplemented: x"};
    case 28: return {"REGISTER 9-5: " + name + ": DESCRIPTION WITH = AND \" AND , (1) (2)"};
    default: return {"", " ", "\t"};
  }
}

}  // namespace

std::vector<std::string> OddDatasheetLines(std::vector<std::string> lines, const std::string& device, Random& rnd) {
  std::vector<std::string> out;
  out.reserve(lines.size() + lines.size() / 16);
  const int rate = Rate(lines.size(), rnd);
  std::vector<std::string> names;  // registers of the headings so far
  std::string prose = "The module can be configured to operate in several modes";
  // A few datasheets hold a bit line that ends the scan: a range whose second number is missing.
  const bool stopping = rnd.Chance(4);
  size_t stopAt = stopping ? static_cast<size_t>(rnd.Below(static_cast<int>(std::max<size_t>(lines.size(), 1)))) : 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    const std::string name = HeadingName(line);
    if (!name.empty()) names.push_back(name);
    else if (line.size() > 60 && !StartsWith(line, "bit ")) prose = line;
    if (stopping && i >= stopAt && StartsWith(line, "bit ")) {
      out.push_back(rnd.Chance(50) ? "bit 7, 6 AB: Pair bits" : "bit 7- CD<1:0>: Open Range bits");
      stopAt = lines.size();
    }
    if (!Hit(rate, rnd)) {
      out.push_back(std::move(line));
      continue;
    }
    if (!name.empty()) {
      for (std::string& l : OddHeading(line, name, device, rnd)) out.push_back(std::move(l));
    } else if (StartsWith(line, "bit ") && line.size() > 6) {
      for (std::string& l : OddBitLine(line, rnd)) out.push_back(std::move(l));
    } else {
      out.push_back(std::move(line));
      for (std::string& l : OddLine(prose, names, rnd)) out.push_back(std::move(l));
    }
  }
  return out;
}

// --- the description file ----------------------------------------------------------

std::vector<std::string> OddDescriptionLines(std::vector<std::string> lines, Random& rnd) {
  const std::vector<std::string> odd = {
      " WREG=Indented key", "WREG =Key with a trailing blank", "TMR= Description with a leading blank",
      "=No key", "NO EQUALS SIGN", "KEY=", "KEY=   \t", ";comment=x", " ;not a comment=x", "SR=First SR",
      "SR=Second SR", "lower=Lower-case key", "U1=U one", "\xE9T\xE9=Accented key \xE9", "\xFFKEY=Y diaeresis",
      "\xFEKEY=Thorn \xFE", "A=B=C", "\x01" "CTRL=Control character", "I=One letter", "IFS0L=Low byte",
      "IPC=Interrupt priority", "TRISx=Generic key", "P=Single P", "PORTA=Port A \"quoted\", with comma",
      "LONG" + Repeated("K", 1200) + "=Long key", "LONGDESC=" + Repeated("Long description ", 100),
      std::string("NUL") + '\0' + "KEY=Nul in key"};
  std::vector<std::string> out;
  if (rnd.Chance(15)) out.push_back("\xEF\xBB\xBFWREG=After a byte-order mark");
  for (std::string& line : lines) {
    out.push_back(std::move(line));
    if (rnd.Chance(25)) out.push_back(rnd.Pick(odd));
  }
  for (int i = 0, n = rnd.Below(6); i < n; ++i) out.push_back(rnd.Pick(odd));
  if (rnd.Chance(5))  // more lines than the table takes
    for (int i = 0; i < 4200; ++i) out.push_back("K" + std::to_string(i) + "=Key " + std::to_string(i));
  return out;
}

// --- bytes ----------------------------------------------------------------------------------

std::string JoinLinesOddly(const std::vector<std::string>& lines, Random& rnd) {
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    const bool last = i + 1 == lines.size();
    if (last && rnd.Chance(20)) break;  // no line end after the last line
    const int form = rnd.Below(1000);
    bytes += form < 940 ? "\r\n" : form < 970 ? "\n" : form < 980 ? "\r\r\n" : form < 990 ? "\n\r" : "\r";
  }
  return bytes;
}

namespace {

/// The code point of the UTF-8 sequence at bytes[i]; i moves behind it. Bytes that are not UTF-8 stand for
/// themselves.
std::uint32_t NextCodePoint(const std::string& bytes, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(bytes[i]);
  const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > bytes.size()) {
    ++i;
    return c;
  }
  std::uint32_t cp = c & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
  i += length;
  return cp;
}

/// The text in windows-1252; a character it lacks becomes "?".
std::string ToWindows1252(const std::string& utf8) {
  static const std::pair<std::uint32_t, char> kHigh[] = {
      {0x20AC, '\x80'}, {0x2018, '\x91'}, {0x2019, '\x92'}, {0x201C, '\x93'}, {0x201D, '\x94'},
      {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'}, {0x2122, '\x99'}};
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (const auto& [code, byte] : kHigh)
      if (code == cp) mapped = byte;
    out += mapped;
  }
  return out;
}

/// The text in UTF-16 (little end first) behind its byte-order mark.
std::string ToUtf16(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  auto unit = [&](std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x10000) {
      unit(cp);
    } else {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

/// Puts characters and line ends across the boundaries of the blocks a reader may take, from 64 KiB to 4 MiB.
void CutAtBlockBoundaries(std::string& bytes, Random& rnd) {
  const std::vector<std::string> across = {"\xE2\x80\x94", "\xF0\x9F\x98\x80", "\xC3\xA9", "\r\n", "\xEF\xBB\xBF"};
  for (size_t boundary : {size_t{1} << 16, size_t{1} << 17, size_t{1} << 18, size_t{2} << 18, size_t{3} << 18,
                          size_t{1} << 20, size_t{1} << 22}) {
    if (boundary >= bytes.size()) break;
    const std::string& s = rnd.Pick(across);
    const size_t start = boundary - 1 - static_cast<size_t>(rnd.Below(static_cast<int>(s.size()) - 1));
    size_t at = start;  // a character boundary at or before start; padded up to start
    while (at > 0 && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) --at;
    bytes.insert(at, std::string(start - at, 'x') + s);
  }
}

}  // namespace

std::string OddDatasheetBytes(std::string utf8, Random& rnd) {
  const int form = rnd.Below(100);
  if (form < 60) {
    CutAtBlockBoundaries(utf8, rnd);
    return form < 45 ? utf8 : "\xEF\xBB\xBF" + utf8;
  }
  if (form < 80) return ToWindows1252(utf8);
  if (form < 95) {  // stray bytes: the whole text is then read in the code page
    const std::vector<std::string> stray = {"\xC3", "\xFF", "\xED\xA0\x80", "\xC0\xAF", "\x80", "\xF8\x88\x80\x80"};
    for (int i = 0, n = 1 + rnd.Below(5); i < n && !utf8.empty(); ++i)
      utf8.insert(static_cast<size_t>(rnd.Below(static_cast<int>(utf8.size()))), rnd.Pick(stray));
    return utf8;
  }
  return ToUtf16(utf8);
}

}  // namespace vxt::bench
