// The PDF's text comes from the PDF reader program, run once for each PDF in a process of its own under the limits
// asked for, and read back record by record. The program is looked for at the first PDF in the reader's folders and
// asked once whether it has its module; without a reader that can read, a PDF is answered with what to do instead,
// and with where the reader was looked for and why none could be used; a build without PDF support says only what
// to do.
#include "core/pdf_text.h"

#include "common/quoted_text.h"
#include "pdf/reader_records.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "platform/program_modules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// True when this build has a reader to look for; a build without one reads no PDFs at all.
constexpr bool kReaderBuilt = VXT_PDF_TEXT_MODULE_BUILT;

/// The statuses of the reader's module (pdf/pdf_text_module.h), as its Finished record gives them.
enum ModuleStatus : std::uint32_t { kRead = 0, kDamaged = 1, kLocked = 2, kCancelled = 3, kOutOfMemory = 4 };

/// How often a silent reader is looked at: whether it was cancelled, or has been silent too long.
constexpr std::chrono::milliseconds kLookAgain{50};

/// The limits of the reader when it is only asked whether it has its module.
constexpr ChildLimits kCheckLimits{kPdfReaderMemoryLimited ? std::uint64_t{256} << 20 : 0, 10};

/// A number of bytes for messages: "1 GiB", "640 MiB", "4.2 GiB".
std::string SizeText(std::uint64_t bytes) {
  const auto in = [bytes](std::uint64_t unit, const char* name) {
    char text[32];
    if (bytes % unit == 0) std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(bytes / unit), name);
    else std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / static_cast<double>(unit), name);
    return std::string(text);
  };
  if (bytes >= (std::uint64_t{1} << 30)) return in(std::uint64_t{1} << 30, "GiB");
  if (bytes >= (std::uint64_t{1} << 20)) return in(std::uint64_t{1} << 20, "MiB");
  return std::to_string(bytes) + " bytes";
}

/// "3 errors, the first: <words>", "1 error: <words>": the errors the PDF library reported, its words on one line
/// of a message.
std::string ErrorsReported(unsigned long long count, const std::string& first) {
  std::string words = ShortenedText(first);
  for (char& c : words)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
  const std::string counted = std::to_string(count) + (count == 1 ? " error" : " errors");
  if (words.empty()) return counted;
  return counted + (count == 1 ? ": " : ", the first: ") + words;
}

/// The threads that read a PDF when the caller names no number: one per processor this process may run on, up to
/// four; more pages at once gain little against the cost of a document of their own for each.
unsigned DefaultPdfThreads() { return std::min(UsableProcessors(), 4u); }

/// A PDF file ends with "%%EOF", give or take a little trailing junk; one cut short has lost it.
bool EndsWithEofMarker(const fs::path& file) {
  constexpr size_t kTail = 1024;
  std::string tail;
  std::unique_ptr<ByteSource> bytes = OpenFileBytes(file);
  for (std::string_view block = bytes->NextBlock(); !block.empty(); block = bytes->NextBlock()) {
    tail.append(block.substr(block.size() > kTail ? block.size() - kTail : 0));
    if (tail.size() > kTail) tail.erase(0, tail.size() - kTail);
  }
  return tail.find("%%EOF") != std::string::npos;
}

/// The records of a reader until its output ends, each handed to take; false when the output was no records.
template <class Take, class Look>
bool ReadRecords(ChildProcess& child, Take&& take, Look&& look) {
  reader::RecordReader records;
  std::string bytes;
  for (;;) {
    bytes.clear();
    const ChildOutput got = child.Read(bytes, kLookAgain);
    if (got == ChildOutput::Ended) return !records.Partial() && !records.Broken();
    if (got == ChildOutput::Data) {
      records.Add(bytes);
      while (std::optional<reader::Record> record = records.Next())
        if (!take(*record)) return true;
      if (records.Broken()) return false;
    }
    if (!look()) return true;
  }
}

