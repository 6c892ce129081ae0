#include "core/datasheet_scanner.h"

#include "common/one_based.h"

#include <algorithm>
#include <optional>


namespace vxt {

using namespace std::literals;

namespace {

constexpr u16v kBrand = u"MICROCHIP TECHNOLOGY INC.";

/// Deletes the "s" of the first "bits" in a bit field's description.
void DropPluralOfBits(u16& description) {
  const size_t p = description.find(u"bits");
  if (p != u16::npos) description.erase(p + 3, 1);
}

/// True when s contains ":" or "bit " (lower case, with the blank).
bool HasColonOrBit(u16v s) {
  for (size_t i = 0; (i = FindEither(s, u':', u'b', i)) != u16v::npos; ++i)
    if (s[i] == u':' || (i + 3 < s.size() && s[i + 1] == u'i' && s[i + 2] == u't' && s[i + 3] == u' ')) return true;
  return false;
}

/// True when s contains six full stops in a row (the dotted leaders of a table of contents).
bool HasDottedLeader(u16v s) {
  for (size_t i = 0; (i = FindEither(s, u'.', u'.', i)) != u16v::npos;) {
    size_t run = 1;
    while (run < 6 && i + run < s.size() && s[i + run] == u'.') ++run;
    if (run == 6) return true;
    i += run;  // no run of six starts before the character that ended this one
  }
  return false;
}

/// The lowest bit number that the text between a field's angle brackets names, when it is two whole numbers
/// "high:low" spanning the field's width.
std::optional<long long> BracketedLowBit(u16v bracketed, long long width) {
  const size_t colon = bracketed.find(u':');
  if (colon == u16v::npos) return std::nullopt;
  const auto high = ToInt(bracketed.substr(0, colon)), low = ToInt(bracketed.substr(colon + 1));
  if (!high || !low || static_cast<long long>(*high) - *low + 1 != width) return std::nullopt;
  return *low;
}

/// True for the characters of a bit name after its first letter: letters, digits, "_" and "/".
bool IsNameChar(char16_t c) {
  const char16_t up = UpperAZChar(c);
  return (up >= u'A' && up <= u'Z') || IsDigit(c) || c == u'_' || c == u'/';
}

/// True when s is one word of a bit name: a letter, then only letters, digits, "_" and "/".
bool IsNameWord(u16v s) {
  if (s.empty()) return false;
  const char16_t up = UpperAZChar(s[0]);
  return up >= u'A' && up <= u'Z' && std::all_of(s.begin() + 1, s.end(), IsNameChar);
}

/// The bit name that a line's name text gives, trimmed: one word, or the first word of "T32 (T54)" (a word, a
/// blank and a text in brackets) or of "URSTIE or DETACHIE"; none for any other text, such as a sentence.
std::optional<u16> BitNameOf(u16v nameText) {
  const u16v text = TrimView(nameText);
  if (IsNameWord(text)) return u16(text);
  if (const size_t blank = text.find(u' '); blank != u16v::npos && IsNameWord(text.substr(0, blank))) {
    const u16v rest = text.substr(blank + 1);
    if (rest.size() >= 2 && rest.front() == u'(' && rest.back() == u')') return u16(text.substr(0, blank));
  }
  if (const size_t joint = text.find(u" or "sv); joint != u16v::npos && IsNameWord(text.substr(0, joint)) &&
      IsNameWord(text.substr(joint + 4)))
    return u16(text.substr(0, joint));
  return std::nullopt;
}

/// True when a line's name text keeps its rows whatever it says: the "UNIMPLEMENTED" filter drops them.
bool NamesUnimplemented(u16v nameText) { return StartsWith(TrimView(nameText), u"Unimplemented"sv); }

/// The page that a footer's page text gives: a whole number as decimal text, or a section's page such as 32-17
/// (two whole numbers joined by one "-") as written; none for any other text.
std::optional<u16> FooterPage(u16v text) {
  if (const auto n = ToInt(text)) return IntToText(*n);
  const size_t dash = text.find(u'-');
  const auto digits = [](u16v part) { return !part.empty() && std::all_of(part.begin(), part.end(), IsDigit); };
  if (dash != u16v::npos && digits(text.substr(0, dash)) && digits(text.substr(dash + 1))) return u16(text);
  return std::nullopt;
}

/// The second name of a field whose names are written out, as in UTXISEL1:UTXISEL0: the text after the line's
/// first colon, without leading blanks, up to the next colon or blank; empty when the line has no colon.
u16v SecondWrittenName(u16v line) {
  const size_t colon = line.find(u':');
  if (colon == u16v::npos) return {};
  u16v second = line.substr(colon + 1);
  while (!second.empty() && IsBlankChar(second.front())) second.remove_prefix(1);
  size_t end = 0;
  while (end < second.size() && second[end] != u':' && !IsBlankChar(second[end])) ++end;
  return second.substr(0, end);
}

/// A name's text before its trailing whole number, and that number; none when it does not end in digits.
std::optional<std::pair<u16v, int>> SplitTrailingNumber(u16v name) {
  size_t digits = name.size();
  while (digits > 0 && IsDigit(name[digits - 1])) --digits;
  if (digits == name.size()) return std::nullopt;
  const auto n = ToInt(name.substr(digits));
  if (!n) return std::nullopt;
  return std::pair{name.substr(0, digits), *n};
}

/// A name split into its text and its trailing whole number.
struct NumberedName {
  u16 prefix;
  long long low = 0;
};

/// The names of a field written out, as in ADDR11:ADDR8, when both end in a whole number after the same text and
/// the numbers span the field's width: that text, and the second (lowest) number. The second name is the text
/// after the line's first colon, without leading blanks, up to the next colon or blank.
std::optional<NumberedName> SpannedNames(u16v first, u16v line, long long width) {
  const auto high = SplitTrailingNumber(first), low = SplitTrailingNumber(SecondWrittenName(line));
  if (!high || !low || high->first != low->first || static_cast<long long>(high->second) - low->second != width - 1)
    return std::nullopt;
  return NumberedName{u16(high->first), low->second};
}

/// A text that a bit field copies into each of its rows, cut to 999 characters: a field repeats it in up to the
/// whole bit table, so a line of megabytes must not be copied whole into every row.
u16 Capped(u16 s) {
  if (s.size() > 999) s.resize(999);
  return s;
}

}  // namespace

DatasheetScanner::DatasheetScanner(RegisterTable& registers, BitTable& bits, u16 device, size_t document)
    : registers_(registers), bits_(bits), device_(std::move(device)), document_(document), deviceSearch_(device_) {}

void DatasheetScanner::Scan(LineReader& lines, const std::string& fileName) {
  lines_ = &lines;
  fileName_ = fileName;
  groupKnown_ = false;  // the tables may have changed since an earlier scan
  lines.SetMarker(documentId_.needle());  // the reader finds the footers, once a block
  u16v raw;
  while (lines.Next(raw)) {
    line_ = TrimView(raw);
    if (line_.empty()) continue;
    lineNumber_ = lines.LineNumber();
    rawStart_ = static_cast<size_t>(line_.data() - raw.data());
    NoteLine();
    Line();
  }
  lines_ = nullptr;
}

// The reader found the identity in the line as read; the trimmed line is the same text without the blanks around
// it, and the identity begins and ends with no blank, so it stands inside it.
size_t DatasheetScanner::FooterIdentityAt() const {
  const size_t inRaw = lines_->MarkerAt();
  if (inRaw == u16v::npos) return u16v::npos;
  if (inRaw < rawStart_ || inRaw - rawStart_ + documentId_.needle().size() > line_.size()) return documentId_.Find(line_);
  return inRaw - rawStart_;
}

u16& DatasheetScanner::Own() {
  if (line_.data() != owned_.data()) owned_.assign(line_);
  line_ = owned_;
  return owned_;
}

u16 DatasheetScanner::NextRawLine() {
  u16v next;
  return lines_->Next(next) ? u16(next) : u16();
}

// The device is named by its name not followed by a letter or digit (24FJ64GA0020 is another device).
bool DatasheetScanner::NamesDevice() const {
  for (size_t from = 0; from < line_.size();) {
    const size_t at = deviceSearch_.Find(line_.substr(from));
    if (at == u16v::npos) return false;
    const size_t end = from + at + device_.size();
    if (end >= line_.size() || !(IsDigit(line_[end]) || (UpperAZChar(line_[end]) >= u'A' && UpperAZChar(line_[end]) <= u'Z')))
      return true;
    from += at + 1;
  }
  return false;
}

void DatasheetScanner::NoteLine() {
  if (!facts_.namesDevice && !device_.empty()) facts_.namesDevice = NamesDevice();
  if (line_.size() < 5 || !StartsWith(line_, u"bit "sv) || !IsDigit(line_[4])) return;
  ++facts_.bitLines;
  // A conversion that keeps the page's columns puts runs of blanks between a bit number and what follows it.
  size_t end = 4;
  while (end < line_.size() && (IsDigit(line_[end]) || line_[end] == u'-' || line_[end] == u',')) ++end;
  if (end + 1 < line_.size() && IsBlankChar(line_[end]) && IsBlankChar(line_[end + 1])) ++facts_.columnBitLines;
}

void DatasheetScanner::Line() {
  // Identity: the first line with the brand names the document; footers carry it with their page.
  if (documentId_.needle().empty()) {
    if (const size_t p = FindUpperAZ(line_, u"PRELIMINARY"sv); p != u16v::npos) {
      Own().erase(p, 11);
      line_ = owned_;
    }
    if (const size_t p = FindUpperAZ(line_, kBrand); p != u16v::npos) {
      const u16 rest = Trim(line_.substr(p + kBrand.size(), 999));
      // A brand line that is itself a page footer ("DS70214B-page 32-1") names the document before its "-page",
      // and its page counts.
      const int page = Pos(u"-page"sv, rest);
      documentId_ = TextSearcher((page > 0 ? Trim(Mid(rest, 1, page - 1)) : rest) + u"-page");
      lines_->SetMarker(documentId_.needle());
      if (page > 0)
        if (const size_t at = documentId_.Find(line_); at != u16v::npos) TakePage(at);
      return;
    }
  } else if (const size_t p = FooterIdentityAt(); p != u16v::npos) {
    TakePage(p);
    return;
  }

  const bool heading = StartsWithUpperAZ(line_, u"REGISTER "sv);
  if (heading)
    otherDevice_ = ContainsUpperAZ(line_, u"(PIC"sv) && (device_.empty() || FindText(line_, device_) == u16v::npos);
  if (otherDevice_) return;
  // The tests below only end the line: a line that is no heading, read while no register is current, ends anyway.
  if (!heading && registerName_.empty()) return;

  // Both tests below only end the line; the cheaper one, which ends most lines, comes first.
  if (!HasColonOrBit(line_)) return;
  const size_t cleared = FindUpperAZ(line_, u"BIT IS CLEARED"sv);
  if (StartsWithUpperAZ(line_, u"FIGURE"sv) || StartsWithUpperAZ(line_, u"NOTE"sv) || StartsWithUpperAZ(line_, u"LEGEND"sv) ||
      StartsWithUpperAZ(line_, u"-N = "sv) || (cleared != u16v::npos && cleared > 0) ||
      ContainsUpperAZ(line_, u"MICROCHIP"sv) || HasDottedLeader(line_))
    return;

  if (heading)
    Heading();
  else if (!registerName_.empty())
    BitLine();
}

void DatasheetScanner::Heading() {
  groupKnown_ = false;
  ++facts_.headingsRead;
  if (ContainsUpperAZ(line_, u"DEVICE"sv)) return;
  if (line_.size() < 16) {
    Own();
    owned_ += NextRawLine();
    line_ = owned_;
  }

  const u16 rest = Mid(line_, 10);
  size_t skip = 0;
  while (skip < rest.size() && (rest[skip] < 65 || rest[skip] > 122)) ++skip;
  registerName_ = rest.substr(skip);

  const u16 up = UpperAZ(registerName_);
  if ((up.size() > 6 && StartsWith(up, u"CONFIG"sv) && IsDigit(up[6])) || Pos(u"CONFIGURATION WORD"sv, up) > 0 ||
      Pos(u"DEVICE ID"sv, up) > 0 || Pos(u"DEVICE REVISION"sv, up) > 0)
    return;  // the whole text stays the current register, which no row has

  registerName_ = Trim(registerName_);
  if (registerName_.empty()) {
    ++facts_.headingsWithoutName;
    return;
  }

  const int colon = Pos(u":"sv, registerName_);
  u16 description = Trim(colon > 0 ? Mid(registerName_, colon + 1) : registerName_);
  if (const size_t paren = description.rfind(u'('); paren != u16::npos) description = Trim(description.substr(0, paren));
  if (colon > 0) {
    registerName_.resize(static_cast<size_t>(colon - 1));
  } else if (const size_t blank = registerName_.find(u' '); blank != u16::npos) {
    // A heading without a colon ("T2CON CONTROL REGISTER") is named by its first word when that is a register.
    const u16v word = u16v(registerName_).substr(0, blank);
    if (registers_.Find(word) || registers_.FindLike(word)) registerName_.resize(blank);
  }

  if (const auto row = registers_.Find(registerName_)) {
    ++facts_.headingsMatched;
    matched_.push_back({lineNumber_, registerName_, document_, page_});
    // The first heading of a register describes it; a later one (continued, or repeated in another chapter) only
    // makes it current again, unless the first one left no description.
    if (registers_[*row].description.empty())
      registers_.Describe(*row, std::move(description), page_, document_);
  } else if (registers_.FindLike(registerName_)) {
    ++facts_.headingsMatched;
    matched_.push_back({lineNumber_, registerName_, document_, page_});
    registers_.AppendGeneric(registerName_, std::move(description), page_, document_);
  } else {
    unmatched_.push_back({lineNumber_, registerName_, document_, page_});
  }
}

void DatasheetScanner::TakePage(size_t identityAt) {
  const size_t from = identityAt + documentId_.needle().size() + 1;  // the one character after it is passed over
  u16 number = from < line_.size() ? Trim(line_.substr(from, 999)) : u16();
  size_t cut = number.find(u' ');
  if (cut == u16::npos) cut = number.find(u'\t');
  if (cut != u16::npos) number.resize(cut);
  if (auto page = FooterPage(number)) page_ = std::move(*page);
}

int DatasheetScanner::WholeNumber(const u16& text) const {
  if (const auto n = ToInt(text)) return *n;
  throw ScanError(fileName_, lineNumber_, "''" + ShortenedText(ToUtf8(text)) + "'' is not a valid integer value");
}

bool DatasheetScanner::BitTableFull(long long rowsLeft) {
  if (bits_.CanStore(*group_)) return false;
  bits_.AddDropped(rowsLeft);  // the rows still to come are counted at once instead of one by one
  return true;
}

void DatasheetScanner::Store(const u16& bitName, long long number, const u16& description) {
  bits_.Store(registerName_, bitName, IntToText(number), description, *group_);
}

void DatasheetScanner::BitLine() {
  if (u16v(registerName_) == u"OPTION"sv) {
    registerName_ = u"OPTION_REG";
    groupKnown_ = false;
  }
  if (flagsOwner_ != registerName_) {
    flagsOwner_ = registerName_;
    seen_.fill(false);
  }
  // The group row of a register stays its first row while only its own bits are stored, so it is looked up once
  // for the lines after a heading; a register without a group looks again on each line.
  if (!groupKnown_) {
    group_ = bits_.FindGroup(registerName_);
    if (!group_ && registers_.Find(registerName_)) group_ = bits_.OpenGroup(registerName_);
    groupKnown_ = group_.has_value();
  }
  if (std::all_of(seen_.begin(), seen_.end(), [](bool b) { return b; })) {
    registerName_.clear();  // every bit of the register is described: nothing more up to the next heading
    groupKnown_ = false;
    return;
  }
  if (StartsWith(line_, u"bit 15 bit 8"sv) || StartsWith(line_, u"bit 7 bit 0"sv) || !StartsWith(line_, u"bit "sv)) return;
  if (FindEither(line_, u':', u':') == u16v::npos) {
    Own();
    owned_ += u' ';
    owned_ += NextRawLine();
    line_ = owned_;
  }
  if (!group_) return;

  int cursor = 1;
  NextField(line_, cursor, u" "sv);
  const u16 numberText = NextField(line_, cursor, u" "sv);
  if (Pos(u"-"sv, numberText) > 0 || Pos(u","sv, numberText) > 0)
    BitField(numberText, cursor);
  else
    SingleBit(numberText, cursor);
}

void DatasheetScanner::BitField(const u16& numberText, int cursor) {
  const bool range = Pos(u"-"sv, numberText) > 0;  // "15-13", against the pair "12,10"
  const int sep = range ? Pos(u"-"sv, numberText) : Pos(u","sv, numberText);
  const int high = WholeNumber(Mid(numberText, 1, sep - 1));
  const int low = WholeNumber(Mid(numberText, sep + 1));
  // In 64 bits: the numbers are any whole numbers of the text (bit 2147483647-0 must not overflow).
  const long long width = static_cast<long long>(high) - low + 1;
  for (int b = std::max(low, 0); b <= std::min(high, 15); ++b) seen_[static_cast<size_t>(b)] = true;

  if (Pos(u"<"sv, line_) > 0 && Pos(u">"sv, line_) > 0) {
    u16 base = Capped(NextField(line_, cursor, u"<"sv));
    const u16 bracketed = NextField(line_, cursor, u">"sv);
    u16 description = cursor > 0 ? Trim(Mid(line_, cursor + 1)) : u16();
    DropPluralOfBits(description);
    if (!NamesUnimplemented(base)) {
      auto name = BitNameOf(base);
      if (!name) return;  // a sentence, not a name: the field's bits stay seen, and no row is stored
      base = std::move(*name);
    }
    if (range) {
      // PTEN<10:2> names its bits PTEN2 to PTEN10 when the numbers in the brackets span the field; else from 0.
      const long long first = BracketedLowBit(bracketed, width).value_or(0);
      for (long long i = 0; i < width && !BitTableFull(width - i); ++i)
        Store(base + IntToText(first + i), low + i, description);
    } else {
      Store(base + u"1", high, description);
      Store(base + u"0", low, description);
    }
    return;
  }

  // Names written out, as in OCM2:OCM0: the first name's trailing index splits it into base and tail.
  u16 first = NextField(line_, cursor, u":"sv);
  if (!NamesUnimplemented(first)) {
    auto name = BitNameOf(first);
    if (!name) return;  // a sentence, not a name: the field's bits stay seen, and no row is stored
    first = std::move(*name);
  }

  u16 base = first, tail;
  if (const size_t d = first.find_last_of(u"0123456789"); d != u16::npos) {
    size_t start = d;
    if (width >= 10 && d > 0 && IsDigit(first[d - 1])) start = d - 1;
    base = first.substr(0, start);
    tail = first.substr(d + 1);
  } else if (const size_t n = first.find(u'n'); range && n != u16::npos && first.find(u'n', n + 1) == u16::npos) {
    // OBnE: the placeholder n stands for the offset within the field.
    base = first.substr(0, n);
    tail = first.substr(n + 1);
  }
  const int colon = Pos(u":"sv, line_);
  u16 description = colon > 0 ? Mid(line_, colon + 1) : u16(line_);
  if (const int further = Pos(u":"sv, description); further > 0) {
    description = Mid(description, further + 1);
  } else {
    const u16 zero = base + u"0" + tail;
    if (const int p = Pos(zero, line_); p > 0) description = Trim(Mid(line_, p + static_cast<int>(zero.size()) + 1));
  }
  DropPluralOfBits(description);
  description = Capped(std::move(description));
  // ADDR11:ADDR8 names its bits ADDR8 to ADDR11 when the two names' numbers span the field; else the index
  // counts from 0 in place of the first name's trailing digits.
  if (const auto spanned = range ? SpannedNames(first, line_, width) : std::nullopt) {
    const u16 prefix = Capped(spanned->prefix);
    for (long long i = 0; i < width && !BitTableFull(width - i); ++i)
      Store(prefix + IntToText(spanned->low + i), low + i, description);
    return;
  }
  // UTXISEL1:UTXISEL0 at 15,13 names the two bits of the pair, and nothing between them.
  if (const u16v second = SecondWrittenName(line_); !range && !second.empty()) {
    const auto one = SplitTrailingNumber(first), other = SplitTrailingNumber(second);
    if (one && other && one->first == other->first) {
      Store(Capped(first), high, description);
      Store(Capped(u16(second)), low, description);
      return;
    }
  }
  base = Capped(std::move(base));
  tail = Capped(std::move(tail));
  for (long long i = 0; i < width && !BitTableFull(width - i); ++i) Store(base + IntToText(i) + tail, low + i, description);
}

void DatasheetScanner::SingleBit(const u16& numberText, int cursor) {
  const auto b = ToInt(numberText);
  if (!b) return;
  if (*b >= 0 && *b < 16) seen_[static_cast<size_t>(*b)] = true;
  const int before = cursor;
  u16 bitName = NextField(line_, cursor, u":"sv);
  u16 description;
  if (cursor > 0) {
    description = Mid(line_, cursor + 1);
  } else {
    bitName = before > 0 ? Mid(line_, before) : u16();
    description = line_;
  }
  if (!NamesUnimplemented(bitName)) {
    auto name = BitNameOf(bitName);
    if (!name) return;  // a sentence, not a name: the bit stays seen, and no row is stored
    bitName = std::move(*name);
  }
  bits_.Store(registerName_, bitName, numberText, description, *group_);
}

}  // namespace vxt
