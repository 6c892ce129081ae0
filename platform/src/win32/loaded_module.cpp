#include "platform/loaded_module.h"

#include "system_reason.h"

#include <windows.h>

namespace vxt {

namespace {

class DllModule : public LoadedModule {
 public:
  explicit DllModule(HMODULE handle) : handle_(handle) {}
  ~DllModule() override { FreeLibrary(handle_); }
  DllModule(const DllModule&) = delete;
  DllModule& operator=(const DllModule&) = delete;

  void* Export(const char* name) const override {
    return reinterpret_cast<void*>(GetProcAddress(handle_, name));
  }

 private:
  HMODULE handle_;
};

}  // namespace

Expected<std::unique_ptr<LoadedModule>, std::string> LoadModule(const std::filesystem::path& file) {
  if (!file.is_absolute()) return std::string("the path is not absolute");
  // The libraries the module needs are looked for in its own folder first, not in the current one.
  const HMODULE handle = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!handle) return win32::SystemReason(GetLastError());
  return std::unique_ptr<LoadedModule>(std::make_unique<DllModule>(handle));
}

}  // namespace vxt
