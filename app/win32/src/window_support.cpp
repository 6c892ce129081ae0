/*
 * Helpers that the native windows share for sizes, fonts, window text and modal showing. RunModal
 * disables the owner, shows the window and pumps messages through DispatchOne until the window is
 * hidden, wherever that is done; EndModal then gives the owner back its input and the activation.
 */
#include "window_support.h"

namespace vxt::win32 {

UINT WindowDpi(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  return dpi ? dpi : 96;
}

SIZE OuterSizeFor(int width, int height, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi) {
  RECT r{0, 0, width, height};
  if (!AdjustWindowRectExForDpi(&r, style, hasMenu, exStyle, dpi)) AdjustWindowRectEx(&r, style, hasMenu, exStyle);
  return {r.right - r.left, r.bottom - r.top};
}

HFONT TahomaFont(int pixelHeight, UINT dpi, bool italic, int width) {
  // A negative height asks for the height of the characters without internal leading: 11 at 192
  // dpi gives -22.
  return CreateFontW(-Scaled(pixelHeight, dpi), width, 0, 0, FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

void SetFontOfAll(HWND window, HFONT font) {
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EnumChildWindows(
      window,
      [](HWND child, LPARAM f) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(f), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font));
}

std::wstring WindowText(HWND window) {
  // One more than the length for the terminating null; the resize then keeps only what was copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void DispatchOne(MSG& message) {
  const HWND active = GetActiveWindow();
  // True means that the message has been processed, dispatching included, so passing it on would
  // handle it twice.
  if (active && IsDialogMessageW(active, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void RunModal(HWND window, HWND owner) {
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  MSG message;
  while (IsWindowVisible(window)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // the program's own loop ends too
      break;
    }
    if (got < 0) break;
    DispatchOne(message);
  }
  EndModal(window, owner);
}

void EndModal(HWND window, HWND owner) {
  // The owner is enabled before the window goes, so that the activation returns to it and not elsewhere.
  if (owner) EnableWindow(owner, TRUE);
  if (IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
  if (owner) SetActiveWindow(owner);
}

}  // namespace vxt::win32
