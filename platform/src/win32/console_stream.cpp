/*
 * A stream buffer that takes UTF-8 text and writes it to standard output or standard error. Text
 * gathers in pending_ until a line feed, a flush or the destructor calls Write, which sends on
 * whole characters and keeps an unfinished sequence for later. A console gets UTF-16 directly; a
 * file or pipe gets bytes in the console's output code page. Once failed_ is set, every further
 * Write is refused.
 */
#include "platform/console_stream.h"

#include "common/text.h"

#include <windows.h>

#include <algorithm>

namespace vxt {

namespace {

/// Length of the longest prefix of s that does not end inside a UTF-8 sequence.
size_t WholeCharacters(const std::string& s) {
  size_t i = s.size();
  size_t back = 0;
  // Steps back over continuation bytes (10xxxxxx) to the byte that should lead them.
  while (i > 0 && back < 4 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++back;
  }
  if (i == 0) return s.size();
  const unsigned char lead = static_cast<unsigned char>(s[i - 1]);
  const size_t need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // A lead byte short of its followers is held back: after E2 82, need is 2 and back is 1, so the
  // cut falls before E2.
  return need > back ? i - 1 : s.size();
}

}  // namespace

ConsoleStreamBuf::ConsoleStreamBuf(StandardStream which)
    : handle_(GetStdHandle(which == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)) {
  DWORD mode = 0;
  // GetConsoleMode succeeds for a console only, which tells it from a redirected stream.
  console_ = handle_ && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(static_cast<HANDLE>(handle_), &mode);
  codepage_ = GetConsoleOutputCP();
  // Without a console there is no output code page, so the system's ANSI one is used.
  if (codepage_ == 0) codepage_ = GetACP();
}

ConsoleStreamBuf::~ConsoleStreamBuf() { sync(); }

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleStreamBuf::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<size_t>(n));
  // One line feed anywhere sends all that is pending, including the text after it.
  if (pending_.find('\n') != std::string::npos && !Write()) return 0;
  return n;
}

int ConsoleStreamBuf::sync() { return Write() ? 0 : -1; }

bool ConsoleStreamBuf::Write() {
  if (failed_) return false;
  const size_t whole = WholeCharacters(pending_);
  // Nothing pending, or only the start of a character: no error, the bytes wait for the rest.
  if (whole == 0) return true;
  const u16 text = FromUtf8(std::string_view(pending_).substr(0, whole));
  // Removed before writing, so text whose write fails is not sent again.
  pending_.erase(0, whole);
  if (!handle_ || handle_ == INVALID_HANDLE_VALUE) return Failed();
  const HANDLE h = static_cast<HANDLE>(handle_);
  if (console_) {
    for (size_t done = 0; done < text.size();) {
      DWORD wrote = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
      if (!WriteConsoleW(h, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) return Failed();
      // A call may take less than it was offered, so the loop goes on from what was really
      // written.
      done += wrote;
    }
    return true;
  }
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int len = static_cast<int>(text.size());
  // A character the code page lacks is shown as "?", never as a look-alike that would name another file.
  const bool strict = codepage_ != CP_UTF8 && codepage_ != CP_UTF7 && codepage_ < 50000;
  // UTF-8 and some other code pages reject this flag and a default character with an error, so
  // they get neither.
  const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
  const char* defaultChar = strict ? "?" : nullptr;
  // The first call only measures the bytes needed; the second fills them in.
  const int n = WideCharToMultiByte(codepage_, flags, wide, len, nullptr, 0, defaultChar, nullptr);
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(codepage_, flags, wide, len, bytes.data(), n, defaultChar, nullptr);
  for (size_t done = 0; done < bytes.size();) {
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) || wrote == 0)
      return Failed();
    done += wrote;
  }
  return true;
}

}  // namespace vxt
