// The line end on SIGINT and SIGTERM: the handler writes a line feed with write(2), which a signal handler may
// call, puts the action that was there before back and raises the signal again, which then does what it did.
#include "platform/line_end_on_interrupt.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace vxt {

namespace {

constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};

volatile std::sig_atomic_t gLineOpen = 0;
struct sigaction gPrevious[kSignals.size()];  // the actions replaced by ours
bool gInstalled[kSignals.size()] = {};

void OnSignal(int sig) {
  const int savedErrno = errno;
  if (gLineOpen) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
    gLineOpen = 0;
  }
  for (size_t i = 0; i < kSignals.size(); ++i)
    if (kSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
  ::raise(sig);  // delivered when this handler returns, under the earlier action
  errno = savedErrno;
}

}  // namespace

LineEndOnInterrupt::LineEndOnInterrupt() {
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction current {};
    ::sigaction(kSignals[i], nullptr, &current);
    gInstalled[i] = current.sa_handler != SIG_IGN;  // a signal the program ignores stays ignored
    if (!gInstalled[i]) continue;
    gPrevious[i] = current;
    struct sigaction ours {};
    ours.sa_handler = OnSignal;
    sigemptyset(&ours.sa_mask);
    for (int sig : kSignals) sigaddset(&ours.sa_mask, sig);
    ::sigaction(kSignals[i], &ours, nullptr);
  }
}

LineEndOnInterrupt::~LineEndOnInterrupt() {
  gLineOpen = 0;
  for (size_t i = 0; i < kSignals.size(); ++i)
    if (gInstalled[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

void LineEndOnInterrupt::SetLineOpen(bool open) { gLineOpen = open ? 1 : 0; }

}  // namespace vxt
