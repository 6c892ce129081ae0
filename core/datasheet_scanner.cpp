// The datasheet scan: identity and page footers, filtered lines, register headings and bit lines.
#include "core/generation.h"

#include "common/errors.h"
#include "common/helpers.h"
#include "core/lookup_linear.h"

#include <algorithm>
#include <array>

namespace vxt {

namespace {

constexpr u16v kBrand = u"MICROCHIP TECHNOLOGY INC.";

/// Deletes the "s" of the first "bits" in a bit field's description.
void ApplyBitsRule(u16& desc) {
  const size_t p = desc.find(u"bits");
  if (p != u16::npos) desc.erase(p + 3, 1);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/// True when s contains ":" or "bit " (lower case, with the blank), looked for in one pass.
bool HasColonOrBit(u16v s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == u':' || (s[i] == u'b' && s.substr(i, 4) == u"bit ")) return true;
  return false;
}

/// True when s with a to z upper-cased begins with prefix (written in capitals).
bool StartsWithUpperAZ(u16v s, u16v prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char16_t c = s[i] >= u'a' && s[i] <= u'z' ? static_cast<char16_t>(s[i] - 32) : s[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

/// One pass over a converted datasheet; its state lives for the pass only.
class DatasheetScan {
 public:
  DatasheetScan(BnfGeneration& g, TextReader& reader, std::string file)
      : g_(g), reader_(reader), file_(std::move(file)) {}

  void Run() {
    u16 raw;
    while (reader_.ReadLine(raw)) {
      size_t b = 0, e = raw.size();
      while (b < e && IsBlankChar(raw[b])) ++b;
      while (e > b && IsBlankChar(raw[e - 1])) --e;
      sLine.assign(raw, b, e - b);  // trimmed, into the buffer of the previous line
      if (sLine.empty()) continue;
      Line();
    }
  }

 private:
  // --- state of the page and heading rules ---
  u16 sDS;
  int iPage = -1;
  u16 sThisDev;
  u16 sRegName;
  u16 sRegDesc;
  u16 sLine;
  u16 sUC;
  bool ucReady_ = false;  // sUC is the upper-case copy of the current sLine
  // --- state of the bit-line step ---
  u16 sPrevReg = u"abacadabra";
  std::array<bool, 16> aBits{};
  bool bRegDone = false;
  int iThisReg = -1;

  BnfGeneration& g_;
  TextReader& reader_;
  std::string file_;
  int lineNo_ = 0;  // datasheet line that the current line starts on

  /// The upper-case copy of sLine, made once per line when a rule first needs it.
  const u16& UC() {
    if (!ucReady_) {
      sUC.assign(sLine);
      UpperAZInPlace(sUC);
      ucReady_ = true;
    }
    return sUC;
  }

  /// The next line of the file as read (not trimmed), or nothing at the end of the file.
  u16 NextRawLine() {
    u16 next;
    reader_.ReadLine(next);
    return next;
  }

  void Line() {
    lineNo_ = reader_.LineNumber();
    ucReady_ = false;
    // Identity: the first line with the brand names the document; footers carry it with their page.
    if (sDS.empty()) {
      if (int p = Pos(u"PRELIMINARY", UC()); p > 0) {
        sLine.erase(static_cast<size_t>(p - 1), 11);
        ucReady_ = false;
      }
      if (int p = Pos(kBrand, UC()); p > 0) {
        const u16 rest = Trim(Mid(sLine, p + static_cast<int>(kBrand.size())));
        // A brand line that is itself a page footer ("DS39881E-page 1") names the document before its "-page".
        const int page = Pos(u"-page", rest);
        sDS = (page > 0 ? Trim(Mid(rest, 1, page - 1)) : rest) + u"-page";
        return;
      }
    } else if (int p = Pos(sDS, sLine); p > 0) {
      u16 num = Trim(Mid(sLine, p + static_cast<int>(sDS.size()) + 1));
      size_t cut = num.find(u' ');
      if (cut == u16::npos) cut = num.find(u'\t');
      if (cut != u16::npos) num.resize(cut);
      if (auto n = ToInt(num)) iPage = *n;
      return;
    }

    const bool heading = StartsWithUpperAZ(sLine, u"REGISTER ");
    if (heading) {
      sThisDev.clear();
      if (Pos(u"(PIC", UC()) > 0) sThisDev = Pos(g_.sDevNum, sLine) > 0 ? g_.sDevNum : u16(u"xxx");
    }
    if (sThisDev == u"xxx") return;

    // Both tests below only end the line; the cheaper one, which ends most lines, comes first.
    if (!HasColonOrBit(sLine)) return;
    const u16& up = UC();
    if (StartsWith(up, u"FIGURE") || StartsWith(up, u"NOTE") || StartsWith(up, u"LEGEND") ||
        StartsWith(up, u"-N = ") || Pos(u"BIT IS CLEARED", up) >= 2 || Pos(u"MICROCHIP", up) > 0 ||
        Pos(u"......", sLine) > 0)
      return;

    if (heading)
      Heading();
    else if (!sRegName.empty())
      BitLine();
  }

  void Heading() {
    if (Pos(u"DEVICE", UC()) > 0) return;
    if (sLine.size() < 16) sLine += NextRawLine();

    u16 rest = Mid(sLine, 10);
    size_t skip = 0;
    while (skip < rest.size() && (rest[skip] < 65 || rest[skip] > 122)) ++skip;
    sRegName = rest.substr(skip);

    const u16 up = UpperAZ(sRegName);
    if ((up.size() > 6 && StartsWith(up, u"CONFIG") && IsDigit(up[6])) || Pos(u"CONFIGURATION WORD", up) > 0 ||
        Pos(u"DEVICE ID", up) > 0 || Pos(u"DEVICE REVISION", up) > 0)
      return;

    sRegName = Trim(sRegName);
    if (sRegName.empty()) return;

    const int colon = Pos(u":", sRegName);
    u16 desc = Trim(colon > 0 ? Mid(sRegName, colon + 1) : sRegName);
    if (size_t paren = desc.rfind(u'('); paren != u16::npos) desc.resize(paren);
    if (colon > 0) sRegName.resize(static_cast<size_t>(colon - 1));
    sRegDesc = desc;

    if (int row = g_.FindRegister(sRegName); row > 0) {
      g_.aSFRNames.Set(row, cSFRDesc, sRegDesc);
      g_.aSFRNames.Set(row, cSFRPage, IntToText(iPage));
    } else if (g_.FindRegisterLike(sRegName) > 0) {
      int newRow;
      if (!g_.TakeSfrRow(newRow)) return;
      g_.aSFRNames.Set(newRow, cSFRName, sRegName);
      g_.aSFRNames.Set(newRow, cSFRDesc, sRegDesc);
      g_.aSFRNames.Set(newRow, cSFRPage, IntToText(iPage));
    } else {
      g_.report.unmatchedHeadings.push_back({lineNo_, sRegName});
    }
  }

  void SetFlag(int bit) {
    if (bit >= 0 && bit < 16) aBits[static_cast<size_t>(bit)] = true;
  }

  int WholeNumber(const u16& text) const {
    if (auto n = ToInt(text)) return *n;
    throw ScanError(file_, lineNo_, "''" + ToUtf8(text) + "'' is not a valid integer value");
  }

  /// A text that a bit field copies into each of its rows, cut to 999 characters: a field repeats it in up to
  /// the whole bit table, so a line of megabytes must not be copied whole into every row.
  static u16 Capped(u16 s) {
    if (s.size() > 999) s.resize(999);
    return s;
  }

  /// True when no row of the current register's group can be stored any more; the rows still to come
  /// (a field such as bit 99999999-0 names millions) are then counted as dropped at once instead of one by one.
  bool BitTableFull(long long rowsLeft) {
    if (g_.iBITNames <= cBITNames || g_.aBITNames.NextEmptyRow(cBITName, iThisReg) <= cBITNames) return false;
    g_.report.bitRowsDropped += rowsLeft;
    return true;
  }

  void Store(const u16& sBit, int number, const u16& sDesc) {
    g_.UpdateBitDesc(sRegName, sBit, IntToText(number), sDesc, iThisReg);
  }

  void BitLine() {
    if (sRegName == u"OPTION") sRegName = u"OPTION_REG";
    if (sRegName != sPrevReg) {
      sPrevReg = sRegName;
      aBits.fill(false);
      bRegDone = false;
    }
    iThisReg = g_.FindRegisterInBit(sRegName);
    if (iThisReg == -1 && g_.FindRegister(sRegName) > 0) {
      int row;
      if (g_.TakeBitRow(row)) {
        g_.aBITNames.Set(row, cBITRegName, sRegName);
        iThisReg = row;
      }
    }
    bRegDone = true;
    for (bool b : aBits) bRegDone = bRegDone && b;
    if (bRegDone) {
      sRegName.clear();
      return;
    }
    if (StartsWith(sLine, u"bit 15 bit 8") || StartsWith(sLine, u"bit 7 bit 0") || !StartsWith(sLine, u"bit "))
      return;
    if (Pos(u":", sLine) == 0) sLine += u" " + NextRawLine();
    if (iThisReg == -1) return;

    int cur = 1;
    GetNextSubString(sLine, cur, u" ");
    const u16 numText = GetNextSubString(sLine, cur, u" ");
    if (Pos(u"-", numText) > 0 || Pos(u",", numText) > 0)
      BitField(numText, cur);
    else
      SingleBit(numText, cur);
  }

  void BitField(const u16& numText, int cur) {
    const bool bSeq = Pos(u"-", numText) > 0;
    const int sep = bSeq ? Pos(u"-", numText) : Pos(u",", numText);
    const int iMultiEnd = WholeNumber(Mid(numText, 1, sep - 1));
    const int iMultiStart = WholeNumber(Mid(numText, sep + 1));
    // In 64 bits: the numbers are any whole numbers of the text (bit 2147483647-0 must not overflow).
    const long long iMultiNum = static_cast<long long>(iMultiEnd) - iMultiStart + 1;
    for (int b = std::max(iMultiStart, 0); b <= std::min(iMultiEnd, 15); ++b) SetFlag(b);

    if (Pos(u"<", sLine) > 0 && Pos(u">", sLine) > 0) {
      const u16 smL = Capped(GetNextSubString(sLine, cur, u"<"));
      GetNextSubString(sLine, cur, u">");
      u16 desc = cur > 0 ? Trim(Mid(sLine, cur + 1)) : u16();
      ApplyBitsRule(desc);
      if (bSeq) {
        for (long long i = 0; i < iMultiNum && !BitTableFull(iMultiNum - i); ++i)
          Store(smL + IntToText(static_cast<int>(i)), static_cast<int>(iMultiStart + i), desc);
      } else {
        Store(smL + u"1", iMultiEnd, desc);
        Store(smL + u"0", iMultiStart, desc);
      }
      return;
    }

    // Names written out, as in OCM2:OCM0: the first name's trailing index splits it into base and tail.
    const u16 first = GetNextSubString(sLine, cur, u":");
    u16 smL = first, smR;
    if (size_t d = first.find_last_of(u"0123456789"); d != u16::npos) {
      size_t start = d;
      if (iMultiNum >= 10 && d > 0 && IsDigit(first[d - 1])) start = d - 1;
      smL = first.substr(0, start);
      smR = first.substr(d + 1);
    }
    const int colon = Pos(u":", sLine);
    u16 desc = colon > 0 ? Mid(sLine, colon + 1) : sLine;
    if (int further = Pos(u":", desc); further > 0) {
      desc = Mid(desc, further + 1);
    } else {
      const u16 zero = smL + u"0" + smR;
      if (int p = Pos(zero, sLine); p > 0) desc = Trim(Mid(sLine, p + static_cast<int>(zero.size()) + 1));
    }
    ApplyBitsRule(desc);
    smL = Capped(std::move(smL));
    smR = Capped(std::move(smR));
    desc = Capped(std::move(desc));
    for (long long i = 0; i < iMultiNum && !BitTableFull(iMultiNum - i); ++i)
      Store(smL + IntToText(static_cast<int>(i)) + smR, static_cast<int>(iMultiStart + i), desc);
  }

  void SingleBit(const u16& numText, int cur) {
    const auto b = ToInt(numText);
    if (!b) return;
    SetFlag(*b);
    const int before = cur;
    u16 sThisBit = GetNextSubString(sLine, cur, u":");
    u16 sThisDesc;
    if (cur > 0) {
      sThisDesc = Mid(sLine, cur + 1);
    } else {
      sThisBit = before > 0 ? Mid(sLine, before) : u16();
      sThisDesc = sLine;
    }
    g_.UpdateBitDesc(sRegName, sThisBit, numText, sThisDesc, iThisReg);
  }
};

void BnfGeneration::ReadThePDF() {
  if (onScanRunning) onScanRunning(true);
  const std::filesystem::path file = ToPath(fConvPDF);
  TextReader reader = TextReader::Detecting(file, codepage);
  report.unmatchedHeadings.clear();
  DatasheetScan(*this, reader, file.string()).Run();
  if (onScanRunning) onScanRunning(false);
}

void BnfGeneration::UpdateBitDesc(u16v sReg, u16v sBit, u16v sBitNum, u16v sDesc, int ixFrom) {
  if (ixFrom < 1 || aBITNames.Cell(ixFrom, cBITRegName) != sReg) return;
  const int target =
      linearLookups ? NextOpenBitRowLinear(aBITNames, ixFrom) : aBITNames.NextEmptyRow(cBITName, ixFrom);
  if (target > cBITNames) {
    ++report.bitRowsDropped;
    return;
  }
  aBITNames.Set(target, cBITRegName, u16(sReg));
  aBITNames.Set(target, cBITName, u16(sBit));
  aBITNames.Set(target, cBITBitNum, sBitNum.size() == 1 ? u"0" + u16(sBitNum) : u16(sBitNum));
  if (IsBlank(aBITNames.Cell(target, cBITDesc))) aBITNames.Set(target, cBITDesc, Trim(sDesc));
  int open;
  if (TakeBitRow(open)) aBITNames.Set(open, cBITRegName, u16(sReg));
}

}  // namespace vxt
