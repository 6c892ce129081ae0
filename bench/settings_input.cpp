#include "bench/settings_input.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vxt::bench {

namespace {

namespace fs = std::filesystem;

/// The text in double quotes with "\" and the double quote escaped, as the store writes a string value.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string Dword(unsigned v) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", v);
  return std::string("dword:") + digits;
}

std::string Numbered(const char* format, std::size_t n) {
  char text[160];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

/// Lines of the file, each without its line end, and the count of values among them.
struct Lines {
  std::vector<std::string> lines{"Windows Registry Editor Version 5.00", ""};
  std::size_t values = 0;
  std::size_t bytes = 0;  // UTF-8 bytes with one byte per line end

  void Add(std::string line, bool isValue) {
    bytes += line.size() + 1;
    lines.push_back(std::move(line));
    if (isValue) ++values;
  }
};

/// Sections of the tool's and the IDE's values, numbered, until the UTF-8 text with LF ends comes near budget;
/// the tool's own key comes last, so that a lookup of it passes every other section.
Lines ManyValues(std::size_t budget) {
  Lines f;
  for (std::size_t n = 0; f.bytes + 600 < budget; ++n) {
    if (n % 4 == 3) {
      f.Add(Numbered("[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install %06zu]", n), false);
      f.Add("\"Compiler\"=" + Quoted(Numbered("C:\\Program Files (x86)\\Tellurane\\VexlarIDE %zu\\bin\\vxc.exe", n)), true);
      f.Add("\"Plugin\"=" + Quoted(Numbered("C:\\Program Files (x86)\\Tellurane\\VexlarIDE %zu\\Plugins", n)), true);
    } else {
      f.Add(Numbered("[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool\\Board %06zu]", n), false);
      f.Add("\"Top16\"=" + Dword(static_cast<unsigned>(n % 1000)), true);
      f.Add("\"Left16\"=" + Dword(static_cast<unsigned>(-static_cast<int>(n % 40))), true);
      f.Add("\"BNFLocation16\"=" + Quoted(Numbered("/home/engineer/projects/board-%06zu/bitnames", n)), true);
      f.Add("\"IncludeBits\"=" + Dword(n % 2 ? 1u : 0u), true);
    }
    f.Add("", false);
  }
  f.Add("[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]", false);
  f.Add("\"Top16\"=dword:00000064", true);
  f.Add("\"Left16\"=dword:000000c8", true);
  f.Add("\"BNFLocation16\"=\"/home/engineer/bitnames\"", true);
  return f;
}

/// The tool's key with one output folder of nearly budget bytes (a path of many folders).
Lines OneLongText(std::size_t budget) {
  Lines f;
  f.Add("[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]", false);
  f.Add("\"Top16\"=dword:00000064", true);
  std::string path;
  std::size_t quotes = 0;  // each written with a backslash before it
  for (std::size_t n = 0; path.size() + quotes + 300 < budget; ++n, quotes += 2) path += Numbered("/folder \"%zu\"", n);
  f.Add("\"BNFLocation16\"=" + Quoted(path), true);
  return f;
}

/// The tool's key with one text of several lines, which the store writes as hex(1): its UTF-16LE bytes.
Lines OneLongHexText(std::size_t budget) {
  Lines f;
  f.Add("[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]", false);
  f.Add("\"BNFLocation16\"=\"/home/engineer/bitnames\"", true);
  std::string line = "\"Notes\"=hex(1):";
  static const char* kHex = "0123456789abcdef";
  for (std::size_t n = 0; line.size() + 64 < budget; ++n) {
    const unsigned char c = n % 40 == 39 ? '\n' : static_cast<unsigned char>('a' + n % 26);
    for (unsigned b : {static_cast<unsigned>(c), 0u}) {
      if (line.back() != ':') line += ',';
      line += kHex[b >> 4];
      line += kHex[b & 0xF];
    }
  }
  line += ",00,00";
  f.Add(std::move(line), true);
  return f;
}

enum class Form { Utf8Lf, Utf8CrLf, Utf16LeCrLf };

std::string Bytes(const Lines& f, Form form) {
  std::string out;
  out.reserve(form == Form::Utf16LeCrLf ? 2 * f.bytes + f.lines.size() * 2 + 2 : f.bytes + f.lines.size());
  if (form == Form::Utf16LeCrLf) out += "\xFF\xFE";
  for (const std::string& l : f.lines) {
    const std::string text = l + (form == Form::Utf8Lf ? "\n" : "\r\n");
    if (form != Form::Utf16LeCrLf) {
      out += text;
      continue;
    }
    for (char c : text) {  // the generated text is ASCII
      out += c;
      out += '\0';
    }
  }
  return out;
}

SettingsFile Write(const fs::path& dir, const std::string& file, const std::string& name, const Lines& f, Form form) {
  SettingsFile s{name, dir / file, 0, f.values};
  const std::string bytes = Bytes(f, form);
  std::ofstream out(s.path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + s.path.string());
  s.bytes = bytes.size();
  return s;
}

}  // namespace

std::vector<SettingsFile> GenerateSettingsFiles(const fs::path& dir, std::size_t limitBytes) {
  fs::create_directories(dir);
  // Budgets in UTF-8 bytes with LF: CR LF adds a byte per line, UTF-16LE doubles every character.
  const Lines many = ManyValues(limitBytes * 20 / 21);
  const Lines many16 = ManyValues(limitBytes / 2 * 20 / 21);
  return {
      Write(dir, "many-values.reg", "many values, UTF-8 LF", many, Form::Utf8Lf),
      Write(dir, "many-values-crlf.reg", "many values, UTF-8 CR LF", many, Form::Utf8CrLf),
      Write(dir, "many-values-utf16.reg", "many values, UTF-16LE CR LF", many16, Form::Utf16LeCrLf),
      Write(dir, "one-text.reg", "one long text, UTF-8 LF", OneLongText(limitBytes - 4096), Form::Utf8Lf),
      Write(dir, "one-hex-text.reg", "one long hex(1) text, UTF-8 LF", OneLongHexText(limitBytes - 4096),
            Form::Utf8Lf),
  };
}

}  // namespace vxt::bench
