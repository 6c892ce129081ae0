#include "main_window.h"

#include "presenter/captions.h"
#include "presenter/main_presenter.h"
#include "window_support.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace vxt::win32 {

namespace {

// The same name is looked up by a second start of the program, so window and search must share
// this constant.
constexpr const wchar_t* kClassName = kMainWindowClass;
// WS_CLIPCHILDREN keeps the window from painting its background over the controls. The style also
// goes into the outer size calculations, so a change here changes both the frame and the sizes
// reckoned from it.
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

enum Command : WORD {
  kFamilyListId = 101,
  kDeviceListId,
  kGenerateButtonId,
  kOpenFolderButtonId,
  kBrowseButtonId,
  kFilterFieldId,
  kResultTreeId,
  kOpenFileButtonId,
  kCopyToIdeButtonId,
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
  kSelectAllId,          // Ctrl+A: every device of the list, or all the text of a field
  kRecentFirstId = 301,  // the recent datasheets: kRecentFirstId + their row
};

// The rows below the lists: the datasheet field, then (once a file is written) the result view.
constexpr int kRowHeight = 23;
constexpr int kLabelWidth = 60;
constexpr int kBrowseWidth = 75;
constexpr int kResultButtonWidth = 110;
constexpr int kCrossCheckHeight = 4 * 14;  // the rows shown and three lines of the bit check
constexpr int kLabelHeight = 14;

/// A menu caption shows "&" as itself, not as a shortcut mark.
std::wstring MenuText(u16v caption) {
  std::wstring text;
  for (char16_t c : caption) {
    // "R&D" becomes "R&&D", which the menu draws as "R&D".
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
  AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"&Recent Datasheets");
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
  // A class already registered for this instance is kept, so making another window does not
  // register it again.
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;  // replaced by the window's own once it is created
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour used in place of a brush has to be given as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

HWND NewControl(HWND parent, const wchar_t* kind, DWORD style, WORD id, HINSTANCE instance,
               const wchar_t* text = L"") {
  const std::wstring_view k(kind);
  const DWORD extended = k == L"LISTBOX" || k == L"EDIT" || k == WC_TREEVIEWW ? WS_EX_CLIENTEDGE : 0;
  return CreateWindowExW(extended, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
}

/// A caption with the mnemonic mark before the first mark letter in it.
std::wstring WithMnemonic(u16v caption, wchar_t mark) {
  std::wstring text = MenuText(caption);
  const size_t at = text.find(mark);
  if (at != std::wstring::npos) text.insert(at, 1, L'&');
  return text;
}

/// Adds a tree item under parent.
HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const u16& text) {
  std::wstring wide = Wide(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = wide.data();
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HACCEL BuildShortcuts() {
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'O', kOpenDatasheetId},
      {FVIRTKEY | FCONTROL, 'Q', kExitId},
      {FVIRTKEY, VK_F1, kHelpId},
      {FVIRTKEY | FCONTROL, 'A', kSelectAllId},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

/// The selected rows of a list that may have several, in list order.
std::vector<std::size_t> SelectedRows(HWND list) {
  const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  if (count == LB_ERR || count <= 0) return {};
  std::vector<int> rows(static_cast<size_t>(count));
  rows.resize(static_cast<size_t>(
      std::max<LRESULT>(0, SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data())))));
  return std::vector<std::size_t>(rows.begin(), rows.end());
}

/// The selected row of a list, or nothing; of a list with several selected, the first.
std::optional<std::size_t> SelectedRow(HWND list) {
  if (const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0); count != LB_ERR) {
    const std::vector<std::size_t> rows = SelectedRows(list);
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }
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
  // Labels first: a label's mnemonic moves the focus to the control created after it. Mnemonics: File F,
  // Settings S, Help H; Family M, Device D, Datasheet T, Browse B, Write W, Filter R, Open file O, Open folder L,
  // Copy to IDE folder C.
  deviceLabel_ = NewControl(window_, L"STATIC", SS_LEFT, 0, instance, L"&Device");
  // Created in the keyboard focus order: device list, family list, bottom panel.
  deviceList_ = NewControl(window_, L"LISTBOX",
                           LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                           kDeviceListId, instance);
  familyLabel_ = NewControl(window_, L"STATIC", SS_LEFT, 0, instance, L"Fa&mily");
  familyList_ = NewControl(window_, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                           kFamilyListId, instance);
  datasheetLabel_ =
      NewControl(window_, L"STATIC", SS_LEFT, 0, instance, WithMnemonic(captions::kDatasheetLabel, L't').c_str());
  datasheetField_ = NewControl(window_, L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, 0, instance);
  browseButton_ = NewControl(window_, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, kBrowseButtonId, instance,
                             WithMnemonic(captions::kBrowseButton, L'B').c_str());
  generateButton_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kGenerateButtonId)), instance,
                                    nullptr);
  savedFilePath_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                   window_, nullptr, instance, nullptr);
  savedFileCounts_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                                     instance, nullptr);
  filterLabel_ = CreateWindowExW(0, L"STATIC", WithMnemonic(captions::kFilterLabel, L'r').c_str(), WS_CHILD | SS_LEFT,
                                 0, 0, 0, 0, window_, nullptr, instance, nullptr);
  filterField_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFilterFieldId)), instance,
                                 nullptr);
  resultTree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                    TVS_SHOWSELALWAYS,
                                0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kResultTreeId)),
                                instance, nullptr);
  crossCheck_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_, nullptr,
                                instance, nullptr);
  openFileButton_ = CreateWindowExW(0, L"BUTTON", WithMnemonic(captions::kOpenFileButton, L'O').c_str(),
                                    WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOpenFileButtonId)), instance,
                                    nullptr);
  copyToIdeButton_ = CreateWindowExW(0, L"BUTTON", WithMnemonic(captions::kCopyToIdeButton, L'C').c_str(),
                                     WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCopyToIdeButtonId)), instance,
                                     nullptr);
  recentMenu_ = GetSubMenu(GetSubMenu(menu_, 0), 2);
  openFolderButton_ = CreateWindowExW(0, L"BUTTON", WithMnemonic(captions::kOpenFolderButton, L'l').c_str(),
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
  // Closing the window destroys it without clearing window_, so the handle may be stale here.
  if (window_ && IsWindow(window_)) {
    // With the address cleared, the messages of the destruction go to the default procedure and no
    // longer reach this object, nor does WM_DESTROY post a quit message.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Deleted after the window, whose controls were using it.
  if (font_) DeleteObject(font_);
  if (shortcuts_) DestroyAcceleratorTable(shortcuts_);
}

// A true result tells the message loop to drop the message, as the command has already been
// carried out. While the window is disabled the keys are left to the normal dispatch.
bool MainWindow::TranslateShortcut(MSG& message) {
  return shortcuts_ && IsWindowEnabled(window_) && TranslateAcceleratorW(window_, shortcuts_, &message);
}

// Only the address is kept, so the presenter has to live as long as events can arrive.
void MainWindow::Connect(MainPresenter& presenter) { presenter_ = &presenter; }

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  // Paints at once, so that the window has its contents before the posted message starts the
  // presenter's work on the same thread.
  UpdateWindow(window_);
  SetFocus(deviceList_);  // the first control of the focus order
  PostMessageW(window_, kShownMessage, 0, 0);
}

