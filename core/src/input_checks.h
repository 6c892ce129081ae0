// The checks of a run's inputs before anything is read: a file that must be read is a
// regular file that opens, a folder is one; each failure is the run's error, naming the
// input as the messages do ("datasheet '<path>' does not exist").
#pragma once

#include "common/expected.h"
#include "common/line_reader.h"
#include "core/generation_error.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vxt {

/// The path in quotes, for messages.
std::string Quoted(const std::filesystem::path& path);

/// A file the run must read, named what in messages ("datasheet"): it exists, is a regular file (no folder, and
/// no pipe or device, whose opening would wait for a writer or whose reading would never end), and can be
/// opened. Answers the file opened, or the error (MissingInput).
Expected<std::unique_ptr<ByteSource>, GenerationError> OpenReadable(const std::filesystem::path& file,
                                                                    const std::string& what);

/// The folder's kind, or the error of kind with the system's reason for a fault of the look other than a
/// missing folder (a loop of symbolic links, say); shown names the folder in messages.
Expected<std::filesystem::file_status, GenerationError> FolderStatus(const std::filesystem::path& folder,
                                                                     GenerationErrorKind kind,
                                                                     const std::string& shown);

}  // namespace vxt
