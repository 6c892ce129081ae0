/*
 * Creates the main window first because the presenter takes a reference to it, and connects its
 * events last, once the presenter has every window.
 */
#include "desktop/desktop.h"

namespace vxt {

Desktop::Desktop(PresenterServices services) {
  main_ = std::make_unique<MainWindow>();
  presenter_ = std::make_unique<MainPresenter>(*main_, std::move(services));
  about_ = std::make_unique<AboutWindow>(main_.get());
  help_ = std::make_unique<HelpWindow>(main_.get());
  presenter_->AttachWindows(*about_, *help_);
  main_->Connect(*presenter_);
}

Desktop::~Desktop() = default;

}  // namespace vxt
