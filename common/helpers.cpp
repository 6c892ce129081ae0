/*
 * Small text, path and folder helpers working on UTF-16 strings and converting to UTF-8 for system
 * calls. Positions follow a 1-based convention: 0 means not found, and -1 marks an exhausted
 * cursor. GetAllFilesPlus builds on the others, splitting its argument with FolderPart and testing
 * names with Match.
 */
#include "common/helpers.h"

#include "common/textfile.h"

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace vxt {

// "/tmp" becomes "/tmp/", while blank input gives a lone separator, so callers that treat empty as
// unset must test before calling.
u16 SlashDir(u16v sDir) {
  u16 s = Trim(sDir);
  if (s.empty()) return u16(1, kSep);
  if (s.back() != kSep) s.push_back(kSep);
  return s;
}

// Call repeatedly with from starting at 1 until it becomes -1. For "a,b" and "," the first call
// returns "a" and sets from to 3, the second returns "b" and sets -1. After "a," a second call
// returns an empty last field. An empty separator yields the whole rest.
u16 GetNextSubString(u16v s, int& from, u16v sep) {
  if (from < 1 || static_cast<size_t>(from) > s.size()) {
    from = -1;
    return {};
  }
  u16v rest = s.substr(static_cast<size_t>(from - 1));
  size_t p = sep.empty() ? u16v::npos : rest.find(sep);
  if (p == u16v::npos) {
    from = -1;
    return u16(rest);
  }
  // The cursor moves to the character after the separator's first character, as the one-character separators need.
  from += static_cast<int>(p) + 1;
  return u16(rest.substr(0, p));
}

// Returns the 1-based position of the last occurrence, or 0 if there is none or either text is
// empty.
int RFind(u16v substring, u16v mainstring) {
  if (substring.empty() || mainstring.empty()) return 0;
  size_t p = mainstring.rfind(substring);
  return p == u16v::npos ? 0 : static_cast<int>(p) + 1;
}

u16 UnSpaceTabLine(u16v sIn) {
  if (IsBlank(sIn)) return {};
  u16 out;
  out.reserve(sIn.size());
  for (char16_t c : sIn) {
    if (c == u'\t') c = u' ';
    // Tabs are already spaces here, so mixed runs collapse too: "\t\ta  b" becomes " a b", keeping
    // one leading space.
    if (c == u' ' && !out.empty() && out.back() == u' ') continue;
    out.push_back(c);
  }
  return out;
}

u16 UnQuoteLine(u16v sIn) {
  if (IsBlank(sIn)) return {};
  u16 out(sIn);
  for (char16_t& c : out)
    if (c == u'\'') c = u' ';
  return out;
}

u16 GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  struct stat st {};
  // Empty when the chosen place is not an existing folder; there is no second attempt with /tmp if
  // TMPDIR is wrong.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return SlashDir(FromUtf8(dir));
}

u16 FolderPart(u16v path) {
  int p = RFind(u16(1, kSep), path);
  // The 1-based position equals the length up to and including the separator: "a/b.txt" gives
  // "a/", "b.txt" gives an empty text.
  return p > 0 ? u16(path.substr(0, static_cast<size_t>(p))) : u16();
}

namespace {

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool Match(u16v n, u16v m) {
  size_t ni = 0, mi = 0, starM = u16v::npos, starN = 0;
  // On a mismatch, the latest star takes one more character and matching resumes behind it. For
  // "abab" and "*ab", the mask runs out after the first "ab", so the star grows until the final
  // "ab" matches.
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == u'?' || Fold(m[mi]) == Fold(n[ni]))) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == u'*') {
      starM = mi++;
      starN = ni;
    } else if (starM != u16v::npos) {
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == u'*') ++mi;
  return mi == m.size();
}

u16 LocalTimeText(time_t t) {
  struct tm tmv {};
  localtime_r(&t, &tmv);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%x %X", &tmv);
  return FromUtf8(std::string_view(buf, n));
}

}  // namespace

bool MatchesMask(u16v name, u16v mask) { return Match(name, mask); }

// Returns the size of the whole list, including entries it held before the call. A folder that
// cannot be opened adds nothing.
int GetAllFilesPlus(u16v sPath, int iAttr, bool bRecurs, StringList& theSL) {
  if (bRecurs) iAttr |= faDirectory;
  const u16 folder = FolderPart(sPath);
  const u16 mask(sPath.substr(folder.size()));
  DIR* d = ::opendir(folder.empty() ? "." : ToUtf8(folder).c_str());
  if (!d) return static_cast<int>(theSL.Count());
  while (dirent* e = ::readdir(d)) {
    const std::string nameUtf8 = e->d_name;
    if (nameUtf8 == "." || nameUtf8 == "..") continue;
    const u16 name = FromUtf8(nameUtf8);
    if (!Match(name, mask)) continue;
    struct stat st {};
    // stat follows symbolic links, so a link counts as its target and one without a target is
    // skipped.
    if (::stat(ToUtf8(folder + name).c_str(), &st) != 0) continue;
    const bool isDir = S_ISDIR(st.st_mode);
    const bool hidden = !name.empty() && name[0] == u'.';
    if (hidden && !(iAttr & faHidden)) continue;
    if (isDir) {
      if (!(iAttr & faDirectory)) continue;
      if (bRecurs && !hidden) GetAllFilesPlus(folder + name + u16(1, kSep) + mask, iAttr, bRecurs, theSL);
      continue;
    }
    // One entry per file: path, local modification time and size in bytes, separated by tabs.
    theSL.Add(folder + name + u"\t" + LocalTimeText(st.st_mtime) + u"\t" + IntToText(st.st_size));
  }
  ::closedir(d);
  return static_cast<int>(theSL.Count());
}

}  // namespace vxt
