// The PDF's text comes from the PDF reader module, loaded at the first PDF from the program's own folder, or else
// from the library folder of the install that the program belongs to, and kept for the rest of the process.
// Without the module a PDF is answered with what to do instead, and with where the module was looked for and why
// none could be loaded; a build without PDF support says only what to do.
#include "core/pdf_text.h"

#include "pdf/pdf_text_module.h"
#include "platform/files.h"
#include "platform/loaded_module.h"
#include "platform/processors.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vxt {

namespace {

namespace fs = std::filesystem;

/// True when this build has a reader module to look for; a build without one reads no PDFs at all.
constexpr bool kReaderModuleBuilt = VXT_PDF_TEXT_MODULE_BUILT;

/// The reader module and its interface; without one, why each folder looked in gave none ("<folder>: <reason>",
/// joined with "; ").
struct PdfModule {
  std::unique_ptr<LoadedModule> loaded;
  const VxtPdfTextModule* reader = nullptr;
  std::string whyNone;
};

/// The folders that may hold the module, in the order they are looked in: the program's own, then the library
/// folders of the install it belongs to (<prefix>/lib/vxt-bnf, then <prefix>/lib/<multiarch>/vxt-bnf for a
/// program in <prefix>/bin). Empty when the program's own folder cannot be told.
std::vector<fs::path> ModuleFolders() {
  const fs::path program = ProgramFolder();
  if (program.empty()) return {};
  const fs::path lib = program.parent_path() / "lib";
  std::vector<fs::path> folders{program, lib / "vxt-bnf"};
  if (const std::string_view multiarch = VXT_LIBRARY_ARCHITECTURE; !multiarch.empty())
    folders.push_back(lib / multiarch / "vxt-bnf");
  return folders;
}

/// The module in folder with the interface of this version, or why there is none.
Expected<PdfModule, std::string> LoadPdfModule(const fs::path& folder) {
  const fs::path file = folder / VXT_PDF_TEXT_MODULE_FILE;
  if (!FileExists(file)) return std::string("not there");
  Expected<std::unique_ptr<LoadedModule>, std::string> loaded = LoadModule(file);
  if (!loaded) return loaded.error();
  const auto entry = reinterpret_cast<VxtPdfTextEntryPoint>(loaded.value()->Export(VXT_PDF_TEXT_ENTRY_POINT));
  if (!entry) return std::string("it has no entry point " VXT_PDF_TEXT_ENTRY_POINT);
  const VxtPdfTextModule* reader = entry();
  if (!reader) return std::string("its entry point gives no reader");
  if (reader->interface_version != VXT_PDF_TEXT_INTERFACE_VERSION)
    return "it has interface version " + std::to_string(reader->interface_version) + ", not " +
           std::to_string(VXT_PDF_TEXT_INTERFACE_VERSION);
  return PdfModule{std::move(loaded.value()), reader, {}};
}

PdfModule FindPdfModule() {
  if (!kReaderModuleBuilt) return {};
  const std::vector<fs::path> folders = ModuleFolders();
  if (folders.empty()) return {nullptr, nullptr, "the program's own folder is unknown"};
  std::string whyNone;
  for (const fs::path& folder : folders) {
    Expected<PdfModule, std::string> module = LoadPdfModule(folder);
    if (module) return std::move(module.value());
    whyNone += (whyNone.empty() ? "" : "; ") + PathText(folder) + ": " + module.error();
  }
  return {nullptr, nullptr, whyNone};
}

/// The reader module, looked for once. It is never unloaded: the PDF library keeps state of its own until the
/// process ends.
const PdfModule& PdfReader() {
  static const PdfModule* const module = new PdfModule(FindPdfModule());
  return *module;
}

/// The answer to the PDF shown (the file's name in quotes) when there is no reader.
std::string NoReaderMessage(const std::string& shown) {
  const std::string convert = ": convert the PDF with pdftotext -raw first";
  if (!kReaderModuleBuilt)
    return "datasheet " + shown + " is a PDF, and this build reads converted text only" + convert;
  return "datasheet " + shown + " is a PDF, and the PDF reader " VXT_PDF_TEXT_MODULE_FILE " could not be loaded (" +
         PdfReader().whyNone + ")" + convert;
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

bool PdfSupported() { return PdfReader().reader != nullptr; }

Expected<u16, PdfError> ReadPdfText(const std::filesystem::path& file, const ReadProgress& progress,
                                    unsigned threads) {
  const std::string shown = "'" + PathText(file) + "'";
  const VxtPdfTextModule* reader = PdfReader().reader;
  if (!reader) return PdfError{PdfFault::NotSupported, NoReaderMessage(shown)};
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
