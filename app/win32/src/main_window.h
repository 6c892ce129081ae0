// The main window with the system's own controls: the family and device lists,
// the generate button on the bottom panel and the menu. It shows what the
// presenter tells it (MainView) and reports every event to the presenter.
#pragma once

#include "presenter/main_view.h"

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace vxt {
class MainPresenter;
}

namespace vxt::win32 {

/// The class name of the main window, by which another start of the program finds it.
inline constexpr const wchar_t* kMainWindowClass = L"VxtBnfMainWindow";
/// Sent to the main window by another start of the program: come to the front.
inline constexpr UINT kAnotherStartMessage = WM_APP + 2;

/// The main window.
class MainWindow : public MainView {
 public:
  /// Creates the window (hidden) and its controls; no event reaches a presenter before Connect.
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  /// Sends the window's events to the presenter from now on.
  void Connect(MainPresenter& presenter);
  /// Shows the window; the presenter's Shown follows once the window is on the screen.
  void Show(int showCommand);
  /// The window's handle, the owner of the dialogs and of the About and Help windows.
  HWND handle() const { return window_; }
  /// Turns a key press of the window's shortcuts (Ctrl+O, Ctrl+Q, F1) into its menu command; true when it did.
  bool TranslateShortcut(MSG& message);

  void SetTitle(const u16& caption) override;
  void SetFamilies(const std::vector<u16>& families) override;
  void SetDevices(const std::vector<u16>& devices) override;
  void SetListsEnabled(bool enabled) override;
  void SetGenerateButton(const GenerateButtonState& state) override;
  void SetOpenDatasheetEnabled(bool enabled) override;
  void SetReloadEnabled(bool enabled) override;
  void SetIncludeBitsChecked(bool checked) override;
  void SetIncludeNamesChecked(bool checked) override;
  void SetOutputFolderCaption(const u16& caption) override;
  void ShowSavedFile(const SavedFileSummary& summary) override;
  void ShowRunStatus(const u16& line) override;
  void ShowDeviceListNote(const std::vector<u16>& lines) override;
  void SetDatasheetField(const std::vector<u16>& documents) override;
  void SetRecentDatasheets(const std::vector<u16>& files) override;
  void SelectFamily(std::optional<std::size_t> row) override;
  void SelectDevice(std::optional<std::size_t> row) override;
  void ShowResult(const ResultDisplay& result) override;
  void ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& outcomes) override;
  void ClearResult() override;
  void BringToFront() override;
  void MoveTo(int left, int top) override;
  void ResizeTo(int width, int height) override;
  std::vector<WindowFrame> Screens() const override;
  WindowFrame Frame() const override;
  void Close() override;
  void Quit() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WORD id, WORD code);
  void LayOut();
  /// Shows the result view, the window grown to give it room.
  /// Shows the result view and its buttons: those of one file, or, for several devices, their folder's.
  void ShowResultPane(bool oneFile);
  void ApplyDpi(UINT dpi);
  void FillList(HWND list, const std::vector<u16>& items);
  void FilesDropped(HDROP drop);

  HWND window_ = nullptr;
  HWND familyList_ = nullptr;
  HWND deviceList_ = nullptr;
  HWND generateButton_ = nullptr;
  HWND savedFilePath_ = nullptr;    // "Written: " and the file, cut in its middle when too long
  HWND savedFileCounts_ = nullptr;  // the counts, wrapped over up to three lines
  HWND openFolderButton_ = nullptr;
  HWND familyLabel_ = nullptr;
  HWND deviceLabel_ = nullptr;
  HWND datasheetLabel_ = nullptr;
  HWND datasheetField_ = nullptr;  // the documents for the device, read only
  HWND browseButton_ = nullptr;
  HWND filterLabel_ = nullptr;
  HWND filterField_ = nullptr;
  HWND resultTree_ = nullptr;      // the system's tree view: registers unfolding to their bits
  HWND crossCheck_ = nullptr;
  HWND openFileButton_ = nullptr;
  HWND copyToIdeButton_ = nullptr;
  HMENU recentMenu_ = nullptr;
  bool resultShown_ = false;
  HACCEL shortcuts_ = nullptr;
  std::vector<u16> droppedFiles_;  // files dropped on the window, taken once the drop has ended
  HMENU menu_ = nullptr;
  HFONT font_ = nullptr;
  UINT dpi_ = 96;
  MainPresenter* presenter_ = nullptr;
};

}  // namespace vxt::win32
