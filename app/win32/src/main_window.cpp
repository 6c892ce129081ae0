#include "main_window.h"

#include "presenter/captions.h"
#include "presenter/main_presenter.h"
#include "window_support.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace vxt::win32 {

namespace {

constexpr const wchar_t* kClassName = kMainWindowClass;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

/// Posted after the window has been shown: the presenter's work of a showing runs from the message loop.
constexpr UINT kShownMessage = WM_APP + 1;
/// Posted after a file was dropped on the window: the run starts once the drop has ended.
constexpr UINT kDroppedMessage = WM_APP + 3;

// The layout, in pixels at 96 dots per inch: client area 347 x 329; the bottom panel (31 high, no bevel) holds
// the generate button and follows the bottom edge; the device list and the button take up a change of size.
constexpr int kClientWidth = 347;
constexpr int kClientHeight = 329;
constexpr int kPanelHeight = 31;
constexpr int kItemHeight = 13;
constexpr RECT kFamilyList{8, 8, 8 + 137, 8 + 73};
constexpr int kDeviceLeft = 151;
constexpr int kDeviceTop = 8;
constexpr int kRightMargin = kClientWidth - (151 + 185);              // 11
constexpr int kDeviceBottomGap = kClientHeight - kPanelHeight - (8 + 289);  // 1
constexpr int kButtonTopInPanel = 2;
constexpr int kButtonHeight = 25;
// The pane of the file written, when shown, takes its height from the device list, above the bottom panel.
constexpr int kSavedLineHeight = 14;
constexpr int kSavedPaneHeight = 4 * kSavedLineHeight;
constexpr int kSavedPaneGap = 3;
constexpr int kOpenFolderWidth = 75;
constexpr int kOpenFolderHeight = 23;

enum Command : WORD {
  kFamilyListId = 101,
  kDeviceListId,
  kGenerateButtonId,
  kOpenFolderButtonId,
  kOpenDatasheetId = 201,
  kSaveDatasheetTextId,
  kExitId,
  kOutputFolderId,
  kEditPrivateId,
  kReloadPrivateId,
  kIncludeBitsId,
  kIncludeNamesId,
  kHelpId,
  kAboutId,
};

/// A menu caption shows "&" as itself, not as a shortcut mark.
std::wstring MenuText(u16v caption) {
  std::wstring text;
  for (char16_t c : caption) {
    if (c == u'&') text += L'&';
    text += static_cast<wchar_t>(c);
  }
  return text;
}

/// Appends a command item; a shortcut key's name (L"Ctrl+O") is shown after a tab, at the item's right edge.
void AppendItem(HMENU menu, WORD id, u16v caption, const wchar_t* shortcut = nullptr) {
  std::wstring text = Wide(caption);
  if (shortcut) text += std::wstring(L"\t") + shortcut;
  AppendMenuW(menu, MF_STRING, id, text.c_str());
}

void AppendPopup(HMENU bar, HMENU popup, u16v caption) {
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Wide(caption).c_str());
}

HMENU BuildMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendItem(file, kOpenDatasheetId, captions::kOpenDatasheetItem, L"Ctrl+O");
  AppendItem(file, kSaveDatasheetTextId, captions::kSaveDatasheetTextItem);
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendItem(file, kExitId, captions::kExitItem, L"Ctrl+Q");
  AppendPopup(bar, file, captions::kFileMenu);
  HMENU settings = CreatePopupMenu();
  AppendItem(settings, kOutputFolderId, captions::kOutputFolderItem);
  AppendItem(settings, kEditPrivateId, captions::kEditPrivateItem);
  AppendMenuW(settings, MF_SEPARATOR, 0, nullptr);
  AppendItem(settings, kReloadPrivateId, captions::kReloadPrivateItem);
  AppendMenuW(settings, MF_SEPARATOR, 0, nullptr);
  AppendItem(settings, kIncludeBitsId, captions::kIncludeBitsItem);
  AppendItem(settings, kIncludeNamesId, captions::kIncludeNamesItem);
  AppendPopup(bar, settings, captions::kSettingsMenu);
  HMENU help = CreatePopupMenu();
  AppendItem(help, kHelpId, captions::kHelpItem, L"F1");
  AppendItem(help, kAboutId, captions::kAboutItem);
  AppendPopup(bar, help, captions::kHelpMenu);
  return bar;
}

