// The settings store in the Windows registry, below HKEY_CURRENT_USER.
#pragma once

#include "platform/settings_store.h"

namespace vxt {

/// The current user's registry as a settings store: string values as REG_SZ (REG_EXPAND_SZ read unexpanded),
/// 32-bit integers as REG_DWORD.
class RegistrySettingsStore : public SettingsStore {
 public:
  bool KeyExists(u16v key) const override;
  void CreateKey(u16v key) override;
  bool ValueExists(u16v key, u16v name) const override;
  std::optional<u16> ReadString(u16v key, u16v name) const override;
  std::optional<std::int32_t> ReadInteger(u16v key, u16v name) const override;
  void WriteString(u16v key, u16v name, u16v value) override;
  void WriteInteger(u16v key, u16v name, std::int32_t value) override;
  void WriteValues(u16v key, const std::vector<SettingsValue>& values) override;
};

}  // namespace vxt
