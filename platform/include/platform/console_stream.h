// The standard output and error of a Windows console program: the programs write
// UTF-8, and a console shows UTF-16, while a file or pipe gets the console's code page.
#pragma once

#ifdef _WIN32

#include <streambuf>
#include <string>

namespace vxt {

/// The standard output or the standard error of the process.
enum class StandardStream { Output, Error };

/// Writes the UTF-8 text put into it to a standard stream of the process: as UTF-16 when the stream is a
/// console, else in the console's output code page (the ANSI code page when there is no console), a character
/// that the code page lacks as "?". Writes at each line end and at each flush; a failed write fails the stream.
class ConsoleStreamBuf : public std::streambuf {
 public:
  explicit ConsoleStreamBuf(StandardStream which);
  ~ConsoleStreamBuf() override;
  ConsoleStreamBuf(const ConsoleStreamBuf&) = delete;
  ConsoleStreamBuf& operator=(const ConsoleStreamBuf&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  /// Writes the whole characters held; false when the system refuses the write.
  bool Write();
  /// Marks the stream failed for good; answers false.
  bool Failed() {
    failed_ = true;
    return false;
  }

  void* handle_;
  bool console_;
  unsigned codepage_;
  std::string pending_;  // UTF-8 not yet written; may end inside a character
  bool failed_ = false;
};

}  // namespace vxt

#endif
