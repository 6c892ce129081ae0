// A line that the program has begun on its standard error and overwrites in place (a progress line) is ended
// when a signal ends the program, so that what the shell writes next starts on a line of its own.
#pragma once

namespace vxt {

/// While it lives, SIGINT and SIGTERM (on Windows: Ctrl+C, Ctrl+Break and the closing of the console) first end
/// the open line of the standard error, then end the program as they would have; a signal that the program
/// ignores stays ignored. One at a time in a process.
class LineEndOnInterrupt {
 public:
  LineEndOnInterrupt();
  ~LineEndOnInterrupt();
  LineEndOnInterrupt(const LineEndOnInterrupt&) = delete;
  LineEndOnInterrupt& operator=(const LineEndOnInterrupt&) = delete;

  /// Whether a line is begun and not ended on the standard error: only an open line is ended.
  void SetLineOpen(bool open);
};

}  // namespace vxt
