/*
 * Lists a folder's entries that match a mask, unsorted; a folder that cannot be opened gives an
 * empty list.
 */
#include "platform/folder_listing.h"

#include "common/text_helpers.h"
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

namespace vxt {

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, u16v mask) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return files;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !MatchesMask(FromUtf8(name), mask)) continue;
    // Joined to folder, not dir, so an empty folder gives bare names without "./".
    const std::filesystem::path path = folder / name;
    struct stat st {};
    // stat follows links: one to a folder, or to nothing, is left out.
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    files.push_back(path);
  }
  ::closedir(d);
  return files;
}

}  // namespace vxt
