// Code loaded while the program runs: a shared library taken from a full path only, never searched for along
// the system's library path or in the current folder.
#pragma once

#include <filesystem>
#include <memory>

namespace vxt {

/// A loaded module; it stays loaded while the object lives.
class LoadedModule {
 public:
  virtual ~LoadedModule() = default;
  /// The address of what the module exports under name, or null when it exports no such thing.
  virtual void* Export(const char* name) const = 0;
};

/// The module in file, an absolute path; null when the path is not absolute, or the file is missing or cannot be
/// loaded (also when a library it needs is missing).
std::unique_ptr<LoadedModule> LoadModule(const std::filesystem::path& file);

}  // namespace vxt
