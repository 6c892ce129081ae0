#include "platform/registry_store.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace vxt {

namespace {

constexpr const char* kHive = "HKEY_CURRENT_USER";

std::wstring Wide(u16v s) { return std::wstring(s.begin(), s.end()); }

std::string Describe(u16v key, u16v name) {
  return "value \"" + ToUtf8(name) + "\" of key \"" + ToUtf8(key) + "\"";
}

std::string Reason(LSTATUS err) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(err), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n > 0 ? ToUtf8(u16v(reinterpret_cast<const char16_t*>(text), n)) : "error " + std::to_string(err);
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

/// An open key, closed at the end of its scope.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

/// The type and bytes of a value; false when the key or the value is absent.
bool Query(u16v key, u16v name, DWORD& type, std::wstring& data) {
  Key k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, k.out()) != ERROR_SUCCESS) return false;
  const std::wstring n = Wide(name);
  DWORD size = 0;
  if (RegQueryValueExW(k.get(), n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.assign((size + 1) / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(k.get(), n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    return false;
  data.resize(got / sizeof(wchar_t) + (got % sizeof(wchar_t) ? 1 : 0));
  return true;
}

void Write(HKEY key, u16v keyName, const SettingsValue& v) {
  const std::wstring name = Wide(v.name);
  LSTATUS rc;
  if (const u16* text = std::get_if<u16>(&v.value)) {
    const std::wstring w = Wide(*text);
    rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                        static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
  } else {
    const DWORD d = static_cast<DWORD>(std::get<std::int32_t>(v.value));
    rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
  }
  if (rc != ERROR_SUCCESS)
    throw SettingsError(kHive, 0, "cannot write " + Describe(keyName, v.name) + ": " + Reason(rc));
}

}  // namespace

bool RegistrySettingsStore::KeyExists(u16v key) const {
  Key k;
  return RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, k.out()) == ERROR_SUCCESS;
}

void RegistrySettingsStore::CreateKey(u16v key) {
  Key k;
  const LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE, nullptr, k.out(), nullptr);
  if (rc != ERROR_SUCCESS) throw SettingsError(kHive, 0, "cannot create key \"" + ToUtf8(key) + "\": " + Reason(rc));
}

bool RegistrySettingsStore::ValueExists(u16v key, u16v name) const {
  DWORD type = 0;
  std::wstring data;
  return Query(key, name, type, data);
}

std::optional<u16> RegistrySettingsStore::ReadString(u16v key, u16v name) const {
  DWORD type = 0;
  std::wstring data;
  if (!Query(key, name, type, data)) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw SettingsError(kHive, 0, Describe(key, name) + (type == REG_DWORD ? " is a 32-bit integer" : " is binary data") +
                                      ", not a text");
  while (!data.empty() && data.back() == L'\0') data.pop_back();  // the stored terminating zero, if any
  return u16(data.begin(), data.end());
}

std::optional<std::int32_t> RegistrySettingsStore::ReadInteger(u16v key, u16v name) const {
  DWORD type = 0;
  std::wstring data;
  if (!Query(key, name, type, data)) return std::nullopt;
  if (type != REG_DWORD || data.size() * sizeof(wchar_t) < sizeof(DWORD))
    throw SettingsError(kHive, 0, Describe(key, name) + (type == REG_SZ || type == REG_EXPAND_SZ ? " is a text" : " is binary data") +
                                      ", not a 32-bit integer");
  DWORD d = 0;
  std::memcpy(&d, data.data(), sizeof d);
  return static_cast<std::int32_t>(d);
}

void RegistrySettingsStore::WriteString(u16v key, u16v name, u16v value) { WriteValues(key, {{u16(name), u16(value)}}); }

void RegistrySettingsStore::WriteInteger(u16v key, u16v name, std::int32_t value) {
  WriteValues(key, {{u16(name), value}});
}

void RegistrySettingsStore::WriteValues(u16v key, const std::vector<SettingsValue>& values) {
  Key k;
  const LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ | KEY_WRITE, k.out());
  if (rc != ERROR_SUCCESS)
    throw SettingsError(kHive, 0, "cannot write into key \"" + ToUtf8(key) + "\": " + Reason(rc));
  for (const SettingsValue& v : values) Write(k.get(), key, v);
}

}  // namespace vxt