// Used at the start and after each change of resolution. The new font is handed to the controls
// before the old one is deleted, so that none of them is left drawing with a deleted font.
void MainWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  HFONT old = font_;
  font_ = TahomaFont(11, dpi_);
  SetFontOfAll(window_, font_);
  if (old) DeleteObject(old);
  // Follows the change of font, because a list box resets its row height when it gets one. At 192
  // dots per inch a row is 26 pixels high.
  for (HWND list : {familyList_, deviceList_}) SendMessageW(list, LB_SETITEMHEIGHT, 0, Scaled(kItemHeight, dpi_));
  LayOut();
}

void MainWindow::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  auto s = [this](int px) { return Scaled(px, dpi_); };
  const int width = client.right;
  const int left = s(kFamilyList.left);
  const int fullWidth = std::max(0, width - left - s(kRightMargin));
  const int panelTop = client.bottom - s(kPanelHeight);
  const int deviceWidth = std::max(0, width - s(kDeviceLeft) - s(kRightMargin));
  const int listTop = s(kDeviceTop) + s(kLabelHeight);
  const int gap = s(kSavedPaneGap);
  const int row = s(kRowHeight);
  // Their own styles, not IsWindowVisible: the pane counts while the window itself is still hidden.
  const bool pathShown = (GetWindowLongW(savedFilePath_, GWL_STYLE) & WS_VISIBLE) != 0;
  const bool paneShown = pathShown || (GetWindowLongW(savedFileCounts_, GWL_STYLE) & WS_VISIBLE) != 0;
  const int paneHeight = paneShown ? s(kSavedPaneHeight) + gap : 0;  // its lines and the gap above them
  // The lowest row of the window's upper part, the datasheet row, ends just above the bottom panel; the pane of the
  // file written sits between them. With the result view the upper part keeps the lists' least height, and the
  // result view takes the room between the pane and the panel.
  const int resultBottom = panelTop - s(kDeviceBottomGap);
  int datasheetTop = resultBottom - paneHeight - row;
  if (resultShown_) datasheetTop = listTop + std::max(s(kFamilyList.bottom - kFamilyList.top), s(120)) + gap;
  const int paneTop = datasheetTop + row + gap;
  const int resultTop = paneTop + paneHeight;
  const int deviceHeight = std::max(0, datasheetTop - gap - listTop);
  const int fieldWidth = std::max(0, fullWidth - s(kLabelWidth) - s(kBrowseWidth) - s(12));

  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  HDWP moves = BeginDeferWindowPos(20);
  auto place = [&](HWND control, int x, int y, int w, int h) {
    moves = DeferWindowPos(moves, control, nullptr, x, y, std::max(0, w), std::max(0, h), kFlags);
  };
  place(familyLabel_, left, s(kDeviceTop) - s(2), s(kFamilyList.right - kFamilyList.left), s(kLabelHeight));
  place(deviceLabel_, s(kDeviceLeft), s(kDeviceTop) - s(2), deviceWidth, s(kLabelHeight));
  place(familyList_, left, listTop, s(kFamilyList.right - kFamilyList.left), s(kFamilyList.bottom - kFamilyList.top));
  place(deviceList_, s(kDeviceLeft), listTop, deviceWidth, deviceHeight);
  place(datasheetLabel_, left, datasheetTop + s(4), s(kLabelWidth), s(kLabelHeight));
  place(datasheetField_, left + s(kLabelWidth) + s(6), datasheetTop, fieldWidth, s(kRowHeight));
  place(browseButton_, left + fullWidth - s(kBrowseWidth), datasheetTop, s(kBrowseWidth), s(kRowHeight));
  // The file written, its full path wrapped over the pane's width, and the counts; without the path's lines (a run
  // that wrote nothing) the line of how the run ended takes the pane from its top.
  place(savedFilePath_, left, paneTop, fullWidth, s(kSavedLineHeight) * 2);
  if (pathShown) place(savedFileCounts_, left, paneTop + s(kSavedLineHeight) * 2, fullWidth, s(kSavedLineHeight) * 2);
  else place(savedFileCounts_, left, paneTop, fullWidth, s(kSavedPaneHeight));
  if (resultShown_) {
    const int treeTop = resultTop + row + gap;
    const int buttonsTop = resultBottom - row;
    const int checkTop = buttonsTop - s(kCrossCheckHeight) - gap;
    place(filterLabel_, left, resultTop + s(4), s(kLabelWidth), s(kLabelHeight));
    place(filterField_, left + s(kLabelWidth) + s(6), resultTop, fullWidth - s(kLabelWidth) - s(6), row);
    place(resultTree_, left, treeTop, fullWidth, checkTop - gap - treeTop);
    place(crossCheck_, left, checkTop, fullWidth, s(kCrossCheckHeight));
    // The buttons shown, side by side from the left.
    int buttonLeft = left;
    for (HWND button : {openFileButton_, openFolderButton_, copyToIdeButton_}) {
      if (!(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE)) continue;
      place(button, buttonLeft, buttonsTop, s(kResultButtonWidth), s(kRowHeight));
      buttonLeft += s(kResultButtonWidth) + s(6);
    }
  }
  place(generateButton_, s(kDeviceLeft), panelTop + s(kButtonTopInPanel), deviceWidth, s(kButtonHeight));
  EndDeferWindowPos(moves);
  // Every control drawn anew at its place: after a maximise nothing of the old place stays on the screen.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Replaces the whole content, and the selection goes with it. The lists are not sorted, so a row
