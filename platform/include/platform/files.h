// Files as the operating system gives them: paths from text, reading a regular file
// block by block or whole, writing a file whole or by atomic replacement, and the
// program's, the working and the temporary folders.
#pragma once

#include "common/line_reader.h"
#include "common/text.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vxt {

/// The path of a UTF-16 text.
std::filesystem::path ToPath(u16v text);
/// The UTF-16 text of a path.
u16 FromPath(const std::filesystem::path& path);
/// The UTF-8 text of a path, for messages.
std::string PathText(const std::filesystem::path& path);
/// The path a user gave as an argument: its bytes as they are on Linux, its UTF-8 text on Windows.
std::filesystem::path ArgumentPath(const std::string& argument);

/// Opens a regular file to be read block by block, up to the size it has now: bytes written to it while it is
/// read are left out, and its GrewPast says so. Throws FileError (a folder, a pipe or a device is refused: a pipe
/// cannot be read twice, and a device may never end).
std::unique_ptr<ByteSource> OpenFileBytes(const std::filesystem::path& path);
/// The bytes of a whole regular file; throws FileError.
std::string ReadFileBytes(const std::filesystem::path& path);

/// Creates or replaces the file with bytes in one write; throws FileError.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
/// Writes bytes into a temporary file beside path and renames it over path, so that a failure leaves whatever
/// was at path untouched. On Linux a replaced file keeps its permissions, a new one gets newFileMode less the
/// umask; on Windows the file takes the permissions its folder gives, and a read-only file is not replaced.
/// A symbolic link at path stays, and the file it names is replaced, unless another user may have planted it: a
/// link of another user in a folder that others than its owner may write into (group- or world-writable, with
/// the sticky bit or without) throws ForeignLinkError and nothing is written. Every link on the way is judged so
/// in its own folder, those of path's folders and each one of a chain of links. The temporary file is removed when the write fails or the program is interrupted, and
/// those of earlier writes whose program was killed are removed. Throws FileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode = 0666);
/// WriteFileAtomically with the bytes that source hands out, block by block up to its end, so that a large file
/// need not be held whole.
void WriteFileAtomically(const std::filesystem::path& path, ByteSource& source, unsigned newFileMode = 0666);
/// Tests that files can be made in folder: writes bytes into a new file of a fresh name (stem + a unique part +
/// ".txt") and removes it again; nothing that was there before is followed, replaced or removed. True when the
/// file could be created, written and closed.
bool ProbeWithTestFile(const std::filesystem::path& folder, u16v stem, std::string_view bytes);

/// True when a file (or folder) exists at path.
bool FileExists(const std::filesystem::path& path);
/// True when path is a folder.
bool IsFolder(const std::filesystem::path& path);
/// True when something other than a folder (a file) is at path taken without the separators at its end, so
/// that "ds.txt/", given for a folder, names the file ds.txt.
bool IsNoFolder(const std::filesystem::path& path);

/// The folder of the running program; empty when the system does not tell.
std::filesystem::path ProgramFolder();
/// The process's current folder, ending with a separator.
u16 WorkingFolder();
/// The folder for temporary files, ending with a separator; empty when the system names none.
u16 TemporaryFolder();

}  // namespace vxt
