#include "platform/reg_file_index.h"

#include "reg_file_parser.h"

namespace vxt::regfile {

namespace {

// FNV-1a of the ASCII text in small letters.
std::uint32_t SmallLetterHash(u16v s) {
  std::uint32_t h = 2166136261u;
  for (char16_t c : s) h = (h ^ parsing::AsciiLower(c)) * 16777619u;
  return h;
}

// True when NormaliseKey would leave the path as it is.
bool IsNormalised(u16v path) {
  return path.empty() || (path.front() != u'\\' && path.back() != u'\\' && path.find(u"\\\\") == u16v::npos);
}

}  // namespace

// Collects the keys below HKEY_CURRENT_USER and their values from the parser's lines.
struct Index::Builder {
  static constexpr bool kWantsText = false;
  Index& index;
  bool inUserKey = false;

  void Empty() {}
  void Preamble(u16v) {}
  void Other(u16v, int) {}
  void Key(const parsing::KeyLine& k) {
    inUserKey = k.currentUser;
    if (!inUserKey) return;
    Index::Key& key = index.keys_.emplace_back();
    key.path = IsNormalised(k.path) ? k.path : u16v(index.own_.emplace_back(NormaliseKey(k.path)));
    key.ascii = parsing::IsAscii(key.path);
    if (key.ascii) key.hash = SmallLetterHash(key.path);
    key.firstValue = static_cast<std::uint32_t>(index.values_.size());
  }
  void Value(parsing::ValueLine&& v) {
    if (!inUserKey) return;
    Index::Value& value = index.values_.emplace_back();
    value.name = v.nameEscaped ? u16v(index.own_.emplace_back(parsing::Unescaped(v.name))) : v.name;
    value.raw = v.raw;
    value.line = v.line;
    ++index.keys_.back().values;
  }
};

Index Index::Read(DecodedText decoded, const std::string& file) {
  Index index;
  index.text_ = std::move(decoded.text);
  const u16v text(index.text_.get(), decoded.length);
  // Room for a value or key on every line at once: the pages not used are never touched.
  const size_t lines = parsing::CountLines(text);
  index.values_.reserve(lines);
  index.keys_.reserve(lines);
  Builder builder{index};
  parsing::LineParser(text, file).Run(builder);
  return index;
}

bool Index::HasKey(u16v key) const {
  for (const Key& k : keys_) {
    if (k.path.size() < key.size() || (k.path.size() > key.size() && k.path[key.size()] != u'\\')) continue;
    if (SameName(k.path.substr(0, key.size()), key)) return true;
  }
  return false;
}

std::optional<Entry> Index::Find(u16v key, u16v name) const {
  const bool ascii = parsing::IsAscii(key);
  const std::uint32_t hash = ascii ? SmallLetterHash(key) : 0;
  for (auto k = keys_.rbegin(); k != keys_.rend(); ++k) {
    // Two ASCII texts of different hashes differ; any other may still be the same but for letter case.
    if ((ascii && k->ascii && k->hash != hash) || !SameName(k->path, key)) continue;
    for (std::uint32_t i = k->values; i-- > 0;) {
      const Value& v = values_[k->firstValue + i];
      if (!SameName(v.name, name)) continue;
      static const std::string kReadAgain;  // the value was read once without error: it has none
      parsing::ValueLine again = parsing::LineParser(v.raw, kReadAgain).ValueAgain(v.line);
      Entry e;
      e.isValue = true;
      e.raw = RawLines::Read(v.raw);
      e.line = v.line;
      e.name = u16(v.name);
      e.type = again.type;
      e.text = std::move(again.text);
      e.dword = again.dword;
      return e;
    }
  }
  return std::nullopt;
}

}  // namespace vxt::regfile
