// The single-instance guard on Windows: a named mutex of the user's session. The system closes the mutex's
// handle when its holder ends, however it ends, so a crashed holder never blocks a new start.
#include "platform/single_instance.h"

#include <windows.h>

#include <string>

namespace vxt {

namespace {

bool SafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

}  // namespace

std::string SingleInstanceGuard::LockFileFor(const std::string& name) { return name; }

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
  if (!SafeName(name)) {
    error_ = "invalid guard name \"" + name + "\"";
    return;
  }
  lockFile_ = LockFileFor(name);
  const std::wstring wide(name.begin(), name.end());
  // Not owned and not inherited: the mutex only marks a running instance, and programs started from here
  // (the shell open) do not keep it after this process ends.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
  const DWORD err = GetLastError();
  if (!mutex) {
    // A mutex of that name that this user may not open is one that another copy holds.
    if (err == ERROR_ACCESS_DENIED)
      state_ = State::HeldElsewhere;
    else
      error_ = "cannot create the mutex \"" + name + "\": error " + std::to_string(err);
    return;
  }
  if (err == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    state_ = State::HeldElsewhere;
    return;
  }
  handle_ = mutex;
  state_ = State::Acquired;
}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

void SingleInstanceGuard::Release() {
  if (handle_) {
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
  if (state_ == State::Acquired) {
    state_ = State::Unavailable;
    error_ = "released";
  }
}

}  // namespace vxt
