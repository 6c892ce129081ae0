// Listing the files of one folder that match a file-name mask.
#pragma once

#include "common/text.h"

#include <filesystem>
#include <vector>

namespace vxt {

/// The files (not the folders) of folder whose names match mask ("*" and "?", letter case ignored), in the
/// order the file system gives them; none when the folder cannot be read.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, u16v mask);

}  // namespace vxt
