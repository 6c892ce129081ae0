// Opening a document with the program associated with its type (the desktop's default action).
#pragma once

#include "common/text.h"

namespace vxt {

/// Result codes of ShellOpen, as the Windows shell gives them: above 32 is success.
enum ShellOpenResult : int {
  kOpenOk = 42,               ///< the opener was started (and did not report a failure at once)
  kOpenFileNotFound = 2,      ///< the file does not exist
  kOpenPathNotFound = 3,      ///< the folder of the file does not exist
  kOpenAccessDenied = 5,      ///< the opener could not be started for lack of rights
  kOpenOutOfMemory = 8,       ///< the system could not start a process
  kOpenNoAssociation = 31,    ///< no opener, or it found no program or the program failed
  kOpenBadArguments = 87      ///< an empty file name
};

/// Opens the file with its associated program, in the file's folder: on Linux "xdg-open" with the file's
/// absolute path as its one argument (an argument vector, never a shell). Waits briefly for the opener to report
/// a failure, never for the program it starts. Returns a ShellOpenResult code (above 32: success).
int ShellOpen(u16v file);

}  // namespace vxt
