// The Help window: the help text in a read-only box that wraps its lines and
// scrolls, and a Close button on the bottom panel.
#pragma once

#include "presenter/modal_window_views.h"

#include <windows.h>

namespace vxt::win32 {

/// The Help window, created hidden and kept until the program ends.
class HelpWindow : public HelpView {
 public:
  /// Creates the window, owned by owner.
  HelpWindow(HINSTANCE instance, HWND owner);
  ~HelpWindow() override;
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  void SetText(const u16& text) override;
  WindowSize OuterSize() const override;
  void MoveTo(int left, int top) override;
  void ShowModal() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void LayOut();

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  HWND text_ = nullptr;
  HWND closeButton_ = nullptr;
  HFONT windowFont_ = nullptr;
  HFONT textFont_ = nullptr;
  UINT dpi_ = 96;
};

}  // namespace vxt::win32
