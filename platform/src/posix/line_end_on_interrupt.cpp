// The line end on SIGINT and SIGTERM: the handler writes a line feed with write(2), which a signal handler may
// call, puts the action that was there before back and raises the signal again, which then does what it did.
#include "platform/line_end_on_interrupt.h"

#include "signal_chain.h"

#include <cerrno>
#include <unistd.h>

namespace vxt {

namespace {

volatile std::sig_atomic_t gLineOpen = 0;
posix::SignalChain<2> gChain({SIGINT, SIGTERM});

void OnSignal(int sig) {
  const int savedErrno = errno;
  if (gLineOpen) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
    gLineOpen = 0;
  }
  gChain.PassOn(sig);
  errno = savedErrno;
}

}  // namespace

LineEndOnInterrupt::LineEndOnInterrupt() { gChain.Install(OnSignal); }

LineEndOnInterrupt::~LineEndOnInterrupt() {
  gLineOpen = 0;
  gChain.Uninstall();
}

void LineEndOnInterrupt::SetLineOpen(bool open) { gLineOpen = open ? 1 : 0; }

}  // namespace vxt
