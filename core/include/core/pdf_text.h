// The text of a PDF, read directly: every page's text in the order in which the page
// draws it, the form feed that ends each page dropped, the pages joined in order (the
// text that `pdftotext -raw -nopgbrk` writes). Pages are read in parallel, one document
// per thread, by the PDF reader module, which is looked for at the first PDF in the
// folders the reader was given and kept for the rest of the process. Without the module
// (a build without the PDF library, or an install whose module is missing or cannot be
// loaded) a PDF is answered with an error that says what to do instead.
#pragma once

#include "common/expected.h"
#include "common/text.h"
#include "core/read_progress.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vxt {

/// Why the text of a PDF could not be had.
enum class PdfFault {
  Damaged,            ///< not a readable PDF, or cut short
  PasswordProtected,  ///< opens only with a password
  NoText,             ///< no page holds any text (a scan)
  NotSupported,       ///< this build reads no PDFs, or its reader module could not be loaded
  Cancelled,          ///< the reading was cancelled
};

/// A PDF whose text could not be had: the fault and one line naming the file.
struct PdfError {
  PdfFault fault;
  std::string message;
};

/// The PDF reader module, looked for at its first use.
class PdfTextReader {
 public:
  /// A reader whose module is the first one in folders, in order, that loads and has this version's interface.
  explicit PdfTextReader(std::vector<std::filesystem::path> folders);
  ~PdfTextReader();
  PdfTextReader(const PdfTextReader&) = delete;
  PdfTextReader& operator=(const PdfTextReader&) = delete;

  /// The program's reader: its module lies beside the program or in its install's library folders
  /// (ProgramModuleFolders). One for the process.
  static std::shared_ptr<const PdfTextReader> OfProgram();

  /// True when the module is at hand (it is looked for at the first call).
  bool Supported() const;

  /// The text of every page of the PDF whose bytes are given (file names it in messages), UTF-16, read by up to
  /// threads threads (0: one per processor that this process may run on, up to 4). A cancel asked for before the
  /// reading ends, even after its last page, ends it with PdfFault::Cancelled. An exception of the progress's
  /// calls stops the reading and is thrown again once it has ended.
  Expected<u16, PdfError> ReadText(const std::filesystem::path& file, std::string_view bytes,
                                   const ReadProgress& progress = {}, unsigned threads = 0) const;

 private:
  struct Module;
  const Module& Loaded() const;

  std::vector<std::filesystem::path> folders_;
  mutable std::once_flag lookedFor_;
  mutable const Module* module_ = nullptr;  // kept for the rest of the process once loaded
};

}  // namespace vxt