void RegisterClassOnce(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;  // replaced by the window's own once it is created
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

HWND NewControl(HWND parent, const wchar_t* kind, DWORD style, WORD id, HINSTANCE instance) {
  return CreateWindowExW(kind == std::wstring_view(L"LISTBOX") ? WS_EX_CLIENTEDGE : 0, kind, L"",
                         WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
}

HACCEL BuildShortcuts() {
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'O', kOpenDatasheetId},
      {FVIRTKEY | FCONTROL, 'Q', kExitId},
      {FVIRTKEY, VK_F1, kHelpId},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

/// The selected row of a list, or nothing.
std::optional<std::size_t> SelectedRow(HWND list) {
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return std::nullopt;
  return static_cast<std::size_t>(row);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) {
  RegisterClassOnce(instance);
  menu_ = BuildMenu();
  window_ = CreateWindowExW(0, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, menu_, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::Procedure));
  // Created in the keyboard focus order: device list, family list, bottom panel.
  deviceList_ = NewControl(window_, L"LISTBOX",
                           LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                           kDeviceListId, instance);
  familyList_ = NewControl(window_, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                           kFamilyListId, instance);
  generateButton_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kGenerateButtonId)), instance,
                                    nullptr);
  savedFilePath_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 0, 0, 0, 0,
                                   window_, nullptr, instance, nullptr);
  savedFileCounts_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                                     instance, nullptr);
  openFolderButton_ = CreateWindowExW(0, L"BUTTON", Wide(captions::kOpenFolderButton).c_str(),
                                      WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOpenFolderButtonId)), instance,
                                      nullptr);
  shortcuts_ = BuildShortcuts();
  DragAcceptFiles(window_, TRUE);  // a datasheet dropped on the window is read for the chosen device
  ApplyDpi(WindowDpi(window_));
  const SIZE outer = OuterSizeFor(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, 0, true, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow() {
  if (window_ && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
  if (shortcuts_) DestroyAcceleratorTable(shortcuts_);
}

bool MainWindow::TranslateShortcut(MSG& message) {
  return shortcuts_ && IsWindowEnabled(window_) && TranslateAcceleratorW(window_, shortcuts_, &message);
}

void MainWindow::Connect(MainPresenter& presenter) { presenter_ = &presenter; }

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(deviceList_);  // the first control of the focus order
  PostMessageW(window_, kShownMessage, 0, 0);
}

void MainWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  HFONT old = font_;
  font_ = TahomaFont(11, dpi_);
  SetFontOfAll(window_, font_);
  if (old) DeleteObject(old);
  for (HWND list : {familyList_, deviceList_}) SendMessageW(list, LB_SETITEMHEIGHT, 0, Scaled(kItemHeight, dpi_));
  LayOut();
}

