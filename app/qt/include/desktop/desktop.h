// The desktop program's windows and their presenter, created in the order main
// window (whose presenter runs the start-up steps), About window, Help window.
#pragma once

#include "desktop/about_window.h"
#include "desktop/help_window.h"
#include "desktop/main_window.h"
#include "presenter/main_presenter.h"

#include <memory>

namespace vxt {

/// The three windows and the presenter that drives them.
class Desktop {
 public:
  /// Creates the windows and runs the start-up; the main window is not shown yet.
  explicit Desktop(PresenterServices services);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  MainWindow& main() { return *main_; }
  AboutWindow& about() { return *about_; }
  HelpWindow& help() { return *help_; }
  MainPresenter& presenter() { return *presenter_; }

 private:
  // Destroyed in the reverse order: the windows first, so that none of their events reaches a presenter gone.
  std::unique_ptr<MainPresenter> presenter_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<HelpWindow> help_;
};

}  // namespace vxt
