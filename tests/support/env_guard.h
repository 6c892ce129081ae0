// Sets environment variables for a test (or a test program's run) and puts the old values back afterwards.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vxt::test {

/// Environment variables set for the guard's life.
class EnvGuard {
 public:
  /// A guard that has set nothing yet.
  EnvGuard() = default;
  /// Sets name to value (nothing: removes it) until the guard ends.
  EnvGuard(const std::string& name, std::optional<std::string> value) { Set(name, std::move(value)); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard() {
    for (const auto& [name, old] : saved_) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  /// Sets name to value (nothing: removes it) until the guard ends.
  void Set(const std::string& name, std::optional<std::string> value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace vxt::test
