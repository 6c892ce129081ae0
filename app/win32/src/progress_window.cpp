/*
 * Long work runs on a worker thread while the calling thread keeps processing messages, so the
 * program still paints. The two meet in ProgressState: the worker leaves its latest report there
 * under a lock, and a timer on the window's thread fetches it and updates the bar. Cancelling only
 * sets a flag that the work has to poll, so the window stays until the work returns. The worker
 * then sets done and posts a message to wake the loop. The state lives on the caller's stack, so
 * the thread is joined before anything is torn down.
 */
#include "progress_window.h"

#include "presenter/captions.h"
#include "window_support.h"

#include <commctrl.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace vxt::win32 {

namespace {

constexpr const wchar_t* kClassName = L"VxtBnfProgressWindow";
// Used both to create the window and to compute its outer size; the two must agree for the client
// area to come out right.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
/// Posted by the worker when the work has returned.
constexpr UINT kWorkDoneMessage = WM_APP + 10;
constexpr UINT_PTR kRefreshTimer = 1;
// Reports arriving between two ticks replace one another, so fast work does not flood the window
// with updates.
constexpr UINT kRefreshMilliseconds = 50;
/// Work that ends sooner shows no window: a flash of it would only disturb.
constexpr ULONGLONG kShowAfterMilliseconds = 400;

// The layout, in pixels at 96 dots per inch.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 104;
constexpr int kMargin = 10;
constexpr int kTextHeight = 16;
constexpr int kBarHeight = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

/// What the work reports, kept for the window, which reads it on the user-interface thread.
class SharedProgress : public WorkProgress {
 public:
  // Called on the worker thread. It touches no window, and only the newest report is kept: after
  // pages 3, 4 and 5 within one tick, page 5 alone is shown.
  void Report(const u16& text, int done, int total) override {
    std::lock_guard lock(mutex_);
    text_ = text;
    done_ = done;
    total_ = total;
    changed_ = true;
  }
  // Read by the worker without the lock, which is why the flag is atomic.
  bool Cancelled() const override { return cancelled_; }
  void Cancel() { cancelled_ = true; }

  /// The last report, once: false when nothing new was reported since the last call.
  bool TakeReport(u16& text, int& done, int& total) {
    std::lock_guard lock(mutex_);
    if (!changed_) return false;
    changed_ = false;
    text = text_;
    done = done_;
    total = total_;
    return true;
  }

