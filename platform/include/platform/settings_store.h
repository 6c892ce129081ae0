// The settings store: keys below the current user's root, each holding named
// string and 32-bit integer values, as the tool and the IDE keep them.
// Key paths are relative to HKEY_CURRENT_USER and use "\" between their parts,
// for example "Software\Brimwick\VXT BNF Tool"; key and value names ignore letter case.
#pragma once

#include "common/errors.h"
#include "common/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vxt {

/// A settings store that cannot be read, parsed, written, or that holds a value of another type than asked for.
/// The message is "file:line: reason", "file: reason" without a line, or the reason alone without a file.
class SettingsError : public LocatedError {
 public:
  using LocatedError::LocatedError;
};

/// One value of a write of several values: its name and a text or a 32-bit integer.
struct SettingsValue {
  u16 name;
  std::variant<u16, std::int32_t> value;
};

/// Keys with string and 32-bit integer values, in place of the registry's current-user hive.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  /// True when the key exists (what opening a key without creating it tests).
  virtual bool KeyExists(u16v key) const = 0;
  /// Creates the key, and any missing parent, when it does not exist; throws SettingsError when it cannot be stored.
  virtual void CreateKey(u16v key) = 0;
  /// True when the key exists and holds a value of that name, whatever its type.
  virtual bool ValueExists(u16v key, u16v name) const = 0;
  /// The text of a string value (stored as string or expandable string, read unexpanded);
  /// nothing when the key or the value is absent; throws SettingsError for a value of another type.
  virtual std::optional<u16> ReadString(u16v key, u16v name) const = 0;
  /// A 32-bit integer value; nothing when the key or the value is absent; throws SettingsError for another type.
  virtual std::optional<std::int32_t> ReadInteger(u16v key, u16v name) const = 0;
  /// Writes a string value into an existing key; throws SettingsError when the key is missing or cannot be stored.
  virtual void WriteString(u16v key, u16v name, u16v value) = 0;
  /// Writes a 32-bit integer value into an existing key; throws SettingsError as WriteString does.
  virtual void WriteInteger(u16v key, u16v name, std::int32_t value) = 0;
  /// Writes several values into an existing key in one change: all of them, or none when it throws SettingsError.
  virtual void WriteValues(u16v key, const std::vector<SettingsValue>& values) = 0;
};

}  // namespace vxt
