#include "platform/registry_store.h"

#include "system_reason.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace vxt {

namespace {

// Copies unit by unit: wchar_t has 16 bits on Windows, so surrogate pairs pass through unchanged.
std::wstring Wide(u16v s) { return std::wstring(s.begin(), s.end()); }

std::string KeyText(u16v key) { return "\"HKEY_CURRENT_USER\\" + ToUtf8(key) + "\""; }

std::string Describe(u16v key, u16v name) { return "registry value \"" + ToUtf8(name) + "\" of key " + KeyText(key); }

/// The system's text for a registry function's status.
std::string Reason(LSTATUS err) { return win32::SystemReason(static_cast<DWORD>(err)); }

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return "a text";
    case REG_DWORD:
      return "a 32-bit integer";
    case REG_DWORD_BIG_ENDIAN:
      return "a big-endian 32-bit integer";
    case REG_QWORD:
      return "a 64-bit integer";
    case REG_MULTI_SZ:
      return "a list of texts";
    default:
      return "binary data";
  }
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
  // For the call that opens the key. Use it on an empty Key only: a handle already held would be
  // overwritten and not closed.
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

/// A value as the registry holds it.
struct RawValue {
  DWORD type = REG_NONE;
  // The data byte for byte, including a text's terminating zero if one was stored.
  std::string bytes;
};

/// The value of name in an open key; nothing when it is absent. Throws SettingsError when it cannot be read.
std::optional<RawValue> QueryOpen(HKEY key, u16v keyName, u16v name) {
  const std::wstring n = Wide(name);
  RawValue v;
  DWORD size = 0;
  // Without a data buffer this call delivers the type and the size in bytes, which the first pass
  // of the loop uses.
  LSTATUS rc = RegQueryValueExW(key, n.c_str(), nullptr, &v.type, nullptr, &size);
  // A value that grows between the two calls is asked for again.
  while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
    v.bytes.assign(size, '\0');
    DWORD got = size;
    rc = RegQueryValueExW(key, n.c_str(), nullptr, &v.type, reinterpret_cast<BYTE*>(v.bytes.data()), &got);
    if (rc == ERROR_SUCCESS) {
      v.bytes.resize(got);
      return v;
    }
    // Normally the call reports the size it needs: with 10 offered and 14 needed, the next pass
    // offers 14. If the report is no larger, 10 becomes 22; the added 2 lets even a size of 0
    // grow, so the loop cannot retry with the same buffer.
    size = got > size ? got : size * 2 + 2;
  }
  // This also covers a value deleted between the size call and the read.
  if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
  throw SettingsError("", 0, "cannot read " + Describe(keyName, name) + ": " + Reason(rc));
}

/// The value of name in key; nothing when the key or the value is absent.
std::optional<RawValue> Query(u16v key, u16v name) {
  Key k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, k.out()) != ERROR_SUCCESS) return std::nullopt;
  return QueryOpen(k.get(), key, name);
}

// Returns the status instead of throwing, so that WriteValues can restore the earlier values
// before it reports the failure.
LSTATUS SetRaw(HKEY key, u16v name, const RawValue& v) {
  return RegSetValueExW(key, Wide(name).c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.bytes.data()),
                        static_cast<DWORD>(v.bytes.size()));
}

RawValue RawOf(const SettingsValue& v) {
  RawValue raw;
  if (const u16* text = std::get_if<u16>(&v.value)) {
    raw.type = REG_SZ;
    // The size counts bytes and includes the terminating zero: "AB" is stored as (2 + 1) * 2 = 6
    // bytes.
    raw.bytes.assign(reinterpret_cast<const char*>(text->c_str()), (text->size() + 1) * sizeof(char16_t));
  } else {
    // A negative number keeps its bit pattern: -1 is stored as 0xFFFFFFFF, and ReadInteger's cast
    // turns it back into -1.
    const DWORD d = static_cast<DWORD>(std::get<std::int32_t>(v.value));
    raw.type = REG_DWORD;
    raw.bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
  }
  return raw;
}

}  // namespace

bool RegistrySettingsStore::KeyExists(u16v key) const {
  Key k;
  return RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, k.out()) == ERROR_SUCCESS;
}

