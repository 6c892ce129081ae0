// A registry of the test's own: a scratch key stands in for HKEY_CURRENT_USER in this process, so that tests
// write the tool's and the IDE's keys without touching the user's.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <atomic>
#include <string>

namespace vxt::test {

/// Puts a fresh scratch key in the place of HKEY_CURRENT_USER while it lives, and removes it afterwards.
class ScratchRegistry {
 public:
  ScratchRegistry() {
    static std::atomic<int> n{0};
    key_ = std::wstring(kParent) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n++);
    ok_ = RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr) ==
              ERROR_SUCCESS &&
          RegOverridePredefKey(HKEY_CURRENT_USER, root_) == ERROR_SUCCESS;
  }
  ~ScratchRegistry() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (root_) RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent);  // only when no other test run has its key there
  }
  ScratchRegistry(const ScratchRegistry&) = delete;
  ScratchRegistry& operator=(const ScratchRegistry&) = delete;

  /// True when the scratch key stands in for HKEY_CURRENT_USER.
  bool ok() const { return ok_; }

  /// Stores a value of any type and bytes, creating its key; false when the registry refuses.
  bool Raw(const std::wstring& key, const std::wstring& name, DWORD type, const void* bytes, size_t size) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
      return false;
    const bool stored = RegSetValueExW(k, name.c_str(), 0, type, static_cast<const BYTE*>(bytes),
                                       static_cast<DWORD>(size)) == ERROR_SUCCESS;
    RegCloseKey(k);
    return stored;
  }
  /// Stores a text value with its terminating zero, creating its key.
  bool Text(const std::wstring& key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) {
    return Raw(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }
  /// The type of a stored value; REG_NONE when it is absent.
  DWORD TypeOf(const std::wstring& key, const std::wstring& name) const {
    DWORD type = REG_NONE;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY, &type, nullptr, nullptr) !=
        ERROR_SUCCESS)
      return REG_NONE;
    return type;
  }

 private:
  static constexpr const wchar_t* kParent = L"Software\\VxtTests";
  std::wstring key_;
  HKEY root_ = nullptr;
  bool ok_ = false;
};

}  // namespace vxt::test

#endif
