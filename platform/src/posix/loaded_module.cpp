#include "platform/loaded_module.h"

#include <dlfcn.h>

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

}  // namespace

std::unique_ptr<LoadedModule> LoadModule(const std::filesystem::path& file) {
  // A name with a slash is taken as it is: dlopen searches only for a bare name.
  if (!file.is_absolute()) return nullptr;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::make_unique<DlModule>(handle);
}

}  // namespace vxt
