// The line end on Ctrl+C, Ctrl+Break and the console's closing: the system calls the console control handler in
// a thread of its own; it ends the line and lets the next handler (the system's, which ends the program) go on.
#include "platform/line_end_on_interrupt.h"

#include <windows.h>

#include <atomic>

namespace vxt {

namespace {

std::atomic<bool> gLineOpen{false};

BOOL WINAPI OnControl(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) && gLineOpen.exchange(false)) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\r\n", 2, &written, nullptr);
  }
  return FALSE;
}

}  // namespace

LineEndOnInterrupt::LineEndOnInterrupt() { SetConsoleCtrlHandler(OnControl, TRUE); }

LineEndOnInterrupt::~LineEndOnInterrupt() {
  gLineOpen = false;
  SetConsoleCtrlHandler(OnControl, FALSE);
}

void LineEndOnInterrupt::SetLineOpen(bool open) { gLineOpen = open; }

}  // namespace vxt
