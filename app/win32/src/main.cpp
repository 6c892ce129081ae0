// The desktop program for Windows: one instance per user; it creates its three
// windows, shows the main window (whose first showing performs an unattended run
// when exactly two arguments are given) and runs until the main window is closed
// or the program is asked to end. A second start brings the running window to the
// front, or, when unattended, writes nothing and ends with a non-zero status.
#include "desktop.h"
#include "main_window.h"
#include "native_dialogs.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/user_settings.h"
#include "presenter/second_start.h"
#include "window_support.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

/// The command-line arguments as the system splits them, the program's name left out.
std::vector<vxt::u16> Arguments() {
  std::vector<vxt::u16> arguments;
  int count = 0;
  if (LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(vxt::win32::FromWide(list[i]));
    LocalFree(list);
  }
  return arguments;
}

int RunProgram(HINSTANCE instance, int showCommand) {
  vxt::win32::NativeDialogs dialogs;
  std::unique_ptr<vxt::SettingsStore> store;
  try {
    store = vxt::OpenUserSettings();
  } catch (const std::exception& e) {
    dialogs.Message(vxt::FromUtf8(e.what()), vxt::MsgKind::Error, vxt::MsgButtons::Ok);
    return 1;
  }
  vxt::PresenterServices services{*store, dialogs};
  services.arguments = Arguments();
  services.programFolder = vxt::ProgramFolder();

  vxt::win32::Desktop desktop(instance, std::move(services));
  dialogs.SetOwner(desktop.main().handle());
  if (desktop.presenter().terminateRequested()) return 0;  // the settings key could not be made

  desktop.main().Show(showCommand);
  MSG message;
  int status = 0;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      status = static_cast<int>(message.wParam);
      break;
    }
    if (got < 0) return 1;
    if (desktop.main().TranslateShortcut(message)) continue;
    vxt::win32::DispatchOne(message);
  }
  // An unattended start tells whether its BitName file was written.
  return status != 0 ? status : desktop.presenter().exitStatus();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  vxt::SingleInstanceGuard guard;
  if (guard.state() == vxt::SingleInstanceGuard::State::HeldElsewhere) {
    // Another copy runs. A start without the unattended arguments brings it to the front and leaves silently; an
    // unattended one writes nothing and says why, on the standard error and in a box, as a program with a window
    // has no console that would show it.
    const vxt::SecondStartAnswer answer = vxt::AnswerSecondStart(Arguments());
    if (answer.bringForward)
      if (const HWND running = FindWindowW(vxt::win32::kMainWindowClass, nullptr)) {
        PostMessageW(running, vxt::win32::kAnotherStartMessage, 0, 0);
        SetForegroundWindow(running);  // allowed here: a program just started may give the foreground away
      }
    if (!answer.message.empty()) {
      std::fprintf(stderr, "vxt-bnf-tool: %s\n", vxt::ToUtf8(answer.message).c_str());
      std::fflush(stderr);
      vxt::win32::NativeDialogs dialogs;
      dialogs.Message(answer.message, vxt::MsgKind::Error, vxt::MsgButtons::Ok);
    }
    return answer.exitStatus;
  }

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const int status = RunProgram(instance, showCommand);
  if (SUCCEEDED(com)) CoUninitialize();
  guard.Release();
  return status;
}
