// The About window: borderless, in the colour of an active window caption, with
// the line naming the program and a credit line; a click anywhere closes it.
#pragma once

#include "presenter/modal_window_views.h"

#include <windows.h>

namespace vxt::win32 {

/// The About window, created hidden and kept until the program ends.
class AboutWindow : public AboutView {
 public:
  /// Creates the window, owned by owner.
  AboutWindow(HINSTANCE instance, HWND owner);
  ~AboutWindow() override;
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  void SetProgramLine(const u16& text) override;
  WindowSize OuterSize() const override;
  void MoveTo(int left, int top) override;
  void ShowModal() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void LayOut();

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  HWND programLabel_ = nullptr;
  HWND creditLabel_ = nullptr;
  HFONT font_ = nullptr;
  HFONT programFont_ = nullptr;  // the program line's font, narrowed; null when font_ fits
  HBRUSH background_ = nullptr;
  UINT dpi_ = 96;
};

}  // namespace vxt::win32
