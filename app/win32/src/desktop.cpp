/*
 * Builds the windows and the presenter in order of need: the presenter takes the main window, the
 * other two its handle, and Connect comes last, after AttachWindows.
 */
#include "desktop.h"

namespace vxt::win32 {

Desktop::Desktop(HINSTANCE instance, PresenterServices services) {
  main_ = std::make_unique<MainWindow>(instance);
  presenter_ = std::make_unique<MainPresenter>(*main_, std::move(services));
  about_ = std::make_unique<AboutWindow>(instance, main_->handle());
  help_ = std::make_unique<HelpWindow>(instance, main_->handle());
  presenter_->AttachWindows(*about_, *help_);
  main_->Connect(*presenter_);
}

Desktop::~Desktop() = default;

}  // namespace vxt::win32