/// The arguments of the reader for a PDF file.
std::vector<NativeArgument> ReadingArguments(const fs::path& file, unsigned threads) {
  const auto argument = [](const std::string& text) { return ArgumentPath(text).native(); };
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  return {argument("--threads"), argument(std::to_string(threads)), argument("--"),
          (error ? file : absolute).native()};
}

}  // namespace

/// The reader program taken, or why each folder looked in gave none.
struct PdfTextReader::Found {
  fs::path program;  ///< empty when none was taken
  std::string whyNone;
};

PdfTextReader::PdfTextReader(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

PdfTextReader::~PdfTextReader() = default;

std::shared_ptr<const PdfTextReader> PdfTextReader::OfProgram() {
  static const auto* const reader = new std::shared_ptr<const PdfTextReader>(
      std::make_shared<const PdfTextReader>(ProgramModuleFolders()));
  return *reader;
}

const PdfTextReader::Found& PdfTextReader::Program() const {
  std::call_once(lookedFor_, [this] {
    auto found = std::make_unique<Found>();
    if (!kReaderBuilt) {
      found_ = std::move(found);
      return;
    }
    if (folders_.empty()) found->whyNone = "the program's own folder is unknown";
    const auto note = [&found](const fs::path& folder, const std::string& why) {
      found->whyNone += (found->whyNone.empty() ? "" : "; ") + PathText(folder) + ": " + why;
    };
    for (const fs::path& folder : folders_) {
      const fs::path program = folder / VXT_PDF_READER_FILE;
      if (!FileExists(program)) {
        note(folder, "not there");
        continue;
      }
      Expected<std::unique_ptr<ChildProcess>, std::string> child =
          StartChildProcess(program, {ArgumentPath("--check").native()}, kCheckLimits);
      if (!child) {
        // The system's words without the program's name, which the note gives already.
        const std::string named = "cannot start " + PathText(program) + ": ";
        const std::string& error = child.error();
        note(folder, "it could not be started: " + (error.starts_with(named) ? error.substr(named.size()) : error));
        continue;
      }
      std::optional<reader::Hello> hello;
      std::optional<std::string> noModule;
      bool ready = false;
      const bool records = ReadRecords(
          *child.value(),
          [&](reader::Record& record) {
            if (const auto* h = std::get_if<reader::Hello>(&record)) hello = *h;
            else if (const auto* m = std::get_if<reader::NoModule>(&record)) noModule = m->why;
            else if (std::holds_alternative<reader::Ready>(record)) ready = true;
            return true;
          },
          [] { return true; });
      const ChildEnd end = child.value()->Wait();
      if (!records || !hello) {
        note(folder, "it gave no answer of a PDF reader (" + end.what + ")");
      } else if (hello->version != reader::kRecordsVersion) {
        note(folder, "it answers with records of version " + std::to_string(hello->version) + ", not " +
                         std::to_string(reader::kRecordsVersion));
      } else if (noModule) {
        note(folder, "its module " VXT_PDF_TEXT_MODULE_FILE " could not be loaded: " + *noModule);
      } else if (!ready) {
        note(folder, "it gave no answer of a PDF reader (" + end.what + ")");
      } else {
        found->program = program;
        found->whyNone.clear();
        break;
      }
    }
    found_ = std::move(found);
  });
  return *found_;
}

bool PdfTextReader::Supported() const { return !Program().program.empty(); }

namespace {

/// One reading of a PDF by the reader: what it has told so far.
struct Reading {
  std::optional<reader::Hello> hello;
  std::optional<std::uint32_t> pages;
  // Sized by the pages as they come, not by the count the PDF claims.
  std::vector<std::string> texts;
  std::vector<bool> read;
  std::set<std::uint32_t> begun;  ///< pages started and not yet read
  std::uint32_t done = 0;
  std::optional<reader::Finished> finished;
  std::optional<std::string> noModule;
  bool unexpected = false;  ///< a record that does not fit what came before

  /// Takes a record; false when nothing more is to be read.
  bool Take(reader::Record& record) {
    if (const auto* h = std::get_if<reader::Hello>(&record)) {
      hello = *h;
      return h->version == reader::kRecordsVersion;
    }
    if (!hello) return Unexpected();
    if (const auto* m = std::get_if<reader::NoModule>(&record)) {
      noModule = m->why;
      return false;
    }
    if (const auto* o = std::get_if<reader::Opened>(&record)) {
      if (pages) return Unexpected();
      pages = o->pages;
      return true;
    }
    if (const auto* s = std::get_if<reader::PageStarted>(&record)) {
      if (!pages || s->page >= *pages) return Unexpected();
      begun.insert(s->page);
      return true;
    }
    if (auto* t = std::get_if<reader::PageText>(&record)) {
      if (!pages || t->page >= *pages) return Unexpected();
      if (t->page >= texts.size()) {
        texts.resize(size_t{t->page} + 1);
        read.resize(size_t{t->page} + 1);
      }
      if (read[t->page]) return Unexpected();
      texts[t->page] = std::move(t->text);
      read[t->page] = true;
      begun.erase(t->page);
      ++done;
      return true;
    }
    if (const auto* f = std::get_if<reader::Finished>(&record)) {
      finished = *f;
      return false;
    }
    return Unexpected();
  }

  bool Unexpected() {
    unexpected = true;
    return false;
  }

  /// Where the reading was when it stopped: "at page 12" (counted from 1), the first page begun and not read.
  std::string Where() const {
    if (!pages) return "before the PDF was open";
    if (!begun.empty()) return "at page " + std::to_string(*begun.begin() + 1);
    if (done == *pages) return "after its last page";
    if (texts.empty()) return "before its first page";
    return "after page " + std::to_string(texts.size());
  }

  /// Every page's text joined, UTF-8.
  std::string Joined() {
    size_t length = 0;
    for (const std::string& t : texts) length += t.size();
    std::string all;
    all.reserve(length);
    for (std::string& t : texts) {
      all += t;
      std::string().swap(t);
    }
    return all;
  }
};

}  // namespace

Expected<PdfText, PdfError> PdfTextReader::ReadText(const fs::path& file, const ReadProgress& progress,
                                                    const PdfReadOptions& options, const std::string& name) const {
  const std::string shown = QuotedText(PathText(file));
  const Found& found = Program();
  const std::string convert = ": convert the PDF with pdftotext -raw first";
  if (!kReaderBuilt)
    return PdfError{PdfFault::NotSupported, name + " " + shown + " is a PDF, and this build reads converted text only" + convert};
  if (found.program.empty())
    return PdfError{PdfFault::NotSupported, name + " " + shown + " is a PDF, and the PDF reader " VXT_PDF_READER_FILE
                                            " could not be used (" + found.whyNone + ")" + convert};

  const PdfError damaged{PdfFault::Damaged, "cannot read PDF " + shown + ": damaged or incomplete"};
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(file, sizeError);
  if (!sizeError && options.memoryLimit > 0 && size > options.memoryLimit)
    return PdfError{PdfFault::TooLarge, "cannot read PDF " + shown + ": it is " + SizeText(size) +
                                            ", larger than the PDF reader's limit of " + SizeText(options.memoryLimit)};
  if (!EndsWithEofMarker(file)) return damaged;

  const ChildLimits limits{kPdfReaderMemoryLimited ? options.memoryLimit : 0, options.cpuSeconds};
  Expected<std::unique_ptr<ChildProcess>, std::string> started = StartChildProcess(
      found.program, ReadingArguments(file, options.threads > 0 ? options.threads : DefaultPdfThreads()), limits);
  if (!started)
    return PdfError{PdfFault::ReaderStopped, "cannot read PDF " + shown + ": the PDF reader could not be started: " +
                                                 started.error()};
  ChildProcess& child = *started.value();

  Reading reading;
  std::exception_ptr thrown;
  bool cancelled = false;
  bool silent = false;
  // A reader that takes processor time is stopped by its limit; this one is for a reader that hangs without. The
  // minute more keeps it from coming first on a loaded machine, where processor time comes slower than wall time.
  const auto silenceLimit = std::chrono::seconds(std::uint64_t{2} * options.cpuSeconds + 60);
  auto lastHeard = std::chrono::steady_clock::now();
  const auto askCancelled = [&] {
    if (thrown || cancelled) return true;
    try {
      cancelled = progress.cancelled && progress.cancelled();
    } catch (...) {
      thrown = std::current_exception();
    }
    return thrown || cancelled;
  };
  const bool records = ReadRecords(
      child,
      [&](reader::Record& record) {
        lastHeard = std::chrono::steady_clock::now();
        const std::uint32_t before = reading.done;
        if (!reading.Take(record)) return false;
        if (reading.done != before && progress.pageRead) {
          try {
            progress.pageRead(static_cast<int>(reading.done), static_cast<int>(*reading.pages));
          } catch (...) {
            thrown = std::current_exception();
            return false;
          }
        }
        return !askCancelled();
      },
      [&] {
        if (askCancelled()) return false;
        if (options.cpuSeconds > 0 && std::chrono::steady_clock::now() - lastHeard > silenceLimit) {
          silent = true;
          return false;
        }
        return true;
      });
  // A cancel that came after the last page still stops the reading, so that nothing is made of its text.
  if (!thrown && !cancelled && reading.finished) askCancelled();
  if (thrown || cancelled || silent || !records || reading.unexpected || !reading.finished) child.Kill();
  const ChildEnd end = child.Wait();
  if (thrown) std::rethrow_exception(thrown);
  if (cancelled) return PdfError{PdfFault::Cancelled, "the reading of PDF " + shown + " was cancelled"};

  const auto stopped = [&](const std::string& what) {
    return PdfError{PdfFault::ReaderStopped, "cannot read PDF " + shown + ": the PDF reader stopped: " + what};
  };
  const std::string memory = "out of memory " + reading.Where() +
                             (options.memoryLimit > 0 ? " (limit " + SizeText(options.memoryLimit) + ")" : "");
  if (silent) return stopped("no answer for " + std::to_string(silenceLimit.count()) + " s " + reading.Where());
  if (reading.noModule)
    return PdfError{PdfFault::NotSupported, name + " " + shown + " is a PDF, and the PDF reader's module " VXT_PDF_TEXT_MODULE_FILE
                                            " could not be loaded (" + *reading.noModule + ")" + convert};
  // The PDF library says so on its standard error when memory runs out, and may go on as if the PDF were damaged.
  const bool outOfMemory = child.ErrorTail().find("Out of memory") != std::string::npos;
  if (reading.finished && reading.finished->status != kRead && outOfMemory) return stopped(memory);
  if (reading.finished) {
    switch (reading.finished->status) {
      case kRead:
        break;
      case kLocked:
        return PdfError{PdfFault::PasswordProtected, "PDF " + shown + " is password-protected"};
      case kOutOfMemory:
        return stopped(memory);
      case kCancelled:
        return PdfError{PdfFault::Cancelled, "the reading of PDF " + shown + " was cancelled"};
      case kDamaged:
      default:
        return damaged;
    }
    if (reading.done != reading.pages.value_or(0)) return stopped("it left pages out");
  } else if (end.kind == ChildEnd::Kind::CpuLimit) {
    return stopped("out of processor time " + reading.Where() + " (limit " + std::to_string(options.cpuSeconds) + " s)");
  } else if (outOfMemory) {
    return stopped(memory);
  } else if (!records || reading.unexpected || (reading.hello && reading.hello->version != reader::kRecordsVersion)) {
    return stopped("its answer was no PDF reader's " + reading.Where());
  } else {
    return stopped(end.what + " " + reading.Where());
  }

  PdfText text{FromUtf8(reading.Joined()), reading.finished->errors, reading.finished->firstError};
  if (IsBlank(text.text) && text.errors > 0)
    return PdfError{PdfFault::NoText, "PDF " + shown + " holds no text that the PDF library could read (it reported " +
                                          ErrorsReported(text.errors, text.firstError) + ")"};
  if (IsBlank(text.text))
    return PdfError{PdfFault::NoText, "PDF " + shown +
                                          " holds no text (a scanned document?); a datasheet with selectable text "
                                          "is needed"};
  return text;
}

}  // namespace vxt
