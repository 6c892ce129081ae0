#include "platform/single_instance.h"

#include <windows.h>

#include <string>

namespace vxt {

std::string SingleInstanceGuard::LockFileFor(const std::string& name) { return name; }

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) : lockFile_(name) {
  const std::wstring wide(name.begin(), name.end());
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
  if (!mutex) {
    error_ = "cannot create the mutex \"" + name + "\": error " + std::to_string(GetLastError());
    return;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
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
