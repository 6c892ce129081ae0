/*
 * Implements the About window as a captionless popup whose two static labels and background share
 * the active caption's colours. The constructor builds window, labels, brush and fonts once;
 * SetProgramLine then stores the program text in its label and lays the labels out again, since
 * the font of that line depends on the text. ShowModal hands the window and its owner to RunModal,
 * and a click on the window or a label, or WM_CLOSE, reaches Handle, which answers with EndModal.
 * The window itself lives until the destructor, so it can be shown repeatedly.
 */
#include "about_window.h"

#include "presenter/captions.h"
#include "window_support.h"

#include <algorithm>

namespace vxt::win32 {

namespace {

constexpr const wchar_t* kClassName = L"VxtBnfAboutWindow";
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;

// The layout, in pixels at 96 dots per inch.
constexpr int kClientWidth = 316;
constexpr int kClientHeight = 60;
constexpr int kFontHeight = 13;
constexpr POINT kProgramLabel{16, 8};
constexpr SIZE kProgramLabelSize{281, 16};
constexpr int kCreditTop = 30;

/// The size of a label's text in its font, in pixels.
SIZE TextSize(HWND label, HFONT font) {
  // The font has to be selected into the DC before measuring, because a fresh DC measures in the
  // system font. The old font goes back before the DC is released.
  const std::wstring text = WindowText(label);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return size;
}

}  // namespace

AboutWindow::AboutWindow(HINSTANCE instance, HWND owner) : owner_(owner) {
  WNDCLASSEXW wc{};
  // The class is registered only when the lookup fails, so a second window of this class reuses
  // it.
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, Wide(captions::kAboutTitle).c_str(), kStyle, 0, 0, 0, 0,
                            owner, nullptr, instance, nullptr);
  // The class starts with DefWindowProcW, so messages sent during creation never reach the object.
  // The pointer is stored before Procedure is installed, because Procedure reads it to find the
  // object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AboutWindow::Procedure));
  programLabel_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_LEFT | SS_NOPREFIX, 0, 0,
                                  0, 0, window_, nullptr, instance, nullptr);
  creditLabel_ = CreateWindowExW(0, L"STATIC", Wide(captions::kCreditLine).c_str(),
                                 WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_,
                                 nullptr, instance, nullptr);
  background_ = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
  dpi_ = WindowDpi(owner);
  font_ = TahomaFont(kFontHeight, dpi_, true);
  SetFontOfAll(window_, font_);
  const SIZE outer = OuterSizeFor(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, 0, false, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

AboutWindow::~AboutWindow() {
  // Destroying an owner also destroys the windows it owns, so the handle may already be gone.
  // Clearing the pointer first sends the messages of DestroyWindow to DefWindowProcW instead of an
  // object being torn down.
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // The fonts and the brush go after the window, whose labels use them until then.
  for (HFONT font : {font_, programFont_})
    if (font) DeleteObject(font);
  if (background_) DeleteObject(background_);
}

void AboutWindow::LayOut() {
  auto s = [this](int px) { return Scaled(px, dpi_); };
  // The program line keeps its fixed size; when the text runs wider than the face the layout was drawn for,
  // the line's font keeps its height and is narrowed to fit (to three quarters of its width at most).
  HFONT narrowed = nullptr;
  const int room = s(kProgramLabelSize.cx);
  // Measured in the full-width font_, not the label's current one, so a shorter text gets the
  // normal font back. An empty label measures 0 and is never narrowed.
  const int wanted = TextSize(programLabel_, font_).cx;
  if (wanted > room) {
    HDC dc = GetDC(programLabel_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(programLabel_, dc);
    const int narrowest = std::max(1, static_cast<int>(metrics.tmAveCharWidth) * 3 / 4);
    // Starts from the proportional width and shrinks by one until the text fits or the limit is
    // reached. With an average width of 8, a room of 281 and a wanted width of 300, the limit is 6
    // and the first try 8 * 281 / 300 = 7; if that is still too wide, 6 is taken whether it fits
    // or not.
    for (int width = metrics.tmAveCharWidth * room / wanted;; --width) {
      if (narrowed) DeleteObject(narrowed);
      narrowed = TahomaFont(kFontHeight, dpi_, true, std::max(width, narrowest));
      if (width <= narrowest || TextSize(programLabel_, narrowed).cx <= room) break;
    }
  }
  // The label gets its new font before the previous narrowed one is deleted, so it never holds a
  // deleted font.
  SendMessageW(programLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(narrowed ? narrowed : font_), TRUE);
  if (programFont_) DeleteObject(programFont_);  // no longer the label's
  programFont_ = narrowed;
  MoveWindow(programLabel_, s(kProgramLabel.x), s(kProgramLabel.y), room, s(kProgramLabelSize.cy), TRUE);
  // Both labels were created with size zero and get their place here. A credit 200 wide in a
  // client width of 316 starts at (316 - 200) / 2 = 58; one wider than the client starts at 0.
  const SIZE credit = TextSize(creditLabel_, font_);  // sized to its text
  // Centred under the program line: the line names the maker and the licence.
  MoveWindow(creditLabel_, std::max(0, (s(kClientWidth) - static_cast<int>(credit.cx)) / 2), s(kCreditTop), credit.cx,
             credit.cy, TRUE);
}

void AboutWindow::SetProgramLine(const u16& text) {
  // The text must be set first: LayOut reads it back from the label to measure it.
  SetWindowTextW(programLabel_, Wide(text).c_str());
  LayOut();
}

WindowSize AboutWindow::OuterSize() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void AboutWindow::MoveTo(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutWindow::ShowModal() { RunModal(window_, owner_); }

LRESULT CALLBACK AboutWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<AboutWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Without an object, before the constructor stores it or after the destructor clears it, the
  // default handling applies.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT AboutWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      // The labels in the caption's text colour on the caption's colour.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
      SetBkColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
      // The system paints the label's background with the returned brush but does not take it
      // over; it stays owned by this object.
      return reinterpret_cast<LRESULT>(background_);
    }
    case WM_COMMAND:
      // SS_NOTIFY makes the labels take mouse clicks themselves and report them here, so
      // WM_LBUTTONDOWN alone would miss them.
      if (HIWORD(wParam) == STN_CLICKED) EndModal(window_, owner_);  // a click on either label
      return 0;
    case WM_LBUTTONDOWN:
      EndModal(window_, owner_);
      return 0;
    // Handled here because DefWindowProcW would destroy the window, which has to survive for the
    // next showing.
    case WM_CLOSE:
      EndModal(window_, owner_);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace vxt::win32
