// The desktop program's native windows and their presenter, created in the order
// main window (whose presenter runs the start-up steps), About window, Help window.
#pragma once

#include "about_window.h"
#include "help_window.h"
#include "main_window.h"
#include "presenter/main_presenter.h"

#include <memory>

namespace vxt::win32 {

/// The three windows and the presenter that drives them.
class Desktop {
 public:
  /// Creates the windows and runs the start-up; the main window is not shown yet.
  Desktop(HINSTANCE instance, PresenterServices services);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  MainWindow& main() { return *main_; }
  MainPresenter& presenter() { return *presenter_; }

 private:
  // Destroyed in the reverse order: the windows first, so that none of their events reaches a presenter gone.
  std::unique_ptr<MainPresenter> presenter_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<HelpWindow> help_;
};

}  // namespace vxt::win32