// number is also the index in items, which is what the presenter gets back from SelectedRow.
void MainWindow::FillList(HWND list, const std::vector<u16>& items) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);  // no choice of the user's: no notification
  // The converted text lives until the end of this statement, long enough because SendMessageW
  // returns only after the list has taken its copy.
  for (const u16& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Nothing was drawn while redrawing was off, so the list is marked for a full repaint.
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
  SetWindowTextW(generateButton_, WithMnemonic(state.caption, L'W').c_str());
  EnableWindow(generateButton_, state.enabled);
  ShowWindow(generateButton_, state.visible ? SW_SHOWNA : SW_HIDE);
  UpdateWindow(generateButton_);  // a run blocks the window: the new state is drawn now
}

// Graying the item also stops Ctrl+O, since the shortcut uses the same id.
void MainWindow::SetOpenDatasheetEnabled(bool enabled) {
  EnableMenuItem(menu_, kOpenDatasheetId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::SetReloadEnabled(bool enabled) {
  EnableMenuItem(menu_, kReloadPrivateId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// A click does not change the mark by itself; it only reports to the presenter, which sets the
// mark through this call.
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

void MainWindow::SetDatasheetField(const std::vector<u16>& documents) {
  u16 text;
  for (const u16& document : documents) text += (text.empty() ? u"" : u"; ") + document;
  SetWindowTextW(datasheetField_, Wide(text).c_str());
}

void MainWindow::SetRecentDatasheets(const std::vector<u16>& files) {
  while (GetMenuItemCount(recentMenu_) > 0) DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
  if (files.empty()) AppendMenuW(recentMenu_, MF_STRING | MF_GRAYED, 0, Wide(captions::kNoRecentItem).c_str());
  for (size_t i = 0; i < files.size(); ++i) {
    const std::wstring text = L"&" + std::to_wstring(i + 1) + L" " + MenuText(files[i]);
    AppendMenuW(recentMenu_, MF_STRING, kRecentFirstId + i, text.c_str());
  }
}

void MainWindow::SelectFamily(std::optional<std::size_t> row) {
  SendMessageW(familyList_, LB_SETCURSEL, row ? static_cast<WPARAM>(*row) : static_cast<WPARAM>(-1), 0);
}

void MainWindow::SelectDevice(std::optional<std::size_t> row) {
  // The list may hold several choices: every other is let go.
  SendMessageW(deviceList_, LB_SETSEL, FALSE, -1);
  if (!row) return;
  SendMessageW(deviceList_, LB_SETSEL, TRUE, static_cast<LPARAM>(*row));
  SendMessageW(deviceList_, LB_SETCARETINDEX, static_cast<WPARAM>(*row), FALSE);
}

void MainWindow::ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& outcomes) {
  SendMessageW(resultTree_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(resultTree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  for (const DeviceOutcomeDisplay& o : outcomes) {
    const HTREEITEM device = AddTreeItem(resultTree_, TVI_ROOT, captions::DeviceOutcomeLine(o));
    for (const ResultRegister& r : o.registers) {
      const HTREEITEM item = AddTreeItem(resultTree_, device, captions::ResultRegisterLine(r));
      for (const ResultBit& b : r.bits) AddTreeItem(resultTree_, item, captions::ResultBitLine(b));
    }
  }
  // The list opens at its first device, whatever the tree's scroll position was before.
  if (const auto first = reinterpret_cast<HTREEITEM>(SendMessageW(resultTree_, TVM_GETNEXTITEM, TVGN_ROOT, 0)))
    SendMessageW(resultTree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(first));
  SendMessageW(resultTree_, WM_SETREDRAW, TRUE, 0);
  SetWindowTextW(crossCheck_, Wide(IntToText(static_cast<long long>(outcomes.size())) + u" devices").c_str());
  ShowResultPane(false);
}

void MainWindow::ShowResult(const ResultDisplay& result) {
  SendMessageW(resultTree_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(resultTree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  for (const ResultRegister& r : result.registers) {
    const HTREEITEM item = AddTreeItem(resultTree_, TVI_ROOT, captions::ResultRegisterLine(r));
    for (const ResultBit& b : r.bits) AddTreeItem(resultTree_, item, captions::ResultBitLine(b));
  }
  SendMessageW(resultTree_, WM_SETREDRAW, TRUE, 0);
  u16 check = captions::ResultHeading(result);
  for (const u16& line : result.crossCheck) check += u"\r\n" + line;
  SetWindowTextW(crossCheck_, Wide(check).c_str());
  ShowResultPane(true);
}

void MainWindow::ShowResultPane(bool oneFile) {
  // The buttons of one file; a run for several devices has the folder that holds every device's file instead.
  ShowWindow(openFileButton_, oneFile ? SW_SHOWNA : SW_HIDE);
  ShowWindow(copyToIdeButton_, oneFile ? SW_SHOWNA : SW_HIDE);
  if (!oneFile) ShowWindow(openFolderButton_, SW_SHOWNA);
  if (!resultShown_) {
    resultShown_ = true;
    for (HWND control : {filterLabel_, filterField_, resultTree_, crossCheck_, openFolderButton_})
      ShowWindow(control, SW_SHOWNA);
    // Room for the result: the window grows when it is smaller than the view needs, within its screen's work area.
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int leastWidth = Scaled(560, dpi_);
    const int leastHeight = Scaled(620, dpi_);
    if (height < leastHeight || width < leastWidth) {
      MONITORINFO screen{};
      screen.cbSize = sizeof screen;
      GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &screen);
      const RECT& work = screen.rcWork;
      const int newWidth = std::max<int>(width, std::min<int>(leastWidth, work.right - work.left));
      const int newHeight = std::max<int>(height, std::min<int>(leastHeight, work.bottom - work.top));
      // Moved back as far as needed for the larger window to stay on the screen.
      const int newLeft = std::max<int>(work.left, std::min<int>(frame.left, work.right - newWidth));
      const int newTop = std::max<int>(work.top, std::min<int>(frame.top, work.bottom - newHeight));
      SetWindowPos(window_, nullptr, newLeft, newTop, newWidth, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  LayOut();
}

void MainWindow::ClearResult() {
  SendMessageW(resultTree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  if (!resultShown_) return;
  resultShown_ = false;
  for (HWND control : {filterLabel_, filterField_, resultTree_, crossCheck_, openFileButton_, openFolderButton_,
                       copyToIdeButton_})
    ShowWindow(control, SW_HIDE);
  LayOut();
}

void MainWindow::ResizeTo(int width, int height) {
  SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<WindowFrame> MainWindow::Screens() const {
  // The work areas in the same pixels as the window's frame, whatever each monitor's scale.
  std::vector<WindowFrame> screens;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
          const RECT& r = info.rcWork;
          reinterpret_cast<std::vector<WindowFrame>*>(data)->push_back(
              {r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&screens));
  return screens;
}

void MainWindow::BringToFront() {
  // Only a minimized window is restored, because SW_RESTORE would also shrink a maximized one.
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void MainWindow::FilesDropped(HDROP drop) {
  // Files only, in the order dropped; a folder among them refuses the drop.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  droppedFiles_.clear();
  for (UINT i = 0; i < count; ++i) {
    std::wstring file(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    file.resize(DragQueryFileW(drop, i, file.data(), static_cast<UINT>(file.size())));
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      droppedFiles_.clear();
      break;
    }
    droppedFiles_.push_back(FromWide(file));
  }
  DragFinish(drop);
  if (!droppedFiles_.empty()) PostMessageW(window_, kDroppedMessage, 0, 0);
}

// Only the text is replaced; the item keeps its id and state. The structure wants a writable
// buffer, so the caption is held in a local string that lasts through the call.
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

// The outer rectangle in screen coordinates, title bar and borders included, turned from edges
// into position and size.
WindowFrame MainWindow::Frame() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Takes the same way as the close button. The message is sent, not posted, so the presenter's
// Closing has run and the window is gone when this returns.
void MainWindow::Close() { SendMessageW(window_, WM_CLOSE, 0, 0); }

// Ends the message loop without closing the window, so the presenter's Closing is not called on
// this way out.
void MainWindow::Quit() { PostQuitMessage(0); }

void MainWindow::OnCommand(WORD id, WORD code) {
  if (!presenter_) return;
  switch (id) {
    case kFamilyListId:
      if (code == LBN_SELCHANGE) presenter_->FamilyChosen(SelectedRow(familyList_));
      break;
    case kDeviceListId:
      if (code == LBN_SELCHANGE) presenter_->DevicesChosen(SelectedRows(deviceList_));
      if (code == LBN_DBLCLK) presenter_->DeviceDoubleClicked(SelectedRow(deviceList_));
      break;
    case kGenerateButtonId:
      if (code == BN_CLICKED) presenter_->GenerateClicked();
      break;
    case kOpenFolderButtonId:
      if (code == BN_CLICKED) presenter_->OpenOutputFolderClicked();
      break;
    case kOpenFileButtonId:
      if (code == BN_CLICKED) presenter_->OpenFileClicked();
      break;
    case kCopyToIdeButtonId:
      if (code == BN_CLICKED) presenter_->CopyToIdeFolderClicked();
      break;
    case kBrowseButtonId:
      if (code == BN_CLICKED) presenter_->OpenDatasheetClicked();
      break;
    case kFilterFieldId:
      if (code == EN_CHANGE) {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(filterField_)) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(filterField_, text.data(), static_cast<int>(text.size()))));
        presenter_->ResultFilterChanged(FromWide(text));
      }
      break;
    case IDOK:  // Enter outside a button: in the device list or the datasheet field it starts a run
      if (GetFocus() == deviceList_ && IsWindowEnabled(deviceList_)) {
        if (SelectedRows(deviceList_).size() > 1)
          presenter_->GenerateClicked();  // the devices chosen together
        else
          presenter_->DeviceDoubleClicked(SelectedRow(deviceList_));
      }
      else if (GetFocus() == datasheetField_ && IsWindowVisible(generateButton_) && IsWindowEnabled(generateButton_))
        presenter_->GenerateClicked();
      break;
    case kSelectAllId:
      if (GetFocus() == deviceList_ && IsWindowEnabled(deviceList_) && SendMessageW(deviceList_, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageW(deviceList_, LB_SETSEL, TRUE, -1);
        presenter_->DevicesChosen(SelectedRows(deviceList_));
      } else if (HWND focus = GetFocus(); focus == datasheetField_ || focus == filterField_) {
        SendMessageW(focus, EM_SETSEL, 0, -1);
      }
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
    default:
      if (id >= kRecentFirstId && id < kRecentFirstId + 64) presenter_->RecentDatasheetChosen(id - kRecentFirstId);
      break;
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // No object is attached before the constructor has stored its address or after the destructor
  // has cleared it.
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
      if (presenter_ && !droppedFiles_.empty()) presenter_->DatasheetsDropped(std::exchange(droppedFiles_, {}));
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
