// Small text routines shared by the readers and the front ends: folder names, the blank reducer and
// file-name masks.
#pragma once

#include "common/text.h"

namespace vxt {

/// The folder separator of the system the program runs on.
#ifdef _WIN32
inline constexpr char16_t kFolderSeparator = u'\\';
#else
inline constexpr char16_t kFolderSeparator = u'/';
#endif

/// The folder name trimmed and ending in exactly one separator; a blank name gives the separator alone.
u16 FolderWithSeparator(u16v folder);

/// The line with tabs turned into spaces and runs of spaces shrunk to one; a blank line gives the empty text.
u16 SingleSpaced(u16v line);

/// True when name matches the mask of "*" and "?" wildcards, the letters a to z matched without regard to case.
bool MatchesMask(u16v name, u16v mask);

}  // namespace vxt
