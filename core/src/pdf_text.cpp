// The PDF's text comes from the PDF reader module, loaded at the first PDF from the program's own folder, or
// else from the installed module folder, and kept for the rest of the process. Without the module a PDF is
// answered with what to do instead, as in a build without PDF support.
#include "core/pdf_text.h"

#include "pdf/pdf_text_module.h"
#include "platform/files.h"
#include "platform/loaded_module.h"
#include "platform/processors.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

namespace vxt {

namespace {

/// The reader module and its interface, or nothing when neither folder holds a module of this version.
struct PdfModule {
  std::unique_ptr<LoadedModule> loaded;
  const VxtPdfTextModule* reader = nullptr;
};

PdfModule FindPdfModule() {
  for (const std::filesystem::path& folder : {ProgramFolder(), std::filesystem::path(VXT_PDF_TEXT_MODULE_FOLDER)}) {
    if (folder.empty()) continue;
    PdfModule module{LoadModule(folder / VXT_PDF_TEXT_MODULE_FILE)};
    if (!module.loaded) continue;
    const auto entry = reinterpret_cast<VxtPdfTextEntryPoint>(module.loaded->Export(VXT_PDF_TEXT_ENTRY_POINT));
    module.reader = entry ? entry() : nullptr;
    if (module.reader && module.reader->interface_version == VXT_PDF_TEXT_INTERFACE_VERSION) return module;
  }
  return {};
}

/// The reader, loaded once; null when there is none. The module is never unloaded: the PDF library keeps state
/// of its own until the process ends.
const VxtPdfTextModule* PdfReader() {
  static const PdfModule* const module = new PdfModule(FindPdfModule());
  return module->reader;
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

bool LooksLikePdf(std::string_view firstBytes) { return firstBytes.starts_with("%PDF-"); }

bool IsPdfFile(const std::filesystem::path& file) {
  std::unique_ptr<ByteSource> source = OpenFileBytes(file);
  std::string head;
  for (std::string_view block = source->NextBlock(); !block.empty() && head.size() < 5; block = source->NextBlock())
    head.append(block.substr(0, 5 - head.size()));
  return LooksLikePdf(head);
}

bool PdfSupported() { return PdfReader() != nullptr; }

Expected<u16, PdfError> ReadPdfText(const std::filesystem::path& file, const ReadProgress& progress,
                                    unsigned threads) {
  const std::string shown = "'" + PathText(file) + "'";
  const VxtPdfTextModule* reader = PdfReader();
  if (!reader)
    return PdfError{PdfFault::NotSupported, "datasheet " + shown +
                                                " is a PDF, and this build reads converted text only: convert the "
                                                "PDF with pdftotext -raw first"};
  const PdfError damaged{PdfFault::Damaged, "cannot read PDF " + shown + ": damaged or incomplete"};
  const std::string bytes = ReadFileBytes(file);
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
