/*
 * Implements the Help window, a resizable window with a read-only edit box above a panel holding
 * the Close button. The constructor creates the controls and fonts and sets the size; SetText
 * fills the box, and ShowModal rewinds it before passing the window to RunModal. Messages go from
 * the static Procedure to Handle, which lays the controls out on every resize and ends the modal
 * showing through EndModal on the button or WM_CLOSE. The window is destroyed only with its
 * object, so text and size carry over between showings.
 */
#include "help_window.h"

#include "presenter/captions.h"
#include "window_support.h"

#include <algorithm>

namespace vxt::win32 {

namespace {

constexpr const wchar_t* kClassName = L"VxtBnfHelpWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The layout, in pixels at 96 dots per inch: client area 635 x 300; the bottom panel is 35 high and holds
// the Close button (75 x 25, 6 below the panel's top) in its middle; the text fills the rest.
constexpr int kClientWidth = 635;
constexpr int kClientHeight = 300;
constexpr int kPanelHeight = 35;
constexpr int kButtonTop = 6;
constexpr SIZE kButton{75, 25};

/// The help text with the line breaks of an edit box (CR LF).
std::wstring EditText(u16v text) {
  // Each line feed gets a carriage return in front, so "a\nb" becomes "a\r\nb". The input should
  // hold bare line feeds, as a carriage return already present is copied too. wchar_t has 16 bits
  // on Windows, so surrogate pairs pass through unit by unit.
  std::wstring out;
  for (char16_t c : text) {
    if (c == u'\n') out += L'\r';
    out += static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace

HelpWindow::HelpWindow(HINSTANCE instance, HWND owner) : owner_(owner) {
  WNDCLASSEXW wc{};
  // Registers the class only when it is not yet known to this instance.
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  window_ = CreateWindowExW(0, kClassName, Wide(captions::kHelpTitle).c_str(), kStyle, 0, 0, 0, 0, owner, nullptr,
                            instance, nullptr);
  // Creation messages went to DefWindowProcW; from here on Procedure finds the object through this
  // pointer, so it is set before the procedure is switched.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HelpWindow::Procedure));
  // Without ES_AUTOHSCROLL or a horizontal scroll bar, a multiline edit box wraps its lines at its
  // width.
  text_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                              ES_READONLY,
                          0, 0, 0, 0, window_, nullptr, instance, nullptr);
  // IDCANCEL: the Escape key closes the window as the button does.
  closeButton_ = CreateWindowExW(0, L"BUTTON", Wide(captions::kCloseButton).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDCANCEL)), instance, nullptr);
  dpi_ = WindowDpi(owner);
  windowFont_ = TahomaFont(11, dpi_);
  textFont_ = TahomaFont(13, dpi_);
  SetFontOfAll(window_, windowFont_);
  // Follows SetFontOfAll, so that the text box ends up with its own larger font.
  SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
  const SIZE outer = OuterSizeFor(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, 0, false, dpi_);
  // Procedure is already installed, so this resize can arrive in Handle as WM_SIZE and run LayOut;
  // the controls and dpi_ must be set by now.
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

HelpWindow::~HelpWindow() {
  // The window may already have been destroyed along with its owner. The pointer is cleared so
  // that the last messages, sent by DestroyWindow, bypass the object.
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Deleted only now that the controls using them are gone.
  for (HFONT font : {windowFont_, textFont_})
    if (font) DeleteObject(font);
}

void HelpWindow::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  auto s = [this](int px) { return Scaled(px, dpi_); };
  // At 96 dots per inch a client area of 635 x 300 puts the panel at 300 - 35 = 265 and the button
  // at x = (635 - 75) / 2 = 280, y = 265 + 6 = 271. A client area lower than the panel gives the
  // text box height 0 instead of a negative one.
  const int panelTop = std::max(0, static_cast<int>(client.bottom) - s(kPanelHeight));
  MoveWindow(text_, 0, 0, client.right, panelTop, TRUE);
  MoveWindow(closeButton_, (client.right - s(kButton.cx)) / 2, panelTop + s(kButtonTop), s(kButton.cx),
             s(kButton.cy), TRUE);
}

void HelpWindow::SetText(const u16& text) { SetWindowTextW(text_, EditText(text).c_str()); }

WindowSize HelpWindow::OuterSize() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void HelpWindow::MoveTo(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HelpWindow::ShowModal() {
  SendMessageW(text_, EM_SETSEL, 0, 0);  // the text from its beginning, nothing selected
  // The box keeps its scroll position from the last showing; moving the caret to the start does
  // not scroll by itself, so this must follow EM_SETSEL.
  SendMessageW(text_, EM_SCROLLCARET, 0, 0);
  RunModal(window_, owner_);
}

LRESULT CALLBACK HelpWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<HelpWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // No object is attached during creation and destruction, and the default handling takes over.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT HelpWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
      // The read-only text keeps the colours of a text box rather than the greyed ones.
      if (reinterpret_cast<HWND>(lParam) == text_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        // A read-only edit box asks for its colours through WM_CTLCOLORSTATIC, not
        // WM_CTLCOLOREDIT. The brush belongs to the system and must not be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_COMMAND:
      // The edit box sends its notifications here as well; its identifier is 0, so they are
      // ignored.
      if (LOWORD(wParam) == IDCANCEL) EndModal(window_, owner_);
      return 0;
    case WM_SIZE:
      LayOut();
      return 0;
    // DefWindowProcW would destroy the window here, and it could not be shown again.
    case WM_CLOSE:
      EndModal(window_, owner_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace vxt::win32
