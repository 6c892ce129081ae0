// Opening a document with the program associated with its type (the desktop's default action).
#pragma once

#include "common/text.h"

namespace vxt {

/// What ShellOpen did.
enum class ShellOpenResult {
  Opened,          ///< the opener was started (and did not report a failure at once)
  FileNotFound,    ///< the file does not exist
  PathNotFound,    ///< the folder of the file does not exist
  AccessDenied,    ///< the opener could not be started for lack of rights
  OutOfMemory,     ///< the system could not start a process
  NoAssociation,   ///< no opener, or it found no program or the program failed
  BadArguments,    ///< an empty file name
};

/// Opens the file with its associated program, in the file's folder: on Linux "xdg-open" with the file's
/// absolute path as its one argument (an argument vector, never a shell). Waits briefly for the opener to report
/// a failure, never for the program it starts.
ShellOpenResult ShellOpen(u16v file);

}  // namespace vxt
