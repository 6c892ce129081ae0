// What the native windows share: text between the program's UTF-16 and the
// system's wide strings, pixel sizes at the window's dots per inch, the fonts
// of the windows, and the modal showing of an owned window.
#pragma once

#include "common/text.h"

#include <windows.h>

#include <string>

namespace vxt::win32 {

/// The program's UTF-16 text as a wide string of the system (both are UTF-16 on Windows).
inline std::wstring Wide(u16v text) { return std::wstring(text.begin(), text.end()); }
/// A wide string of the system as the program's UTF-16 text.
inline u16 FromWide(std::wstring_view text) { return u16(text.begin(), text.end()); }

/// Dots per inch of the window (96 when the system cannot tell).
UINT WindowDpi(HWND window);
/// A length in pixels at 96 dots per inch, scaled to dpi.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

/// Outer size of a window whose client area is width x height at dpi, with the given styles (and a menu bar).
SIZE OuterSizeFor(int width, int height, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi);

/// A Tahoma font of pixelHeight pixels at 96 dots per inch, scaled to dpi, with an average character width in
/// pixels at dpi (0: the face's own); the caller deletes it.
HFONT TahomaFont(int pixelHeight, UINT dpi, bool italic = false, int width = 0);
/// Sets the font of a window and of every child window it has.
void SetFontOfAll(HWND window, HFONT font);

/// The text of a window (a control's caption).
std::wstring WindowText(HWND window);

/// Shows window modally over its owner: the owner is disabled, messages are processed until window is
/// hidden again (or the program is asked to end), then the owner is enabled and activated.
void RunModal(HWND window, HWND owner);
/// Hides a window shown by RunModal, giving the activation back to its owner first.
void EndModal(HWND window, HWND owner);

/// The message loop's routing of one message: keyboard navigation of the active window's controls, then
/// the window procedure. Used by the program's loop and by RunModal.
void DispatchOne(MSG& message);

}  // namespace vxt::win32
