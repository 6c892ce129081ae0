// The text of a PDF, read directly: every page's text in the order in which the page
// draws it, pages joined in order (the text that `pdftotext -raw -nopgbrk` writes). The
// PDF is read by the PDF reader program in a process of its own, under limits of memory
// and processor time, so that a PDF that crashes the PDF library or takes all memory or
// time ends only that process, with a one-line error. The reader program is looked for
// at the first PDF in the folders the reader was given. Without it (a build without the
// PDF library, or an install whose reader is missing or cannot read) a PDF is answered
// with an error that says what to do instead.
#pragma once

#include "common/expected.h"
#include "common/text.h"
#include "core/read_progress.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vxt {

/// Why the text of a PDF could not be had.
enum class PdfFault {
  Damaged,            ///< not a readable PDF, or cut short
  PasswordProtected,  ///< opens only with a password
  NoText,             ///< no page holds any text (a scan, or pages that the PDF library could not read)
  NotSupported,       ///< this build reads no PDFs, or its reader could not be started or has no module
  Cancelled,          ///< the reading was cancelled
  TooLarge,           ///< the file is larger than the reader's memory limit
  ReaderStopped,      ///< the reader crashed, hit a limit or stopped answering
};

/// A PDF whose text could not be had: the fault and one line naming the file.
struct PdfError {
  PdfFault fault;
  std::string message;
};

/// The memory that the reader of one PDF may take by default: far above what any real datasheet needs (tens of
/// megabytes), far below what a hostile file would take.
inline constexpr std::uint64_t kDefaultPdfMemoryLimit = std::uint64_t{1} << 30;
/// The processor time that the reader of one PDF may take by default, in seconds: a real datasheet of thousands
/// of pages takes seconds.
inline constexpr unsigned kDefaultPdfCpuSeconds = 120;

/// False in a build with the address sanitizer: its shadow memory takes more address space than a memory limit of
/// the reader leaves, so that the reader runs without one there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPdfReaderMemoryLimited = false;
#elif defined(__has_feature)
inline constexpr bool kPdfReaderMemoryLimited = !__has_feature(address_sanitizer);
#else
inline constexpr bool kPdfReaderMemoryLimited = true;
#endif

/// How a PDF is read: by how many threads, under which limits.
struct PdfReadOptions {
  unsigned threads = 0;  ///< 0: one per processor this process may run on, up to 4
  std::uint64_t memoryLimit = kDefaultPdfMemoryLimit;  ///< bytes; also the largest file that is read
  /// Processor time; a reader silent for twice as long and a minute more is stopped.
  unsigned cpuSeconds = kDefaultPdfCpuSeconds;
};

/// The text of a PDF, and the errors the PDF library reported while it read it.
struct PdfText {
  u16 text;
  unsigned long long errors = 0;
  std::string firstError;  ///< the PDF library's words for the first error, UTF-8; empty without errors
};

/// The PDF reader program, looked for at its first use.
class PdfTextReader {
 public:
  /// A reader whose program is the first one in folders, in order, that answers with this version's records.
  explicit PdfTextReader(std::vector<std::filesystem::path> folders);
  ~PdfTextReader();
  PdfTextReader(const PdfTextReader&) = delete;
  PdfTextReader& operator=(const PdfTextReader&) = delete;

  /// The program's reader: it lies beside the program or in its install's library folders (ProgramModuleFolders).
  /// One for the process.
  static std::shared_ptr<const PdfTextReader> OfProgram();

  /// True when the reader program is at hand and has its module (it is looked for at the first call).
  bool Supported() const;

  /// The text of every page of the PDF in file, UTF-16; messages name it by name, its role in the run
  /// ("datasheet", "document 2"). A cancel asked for before the reading ends, even after its last page, ends it
  /// with PdfFault::Cancelled and the reader with it. An exception of the progress's calls stops the reading and
  /// is thrown again once the reader has ended.
  Expected<PdfText, PdfError> ReadText(const std::filesystem::path& file, const ReadProgress& progress = {},
                                       const PdfReadOptions& options = {},
                                       const std::string& name = "datasheet") const;

 private:
  struct Found;
  const Found& Program() const;

  std::vector<std::filesystem::path> folders_;
  mutable std::once_flag lookedFor_;
  mutable std::unique_ptr<Found> found_;
};

}  // namespace vxt
