// Where the program's own modules are: beside the program, or in the library folders of
// the install it belongs to, looked in by full path only, in a fixed order.
#pragma once

#include "platform/loaded_module.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxt {

/// The folders that may hold a module of the program, in the order they are looked in: the program's own, then
/// the library folders of the install it belongs to (<prefix>/lib/vxt-bnf, then <prefix>/lib/<multiarch>/vxt-bnf
/// for a program in <prefix>/bin). Empty when the program's own folder cannot be told.
std::vector<std::filesystem::path> ProgramModuleFolders();

/// A module looked for in several folders: the one taken, or why each folder gave none.
struct FoundModule {
  std::unique_ptr<LoadedModule> module;  ///< null when no folder gave one
  std::string whyNone;                   ///< "<folder>: <reason>" for each folder looked in, joined with "; "
};

/// Why a loaded module cannot be used (empty text: it can).
using ModuleCheck = std::function<std::string(const LoadedModule& module)>;

/// Looks for the module file (a bare file name) in folders, in order: the first that loads and that check
/// takes. A folder without the file gives "not there"; an empty list gives "the program's own folder is unknown".
FoundModule FindModule(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& file,
                       const ModuleCheck& check);

}  // namespace vxt