void RegistrySettingsStore::CreateKey(u16v key) {
  Key k;
  // The call opens a key that is already there and creates missing parents, so repeating it does
  // no harm.
  const LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE, nullptr, k.out(), nullptr);
  if (rc != ERROR_SUCCESS) throw SettingsError("", 0, "cannot create registry key " + KeyText(key) + ": " + Reason(rc));
}

bool RegistrySettingsStore::ValueExists(u16v key, u16v name) const { return Query(key, name).has_value(); }

std::optional<u16> RegistrySettingsStore::ReadString(u16v key, u16v name) const {
  const std::optional<RawValue> v = Query(key, name);
  if (!v) return std::nullopt;
  if (v->type != REG_SZ && v->type != REG_EXPAND_SZ)
    throw SettingsError("", 0, Describe(key, name) + " is " + TypeName(v->type) + ", not a text");
  // The registry does not check a text's length: 5 bytes would be two characters and a half.
  if (v->bytes.size() % sizeof(char16_t) != 0)
    throw SettingsError("", 0,
                        Describe(key, name) + " is damaged: a text of " + std::to_string(v->bytes.size()) +
                            " bytes, which is no whole number of UTF-16 characters");
  u16 text(v->bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), v->bytes.data(), v->bytes.size());
  // The text ends at its terminating zero; a value stored without one ends with its last character.
  if (const size_t end = text.find(u'\0'); end != u16::npos) text.resize(end);
  return text;
}

std::optional<std::int32_t> RegistrySettingsStore::ReadInteger(u16v key, u16v name) const {
  const std::optional<RawValue> v = Query(key, name);
  if (!v) return std::nullopt;
  if (v->type != REG_DWORD)
    throw SettingsError("", 0, Describe(key, name) + " is " + TypeName(v->type) + ", not a 32-bit integer");
  // The type is only a label on the data, so the size is checked before four bytes are copied out.
  if (v->bytes.size() != sizeof(DWORD))
    throw SettingsError(
        "", 0, Describe(key, name) + " is damaged: a 32-bit integer of " + std::to_string(v->bytes.size()) + " bytes");
  DWORD d = 0;
  std::memcpy(&d, v->bytes.data(), sizeof d);
  return static_cast<std::int32_t>(d);
}

void RegistrySettingsStore::WriteString(u16v key, u16v name, u16v value) {
  // A batch of one, so a missing key and a failed write are reported just as for several values.
  WriteValues(key, {{u16(name), u16(value)}});
}

void RegistrySettingsStore::WriteInteger(u16v key, u16v name, std::int32_t value) {
  WriteValues(key, {{u16(name), value}});
}

void RegistrySettingsStore::WriteValues(u16v key, const std::vector<SettingsValue>& values) {
  Key k;
  // Opens without creating. Read access is needed as well, because the earlier values are fetched
  // through the same handle.
  const LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ | KEY_WRITE, k.out());
  if (rc == ERROR_FILE_NOT_FOUND)
    throw SettingsError("", 0, "cannot write into registry key " + KeyText(key) + ": it does not exist");
  if (rc != ERROR_SUCCESS)
    throw SettingsError("", 0, "cannot write into registry key " + KeyText(key) + ": " + Reason(rc));
  // The registry changes one value at a time: the values held before are kept, and put back when a write fails.
  std::vector<std::optional<RawValue>> before;
  before.reserve(values.size());
  // All earlier values are read before the first write, so an unreadable one throws while the key
  // is still unchanged.
  for (const SettingsValue& v : values) before.push_back(QueryOpen(k.get(), key, v.name));
  for (size_t i = 0; i < values.size(); ++i) {
    const LSTATUS set = SetRaw(k.get(), values[i].name, RawOf(values[i]));
    if (set == ERROR_SUCCESS) continue;
    // Goes back over the values already written: a failure at i = 2 restores 1, then 0. A value
    // that did not exist before is deleted again.
    for (size_t j = i; j-- > 0;) {
      if (before[j])
        SetRaw(k.get(), values[j].name, *before[j]);
      else
        RegDeleteValueW(k.get(), Wide(values[j].name).c_str());
    }
    throw SettingsError("", 0, "cannot write " + Describe(key, values[i].name) + ": " + Reason(set));
  }
}

}  // namespace vxt
