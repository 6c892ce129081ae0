#include "platform/loaded_module.h"

#include <dlfcn.h>

#include <string_view>

namespace vxt {

namespace {

class DlModule : public LoadedModule {
 public:
  explicit DlModule(void* handle) : handle_(handle) {}
  ~DlModule() override { dlclose(handle_); }
  DlModule(const DlModule&) = delete;
  DlModule& operator=(const DlModule&) = delete;

  void* Export(const char* name) const override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

/// The loader's latest error; the file's name that it begins with when the file itself is at fault is left out,
/// while that of a library the file needs stays.
std::string LoaderError(const std::filesystem::path& file) {
  const char* error = dlerror();
  std::string_view reason = error ? error : "the loader gives no reason";
  const std::string named = file.native() + ": ";
  if (reason.starts_with(named)) reason.remove_prefix(named.size());
  return std::string(reason);
}

}  // namespace

Expected<std::unique_ptr<LoadedModule>, std::string> LoadModule(const std::filesystem::path& file) {
  // A name with a slash is taken as it is: dlopen searches only for a bare name.
  if (!file.is_absolute()) return std::string("the path is not absolute");
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return LoaderError(file);
  return std::unique_ptr<LoadedModule>(std::make_unique<DlModule>(handle));
}

}  // namespace vxt
