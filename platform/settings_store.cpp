/*
 * Puts a settings error's place and reason into one message.
 */
#include "platform/settings_store.h"

namespace vxt {

namespace {

std::string Compose(const std::string& file, int line, const std::string& reason) {
  if (file.empty()) return reason;
  if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
  return file + ": " + reason;
}

}  // namespace

// The base is initialised first, so Compose reads file and reason before the members move them
// away.
SettingsError::SettingsError(std::string file, int line, std::string reason)
    : std::runtime_error(Compose(file, line, reason)), file_(std::move(file)), line_(line), reason_(std::move(reason)) {}

}  // namespace vxt
