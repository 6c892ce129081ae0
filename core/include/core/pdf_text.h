// The text of a PDF datasheet, read directly: every page's text in the order in which
// the page draws it, the form feed that ends each page dropped, the pages joined in
// order (the text that `pdftotext -raw -nopgbrk` writes). Pages are read in parallel,
// one document per thread, by the PDF reader module, which is loaded at the first PDF.
// Without the module (a build without the PDF library, or an install whose module is
// missing or cannot be loaded) PDFs are recognised all the same and answered with an error.
#pragma once

#include "common/expected.h"
#include "common/text.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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

/// How a long reading reports its progress and learns that it should stop. Both are called from the reading
/// threads, one call at a time; either may be empty.
struct ReadProgress {
  std::function<void(int pagesDone, int pages)> pageRead;  ///< after each page
  std::function<bool()> cancelled;  ///< asked before each page and once after the last: true stops the reading
};

/// True when the bytes begin as a PDF does ("%PDF-").
bool LooksLikePdf(std::string_view firstBytes);

/// True when the file begins as a PDF does; throws FileError when it cannot be read.
bool IsPdfFile(const std::filesystem::path& file);

/// True when the PDF reader module is at hand (it is loaded at the first call).
bool PdfSupported();

/// The text of every page of the PDF, UTF-16, read by up to threads threads (0: one per processor that this
/// process may run on, up to 4). A cancel asked for before the reading ends, even after its last page, ends it
/// with PdfFault::Cancelled.
Expected<u16, PdfError> ReadPdfText(const std::filesystem::path& file, const ReadProgress& progress = {},
                                    unsigned threads = 0);

}  // namespace vxt
