// Opening a document with the program associated with its type (the desktop's default action).
#pragma once

#include "common/text.h"

namespace vxt {

/// Result codes of ExecuteFile, after the shell convention: above 32 is success.
enum ExecuteResult : int {
  kExecOk = 42,               ///< the opener was started (and did not report a failure at once)
  kExecFileNotFound = 2,      ///< FileName does not exist
  kExecPathNotFound = 3,      ///< the folder of FileName does not exist
  kExecAccessDenied = 5,      ///< the opener could not be started for lack of rights
  kExecOutOfMemory = 8,       ///< the system could not start a process
  kExecNoAssociation = 31,    ///< no opener (xdg-open missing), or it found no program or the program failed
  kExecBadArguments = 87      ///< Params given (the opener takes the file alone), or an empty FileName
};

/// Opens FileName with its associated program: runs "xdg-open" with the file's absolute path as its one argument
/// (an argument vector, never a shell), in the file's folder. Params must be empty; ShowCmd is accepted for the
/// callers' sake and not used. Waits briefly for the opener to report a failure, never for the program it starts.
/// Returns an ExecuteResult code (above 32: success).
int ExecuteFile(u16v FileName, u16v Params = {}, int ShowCmd = 1);

}  // namespace vxt
