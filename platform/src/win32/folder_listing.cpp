#include "platform/folder_listing.h"

#include "common/text_helpers.h"
#include "platform/files.h"

#include <windows.h>

namespace vxt {

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, u16v mask) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(L".") : folder;
  WIN32_FIND_DATAW found{};
  // Every entry is listed and matched here: the system's own mask would also match short 8.3 names.
  const HANDLE h = FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = found.cFileName;
    if (MatchesMask(u16(name.begin(), name.end()), mask)) files.push_back(folder / name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return files;
}

}  // namespace vxt