void MainWindow::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  auto s = [this](int px) { return Scaled(px, dpi_); };
  const int width = client.right;
  const int panelTop = client.bottom - s(kPanelHeight);
  const int deviceWidth = std::max(0, width - s(kDeviceLeft) - s(kRightMargin));
  const bool paneShown = IsWindowVisible(savedFilePath_) || IsWindowVisible(savedFileCounts_);
  const int paneTop = panelTop - s(kDeviceBottomGap) - s(kSavedPaneHeight);
  const int deviceBottom = paneShown ? paneTop - s(kSavedPaneGap) : panelTop - s(kDeviceBottomGap);
  const int deviceHeight = std::max(0, deviceBottom - s(kDeviceTop));
  const int paneWidth = std::max(0, width - s(kFamilyList.left) - s(kRightMargin));
  const int textWidth = std::max(0, paneWidth - s(kOpenFolderWidth) - s(6));
  HDWP moves = BeginDeferWindowPos(6);
  moves = DeferWindowPos(moves, savedFilePath_, nullptr, s(kFamilyList.left), paneTop, textWidth, s(kSavedLineHeight),
                         SWP_NOZORDER | SWP_NOACTIVATE);
  // Without the path's line (a run that wrote nothing) the text takes the pane from its top.
  const bool pathShown = IsWindowVisible(savedFilePath_);
  const int countsTop = pathShown ? paneTop + s(kSavedLineHeight) : paneTop;
  moves = DeferWindowPos(moves, savedFileCounts_, nullptr, s(kFamilyList.left), countsTop, textWidth,
                         s(pathShown ? kSavedPaneHeight - kSavedLineHeight : kSavedPaneHeight),
                         SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, openFolderButton_, nullptr, s(kFamilyList.left) + paneWidth - s(kOpenFolderWidth),
                         paneTop + (s(kSavedPaneHeight) - s(kOpenFolderHeight)) / 2, s(kOpenFolderWidth),
                         s(kOpenFolderHeight), SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, familyList_, nullptr, s(kFamilyList.left), s(kFamilyList.top),
                         s(kFamilyList.right - kFamilyList.left), s(kFamilyList.bottom - kFamilyList.top),
                         SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, deviceList_, nullptr, s(kDeviceLeft), s(kDeviceTop), deviceWidth, deviceHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, generateButton_, nullptr, s(kDeviceLeft), panelTop + s(kButtonTopInPanel),
                         deviceWidth, s(kButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
  EndDeferWindowPos(moves);
}

void MainWindow::FillList(HWND list, const std::vector<u16>& items) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);  // no choice of the user's: no notification
  for (const u16& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void MainWindow::SetTitle(const u16& caption) { SetWindowTextW(window_, Wide(caption).c_str()); }

void MainWindow::SetFamilies(const std::vector<u16>& families) { FillList(familyList_, families); }

void MainWindow::SetDevices(const std::vector<u16>& devices) {
  SendMessageW(deviceList_, LB_SETHORIZONTALEXTENT, 0, 0);  // device names fit: no sideways scrolling
  FillList(deviceList_, devices);
}

void MainWindow::SetListsEnabled(bool enabled) {
  EnableWindow(familyList_, enabled);
  EnableWindow(deviceList_, enabled);
}

void MainWindow::SetGenerateButton(const GenerateButtonState& state) {
  SetWindowTextW(generateButton_, Wide(state.caption).c_str());
  EnableWindow(generateButton_, state.enabled);
  ShowWindow(generateButton_, state.visible ? SW_SHOWNA : SW_HIDE);
  UpdateWindow(generateButton_);  // a run blocks the window: the new state is drawn now
}

void MainWindow::SetOpenDatasheetEnabled(bool enabled) {
  EnableMenuItem(menu_, kOpenDatasheetId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::SetReloadEnabled(bool enabled) {
  EnableMenuItem(menu_, kReloadPrivateId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::SetIncludeBitsChecked(bool checked) {
  CheckMenuItem(menu_, kIncludeBitsId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::SetIncludeNamesChecked(bool checked) {
  CheckMenuItem(menu_, kIncludeNamesId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::ShowSavedFile(const SavedFileSummary& summary) {
  SetWindowTextW(savedFilePath_, Wide(captions::WrittenLine(summary.file)).c_str());
  SetWindowTextW(savedFileCounts_, Wide(captions::CountsLine(summary)).c_str());
  ShowWindow(savedFilePath_, SW_SHOWNA);
  ShowWindow(savedFileCounts_, SW_SHOWNA);
  ShowWindow(openFolderButton_, SW_SHOWNA);
  LayOut();
}

void MainWindow::ShowRunStatus(const u16& line) {
  // The line wraps over the pane's lines (a reason can be long); the path's line, cut in its middle, stays empty.
  SetWindowTextW(savedFilePath_, L"");
  SetWindowTextW(savedFileCounts_, Wide(line).c_str());
  ShowWindow(savedFilePath_, SW_HIDE);
  ShowWindow(savedFileCounts_, line.empty() ? SW_HIDE : SW_SHOWNA);
  ShowWindow(openFolderButton_, SW_HIDE);
  LayOut();
  UpdateWindow(window_);  // a run blocks the window: the cleared pane is drawn before it goes on
}

void MainWindow::ShowDeviceListNote(const std::vector<u16>& lines) {
  // The rows are text only: the presenter takes no choice of a row beyond its devices. A folder longer than the
  // list can be scrolled to.
  FillList(deviceList_, lines);
  HDC dc = GetDC(deviceList_);
  const HGDIOBJ old = SelectObject(dc, font_);
  int widest = 0;
  for (const u16& line : lines) {
    const std::wstring text = Wide(line);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(deviceList_, dc);
  SendMessageW(deviceList_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + Scaled(6, dpi_)), 0);
}

void MainWindow::BringToFront() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void MainWindow::FilesDropped(HDROP drop) {
  // One file only, as with the datasheet dialog's first choice; folders and several files are not taken.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::wstring file;
  if (count == 1) {
    file.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    file.resize(DragQueryFileW(drop, 0, file.data(), static_cast<UINT>(file.size())));
  }
  DragFinish(drop);
  const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  droppedFile_ = FromWide(file);
  PostMessageW(window_, kDroppedMessage, 0, 0);
}

void MainWindow::SetOutputFolderCaption(const u16& caption) {
  std::wstring text = MenuText(caption);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING;
  item.dwTypeData = text.data();
  SetMenuItemInfoW(menu_, kOutputFolderId, FALSE, &item);
}

void MainWindow::MoveTo(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowFrame MainWindow::Frame() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void MainWindow::Close() { SendMessageW(window_, WM_CLOSE, 0, 0); }

void MainWindow::Quit() { PostQuitMessage(0); }

void MainWindow::OnCommand(WORD id, WORD code) {
  if (!presenter_) return;
  switch (id) {
    case kFamilyListId:
      if (code == LBN_SELCHANGE) presenter_->FamilyChosen(SelectedRow(familyList_));
      break;
    case kDeviceListId:
      if (code == LBN_SELCHANGE) presenter_->DeviceChosen(SelectedRow(deviceList_));
      if (code == LBN_DBLCLK) presenter_->DeviceDoubleClicked(SelectedRow(deviceList_));
      break;
    case kGenerateButtonId:
      if (code == BN_CLICKED) presenter_->GenerateClicked();
      break;
    case kOpenFolderButtonId:
      if (code == BN_CLICKED) presenter_->OpenOutputFolderClicked();
      break;
    case IDOK:  // Enter outside a button: in the device list it starts a run, as a double click would
      if (GetFocus() == deviceList_ && IsWindowEnabled(deviceList_))
        presenter_->DeviceDoubleClicked(SelectedRow(deviceList_));
      break;
    case kOpenDatasheetId: presenter_->OpenDatasheetClicked(); break;
    case kSaveDatasheetTextId: presenter_->SaveDatasheetTextClicked(); break;
    case kExitId: presenter_->ExitClicked(); break;
    case kOutputFolderId: presenter_->OutputFolderClicked(); break;
    case kEditPrivateId: presenter_->EditPrivateClicked(); break;
    case kReloadPrivateId: presenter_->ReloadPrivateClicked(); break;
    case kIncludeBitsId: presenter_->IncludeBitsClicked(); break;
    case kIncludeNamesId: presenter_->IncludeNamesClicked(); break;
    case kHelpId: presenter_->HelpClicked(); break;
    case kAboutId: presenter_->AboutClicked(); break;
    default: break;
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kShownMessage:
      if (presenter_) presenter_->Shown();
      return 0;
    case kAnotherStartMessage:
      if (presenter_) presenter_->AnotherStartRequested();
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kDroppedMessage:
      if (presenter_ && !droppedFile_.empty()) presenter_->DatasheetDropped(std::exchange(droppedFile_, u16()));
      return 0;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_GETMINMAXINFO: {
      // Never smaller than the designed client area: nothing of the controls is cut off.
      const SIZE least = OuterSizeFor(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, 0, true, dpi_);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      dpi_ = HIWORD(wParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wParam));
      return 0;
    }
    case WM_CLOSE:
      if (presenter_) presenter_->Closing();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace vxt::win32
