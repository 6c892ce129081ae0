// Handlers put in front of the actions that some signals had, and taken out again. A signal that the
// program ignores stays ignored; while a handler runs, all the signals of the chain are blocked.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace vxt::posix {

/// The signals a handler is put in front of, with the actions it replaced.
template <std::size_t N>
class SignalChain {
 public:
  explicit SignalChain(std::array<int, N> signals) : signals_(signals) {}

  /// Puts handler in front of each signal that is not ignored.
  void Install(void (*handler)(int)) {
    for (std::size_t i = 0; i < N; ++i) {
      struct sigaction current {};
      ::sigaction(signals_[i], nullptr, &current);
      installed_[i] = current.sa_handler != SIG_IGN;
      if (!installed_[i]) continue;
      previous_[i] = current;
      struct sigaction ours {};
      ours.sa_handler = handler;
      sigemptyset(&ours.sa_mask);
      for (int sig : signals_) sigaddset(&ours.sa_mask, sig);
      ::sigaction(signals_[i], &ours, nullptr);
    }
  }

  /// Puts back the actions that Install replaced.
  void Uninstall() {
    for (std::size_t i = 0; i < N; ++i)
      if (installed_[i]) ::sigaction(signals_[i], &previous_[i], nullptr);
  }

  /// From the handler: puts the earlier action of sig back and raises sig again, which is delivered under that
  /// action when the handler returns. Only calls that a signal handler may make.
  void PassOn(int sig) {
    for (std::size_t i = 0; i < N; ++i)
      if (signals_[i] == sig) ::sigaction(sig, &previous_[i], nullptr);
    ::raise(sig);
  }

  /// The signals of the chain.
  const std::array<int, N>& signals() const { return signals_; }

 private:
  std::array<int, N> signals_;
  struct sigaction previous_[N] = {};
  bool installed_[N] = {};
};

}  // namespace vxt::posix
