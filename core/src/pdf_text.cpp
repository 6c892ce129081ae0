// The PDF's text comes from the PDF reader module, looked for at the first PDF in the reader's folders and kept
// for the rest of the process. Without the module a PDF is answered with what to do instead, and with where the
// module was looked for and why none could be loaded; a build without PDF support says only what to do.
#include "core/pdf_text.h"

#include "pdf/pdf_text_module.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "platform/program_modules.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vxt {

namespace fs = std::filesystem;

namespace {

/// True when this build has a reader module to look for; a build without one reads no PDFs at all.
constexpr bool kReaderModuleBuilt = VXT_PDF_TEXT_MODULE_BUILT;

/// The module's interface, or why the loaded module cannot be used (empty text: it can).
const VxtPdfTextModule* ReaderOf(const LoadedModule& module, std::string& whyNot) {
  const auto entry = reinterpret_cast<VxtPdfTextEntryPoint>(module.Export(VXT_PDF_TEXT_ENTRY_POINT));
  if (!entry) {
    whyNot = "it has no entry point " VXT_PDF_TEXT_ENTRY_POINT;
    return nullptr;
  }
  const VxtPdfTextModule* reader = entry();
  if (!reader) {
    whyNot = "its entry point gives no reader";
    return nullptr;
  }
  if (reader->interface_version != VXT_PDF_TEXT_INTERFACE_VERSION) {
    whyNot = "it has interface version " + std::to_string(reader->interface_version) + ", not " +
             std::to_string(VXT_PDF_TEXT_INTERFACE_VERSION);
    return nullptr;
  }
  return reader;
}

/// The caller's progress, called through the module's plain interface; an exception it throws stops the reading
/// and is thrown again once the reading has ended.
struct ProgressBridge {
  const ReadProgress& progress;
  std::exception_ptr thrown;

  static void PageRead(void* context, int done, int pages) {
    auto* self = static_cast<ProgressBridge*>(context);
    if (self->thrown || !self->progress.pageRead) return;
    try {
      self->progress.pageRead(done, pages);
    } catch (...) {
      self->thrown = std::current_exception();
    }
  }

  static int Cancelled(void* context) {
    auto* self = static_cast<ProgressBridge*>(context);
    if (self->thrown) return 1;
    if (!self->progress.cancelled) return 0;
    try {
      return self->progress.cancelled() ? 1 : 0;
    } catch (...) {
      self->thrown = std::current_exception();
      return 1;
    }
  }
};

/// A PDF file ends with "%%EOF", give or take a little trailing junk; one cut short has lost it.
bool EndsWithEofMarker(std::string_view bytes) {
  constexpr size_t kTail = 1024;
  const std::string_view tail = bytes.substr(bytes.size() > kTail ? bytes.size() - kTail : 0);
  return tail.find("%%EOF") != std::string_view::npos;
}

/// The threads that read a PDF when the caller names no number: one per processor this process may run on, up to
/// four; more pages at once gain little against the cost of a document of their own for each.
unsigned DefaultPdfThreads() { return std::min(UsableProcessors(), 4u); }

}  // namespace

/// The reader module and its interface; without one, why each folder looked in gave none.
struct PdfTextReader::Module {
  std::unique_ptr<LoadedModule> loaded;
  const VxtPdfTextModule* reader = nullptr;
  std::string whyNone;
};

PdfTextReader::PdfTextReader(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

PdfTextReader::~PdfTextReader() = default;

std::shared_ptr<const PdfTextReader> PdfTextReader::OfProgram() {
  static const auto* const reader = new std::shared_ptr<const PdfTextReader>(
      std::make_shared<const PdfTextReader>(ProgramModuleFolders()));
  return *reader;
}

const PdfTextReader::Module& PdfTextReader::Loaded() const {
  std::call_once(lookedFor_, [this] {
    auto module = std::make_unique<Module>();
    if (kReaderModuleBuilt) {
      const VxtPdfTextModule* reader = nullptr;
      FoundModule found = FindModule(folders_, VXT_PDF_TEXT_MODULE_FILE, [&reader](const LoadedModule& m) {
        std::string whyNot;
        reader = ReaderOf(m, whyNot);
        return whyNot;
      });
      module->loaded = std::move(found.module);
      module->reader = module->loaded ? reader : nullptr;
      module->whyNone = std::move(found.whyNone);
    }
    // A module is never unloaded, even when its reader is gone: the PDF library keeps state of its own until the
    // process ends.
    static std::mutex keptLock;
    static auto* const kept = new std::vector<std::unique_ptr<Module>>;
    const std::lock_guard<std::mutex> hold(keptLock);
    module_ = module.get();
    kept->push_back(std::move(module));
  });
  return *module_;
}

bool PdfTextReader::Supported() const { return Loaded().reader != nullptr; }

Expected<u16, PdfError> PdfTextReader::ReadText(const fs::path& file, std::string_view bytes,
                                                const ReadProgress& progress, unsigned threads) const {
  const std::string shown = "'" + PathText(file) + "'";
  const Module& module = Loaded();
  const VxtPdfTextModule* reader = module.reader;
  if (!reader) {
    const std::string convert = ": convert the PDF with pdftotext -raw first";
    if (!kReaderModuleBuilt)
      return PdfError{PdfFault::NotSupported, "datasheet " + shown + " is a PDF, and this build reads converted text only" + convert};
    return PdfError{PdfFault::NotSupported, "datasheet " + shown + " is a PDF, and the PDF reader " VXT_PDF_TEXT_MODULE_FILE
                                            " could not be loaded (" + module.whyNone + ")" + convert};
  }
  const PdfError damaged{PdfFault::Damaged, "cannot read PDF " + shown + ": damaged or incomplete"};
  if (!EndsWithEofMarker(bytes)) return damaged;

  ProgressBridge bridge{progress, nullptr};
  const VxtPdfTextProgress calls{&bridge, &ProgressBridge::PageRead, &ProgressBridge::Cancelled};
  VxtPdfText read{nullptr, 0};
  const VxtPdfTextStatus status =
      reader->read_text(bytes.data(), bytes.size(), threads > 0 ? threads : DefaultPdfThreads(), &calls, &read);
  if (bridge.thrown) {
    reader->release_text(&read);
    std::rethrow_exception(bridge.thrown);
  }
  switch (status) {
    case VXT_PDF_TEXT_READ:
      break;
    case VXT_PDF_TEXT_LOCKED:
      return PdfError{PdfFault::PasswordProtected, "PDF " + shown + " is password-protected"};
    case VXT_PDF_TEXT_CANCELLED:
      return PdfError{PdfFault::Cancelled, "the reading of PDF " + shown + " was cancelled"};
    case VXT_PDF_TEXT_DAMAGED:
    default:
      return damaged;
  }
  u16 text(reinterpret_cast<const char16_t*>(read.units), read.length);
  reader->release_text(&read);
  if (IsBlank(text))
    return PdfError{PdfFault::NoText, "PDF " + shown +
                                          " holds no text (a scanned document?); a datasheet with selectable text "
                                          "is needed"};
  return text;
}

}  // namespace vxt
