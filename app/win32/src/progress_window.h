// The progress window of long work: the work runs on a thread of its own while
// the window, once the work has taken long enough to be seen, shows how far it
// is ("Page n of N") and offers Cancel.
#pragma once

#include "presenter/dialogs.h"

#include <windows.h>

#include <functional>

namespace vxt::win32 {

/// Runs work on a thread of its own; owner is disabled meanwhile and, when the work is not done within a moment,
/// a modal progress window over it shows caption, the work's reports and a Cancel button. Returns when work has
/// returned; an exception that escaped work is thrown again here.
void RunInProgressWindow(const u16& caption, HWND owner, const std::function<void(WorkProgress&)>& work);

}  // namespace vxt::win32
