// Driving another program's windows from a Windows test: finding its top-level
// windows, reading a message box's text, pressing its buttons.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

namespace vxt::test {

/// The visible top-level windows of process id whose class is className.
inline std::vector<HWND> WindowsOf(DWORD id, const std::wstring& className) {
  struct Search {
    DWORD id;
    const std::wstring* className;
    std::vector<HWND> found;
  } search{id, &className, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        if (owner == s->id && IsWindowVisible(window) && *s->className == name) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

/// Waits up to ms milliseconds for a visible top-level window of process id with class className; null if none.
inline HWND WaitForWindow(DWORD id, const std::wstring& className, DWORD ms) {
  for (DWORD waited = 0;; waited += 100) {
    if (std::vector<HWND> found = WindowsOf(id, className); !found.empty()) return found.front();
    if (waited >= ms) return nullptr;
    Sleep(100);
  }
}

/// The text of a window.
inline std::wstring TextOf(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return text;
}

/// The longest text among a dialog's static controls: a message box's message.
inline std::wstring MessageOf(HWND box) {
  std::wstring longest;
  for (HWND child = FindWindowExW(box, nullptr, L"Static", nullptr); child;
       child = FindWindowExW(box, child, L"Static", nullptr)) {
    const std::wstring text = TextOf(child);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}

/// Presses the button captioned caption ("OK", "&Yes") of a dialog; false when it has none.
inline bool Press(HWND dialog, const std::wstring& caption) {
  HWND button = FindWindowExW(dialog, nullptr, L"Button", caption.c_str());
  if (!button) return false;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

}  // namespace vxt::test

#endif
