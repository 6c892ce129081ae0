// Code loaded while the program runs: a shared library taken from a full path only, never searched for along
// the system's library path or in the current folder.
#pragma once

#include "common/expected.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vxt {

/// A loaded module; it stays loaded while the object lives.
class LoadedModule {
 public:
  virtual ~LoadedModule() = default;
  /// The address of what the module exports under name, or null when it exports no such thing.
  virtual void* Export(const char* name) const = 0;
};

/// The module in file, an absolute path; or why it cannot be loaded (the path is not absolute, the file is missing
/// or no module, a library it needs is missing), in the system's words, without the file's own name.
Expected<std::unique_ptr<LoadedModule>, std::string> LoadModule(const std::filesystem::path& file);

}  // namespace vxt