 private:
  std::mutex mutex_;
  u16 text_;
  int done_ = 0;
  int total_ = 0;
  bool changed_ = false;
  std::atomic<bool> cancelled_{false};
};

/// The window and its state while the work runs.
struct ProgressState {
  SharedProgress progress;
  // Set by the worker and read by the message loop, hence atomic.
  std::atomic<bool> done{false};
  HWND window = nullptr;
  HWND status = nullptr;
  HWND bar = nullptr;
  HWND cancelButton = nullptr;
  HFONT font = nullptr;
};

// Asks the work to stop and shows that the request was taken. Further requests change nothing.
void Cancel(ProgressState& state) {
  if (state.progress.Cancelled()) return;
  state.progress.Cancel();
  SetWindowTextW(state.status, Wide(captions::kCancellingLine).c_str());
  EnableWindow(state.cancelButton, FALSE);
}

void ShowReport(ProgressState& state) {
  u16 text;
  int done = 0;
  int total = 0;
  // After a cancel the check stops before taking a report, so a late one cannot overwrite the
  // cancelling line. A total of 0 or less gives the bar no range, and such a report is not shown.
  if (state.progress.Cancelled() || !state.progress.TakeReport(text, done, total) || total <= 0) return;
  // The range goes first, as the bar limits a position to the range it has at that moment.
  SendMessageW(state.bar, PBM_SETRANGE32, 0, total);
  SendMessageW(state.bar, PBM_SETPOS, done, 0);
  SetWindowTextW(state.status, Wide(text).c_str());
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ProgressState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The state is attached only after creation and detached before destruction; messages sent in
  // between those steps and outside them get the default handling.
  if (!state) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) Cancel(*state);
      return 0;
    case WM_CLOSE:  // the close box, Alt+F4: as Cancel
      // Passing the message on would destroy the window while the work still runs and the loop
      // still needs it.
      Cancel(*state);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterClassOnce(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  // The class stays registered for the life of the process, so later progress windows use the one
  // already there.
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_WAIT);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

/// Creates the window, hidden, centred over owner.
void CreateProgressWindow(ProgressState& state, const u16& caption, HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterClassOnce(instance);
  // Created without a size, because the dots per inch are read from the window itself and the size
  // depends on them.
  state.window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName,
                                 Wide(captions::kMessageTitle).c_str(), kStyle, 0, 0, 0, 0, owner, nullptr, instance,
                                 nullptr);
  SetWindowLongPtrW(state.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  const UINT dpi = WindowDpi(state.window);
  // At 144 dots per inch, for example, the client width of 320 becomes 480 and each margin 15,
  // leaving 450 for the text and the bar.
  auto s = [dpi](int px) { return Scaled(px, dpi); };
  const int width = s(kClientWidth) - 2 * s(kMargin);
  auto child = [&](const wchar_t* kind, const wchar_t* text, DWORD style, int id, int left, int top, int w, int h) {
    return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, left, top, w, h, state.window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  state.status = child(L"STATIC", Wide(caption).c_str(), SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, s(kMargin),
                       s(kMargin), width, s(kTextHeight));
  state.bar = child(PROGRESS_CLASSW, L"", 0, 0, s(kMargin), s(kMargin + kTextHeight + 6), width, s(kBarHeight));
  // The IDCANCEL identifier is what the window procedure looks for. At 96 dots per inch the button
  // starts at 320 - 10 - 75 = 235 across and 104 - 10 - 25 = 69 down.
  state.cancelButton = child(L"BUTTON", Wide(captions::kCancelButton).c_str(), BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL,
                             s(kClientWidth - kMargin - kButtonWidth), s(kClientHeight - kMargin - kButtonHeight),
                             s(kButtonWidth), s(kButtonHeight));
  state.font = TahomaFont(11, dpi);
  // Comes after the controls are created, since it reaches only children that exist.
  SetFontOfAll(state.window, state.font);

  const SIZE outer = OuterSizeFor(s(kClientWidth), s(kClientHeight), kStyle, WS_EX_DLGMODALFRAME, false, dpi);
  RECT over{};
  if (owner) GetWindowRect(owner, &over);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  // Half of the spare room goes on each side: over an owner from 100 to 900, a window 326 wide
  // starts at 100 + (800 - 326) / 2 = 337.
  SetWindowPos(state.window, nullptr, over.left + (over.right - over.left - outer.cx) / 2,
               over.top + (over.bottom - over.top - outer.cy) / 2, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void RunInProgressWindow(const u16& caption, HWND owner, const std::function<void(WorkProgress&)>& work) {
  ProgressState state;
  CreateProgressWindow(state, caption, owner);
  // EnableWindow returns zero when the window was enabled before. This is remembered so that an
  // owner already disabled by someone else stays so afterwards.
  const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
  SetTimer(state.window, kRefreshTimer, kRefreshMilliseconds, nullptr);

  std::exception_ptr failure;
  const HWND window = state.window;
  std::thread worker([&state, &failure, &work, window] {
    try {
      work(state.progress);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept and thrown
      // again on the calling thread.
      failure = std::current_exception();
    }
    // Set before the message is posted, so that the loop finds it true when it wakes.
    state.done = true;
    PostMessageW(window, kWorkDoneMessage, 0, 0);  // wakes the loop below
  });

  const ULONGLONG started = GetTickCount64();
  bool quitting = false;
  int quitStatus = 0;
  MSG message;
  while (!state.done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {  // the program is asked to end: it does once the work has returned
      quitting = true;
      quitStatus = static_cast<int>(message.wParam);
      // The loop is left at once, and the join below waits for the work, which can see the cancel
      // and stop early.
      state.progress.Cancel();
      break;
    }
    if (got < 0) break;
    if (message.hwnd == state.window && message.message == WM_TIMER) {
      // The delay is checked on timer ticks, so the window appears at the first tick handled after
      // 400 ms have passed.
      if (!IsWindowVisible(state.window) && GetTickCount64() - started >= kShowAfterMilliseconds) {
        ShowWindow(state.window, SW_SHOW);
        SetFocus(state.cancelButton);
      }
      ShowReport(state);
      continue;
    }
    // While the work runs, the owner takes no input: only the progress window's own messages are handled
    // fully, others (painting, timers of other windows) pass on.
    DispatchOne(message);
  }
  // From here on failure can be read and the state released, as the worker no longer uses them.
  worker.join();

  KillTimer(state.window, kRefreshTimer);
  // Comes before the progress window is destroyed: with the owner still disabled, the system would
  // give the activation to some other window.
  if (owner && ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindowVisible(state.window) && owner) SetActiveWindow(owner);
  // Messages sent during the destruction then no longer reach the state.
  SetWindowLongPtrW(state.window, GWLP_USERDATA, 0);
  DestroyWindow(state.window);
  // The controls use the font until they are destroyed with their window.
  DeleteObject(state.font);
  // The loop above consumed the quit message, so it is posted again for the caller's own message
  // loop.
  if (quitting) PostQuitMessage(quitStatus);
  // Last, so that the window is gone and the owner usable before the exception leaves.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vxt::win32
