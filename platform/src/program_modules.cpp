#include "platform/program_modules.h"

#include "platform/files.h"

#include <string_view>

namespace vxt {

namespace fs = std::filesystem;

std::vector<fs::path> ProgramModuleFolders() {
  const fs::path program = ProgramFolder();
  if (program.empty()) return {};
  const fs::path lib = program.parent_path() / "lib";
  std::vector<fs::path> folders{program, lib / "vxt-bnf"};
  if (const std::string_view multiarch = VXT_LIBRARY_ARCHITECTURE; !multiarch.empty())
    folders.push_back(lib / multiarch / "vxt-bnf");
  return folders;
}

FoundModule FindModule(const std::vector<fs::path>& folders, const fs::path& file, const ModuleCheck& check) {
  if (folders.empty()) return {nullptr, "the program's own folder is unknown"};
  std::string whyNone;
  const auto note = [&whyNone](const fs::path& folder, const std::string& why) {
    whyNone += (whyNone.empty() ? "" : "; ") + PathText(folder) + ": " + why;
  };
  for (const fs::path& folder : folders) {
    const fs::path path = folder / file;
    if (!FileExists(path)) {
      note(folder, "not there");
      continue;
    }
    Expected<std::unique_ptr<LoadedModule>, std::string> loaded = LoadModule(path);
    if (!loaded) {
      note(folder, loaded.error());
      continue;
    }
    if (const std::string refused = check ? check(*loaded.value()) : std::string(); !refused.empty()) {
      note(folder, refused);
      continue;
    }
    return {std::move(loaded.value()), {}};
  }
  return {nullptr, whyNone};
}

}  // namespace vxt
