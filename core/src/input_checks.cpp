/*
 * Looks at a path before it is used and turns what stands in the way into the run's error. A file
 * to read passes the name check, the status and the kind checks before it is opened; a folder gets
 * only the first two, and its status goes back to the caller.
 */
#include "input_checks.h"

#include "common/errors.h"
#include "common/quoted_text.h"
#include "entry_point.h"
#include "platform/files.h"

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// True when a path holds a NUL character, where the system would end its name.
bool HoldsNul(const fs::path& path) { return path.native().find(fs::path::value_type{}) != fs::path::string_type::npos; }

}  // namespace

std::string Quoted(const fs::path& p) { return QuotedText(PathText(p)); }

Expected<std::unique_ptr<ByteSource>, GenerationError> OpenReadable(const fs::path& file, const std::string& what) {
  const auto missing = [&file](std::string message) {
    return RunError(GenerationErrorKind::MissingInput, std::move(message), PathText(file));
  };
  if (HoldsNul(file)) return missing(what + " " + Quoted(file) + " cannot be used: its name holds a NUL character");
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  const std::string shown = what + " " + Quoted(file);
  // Tested before ec, which may be set for a missing file too and would then give the less plain
  // message below.
  if (st.type() == fs::file_type::not_found) return missing(shown + " does not exist");
  // Any other fault of the look (a loop of symbolic links, say) is told with the system's reason.
  if (ec) return missing("cannot read " + shown + ": " + ec.message());
  if (fs::is_directory(st)) return missing(shown + " is a folder, not a file");
  if (!fs::is_regular_file(st)) return missing(shown + " is not a regular file");
  try {
    return OpenFileBytes(file);
  } catch (const FileError& e) {
    // The status can be read where the opening still fails, as for a file without read permission;
    // only a FileError becomes a result, other exceptions pass through.
    return missing("cannot read " + shown + ": " + e.reason());
  }
}

Expected<fs::file_status, GenerationError> FolderStatus(const fs::path& folder, GenerationErrorKind kind,
                                                        const std::string& shown) {
  if (HoldsNul(folder)) return RunError(kind, shown + " cannot be used: its name holds a NUL character");
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  // A missing folder is no error here: the caller must test the status for that, and for something
  // other than a folder.
  if (ec && st.type() != fs::file_type::not_found) return RunError(kind, "cannot open " + shown + ": " + ec.message());
  return st;
}

}  // namespace vxt
