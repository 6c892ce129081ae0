// Small shared text and file routines: folder names, the field tokenizer,
// reverse search, line cleaners, the temporary folder and folder listings.
#pragma once

#include "common/string_list.h"
#include "common/text.h"

namespace vxt {

/// The platform's folder separator.
inline constexpr char16_t kSep = u'/';

/// File attribute bits of a folder listing search.
enum FileAttr : int { faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeID = 8, faDirectory = 16, faArchive = 32 };

/// The folder name trimmed and ending in exactly one separator; a blank name gives the separator alone.
u16 SlashDir(u16v sDir);

/// The next field of s from the 1-based cursor up to sep; moves the cursor past sep, or to -1 when s is used up.
u16 GetNextSubString(u16v s, int& from, u16v sep);

/// 1-based position where the last occurrence of substring in mainstring begins, 0 when there is none.
int RFind(u16v substring, u16v mainstring);

/// The line with tabs turned into spaces and runs of spaces shrunk to one; a blank line gives the empty text.
u16 UnSpaceTabLine(u16v sIn);

/// The line with apostrophes turned into spaces; a blank line gives the empty text.
u16 UnQuoteLine(u16v sIn);

/// The folder for temporary files, ending with a separator; empty when the platform names none.
u16 GetTempDir();

/// Folder part of a path: everything up to and including its last separator, empty without one.
u16 FolderPart(u16v path);

/// True when name matches the mask of "*" and "?" wildcards, letter case ignored.
bool MatchesMask(u16v name, u16v mask);

/// Appends "folder + name TAB date time TAB size" for every file matching sPath (folder + mask);
/// returns the number of entries in theSL afterwards.
int GetAllFilesPlus(u16v sPath, int iAttr, bool bRecurs, StringList& theSL);

}  // namespace vxt
