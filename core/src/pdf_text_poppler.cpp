// The PDF's text through poppler's C++ interface. The whole file is read into memory once; every thread opens
// its own document over those bytes and takes the next page not yet taken, until none is left.
#include "core/pdf_text.h"

#include "platform/files.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vxt {

namespace {

/// The library's own error lines would go to standard error; the reader answers with errors of its own.
void Silent(const std::string&, void*) {}

/// A PDF file ends with "%%EOF", give or take a little trailing junk; one cut short has lost it.
bool EndsWithEofMarker(std::string_view bytes) {
  constexpr size_t kTail = 1024;
  const std::string_view tail = bytes.substr(bytes.size() > kTail ? bytes.size() - kTail : 0);
  return tail.find("%%EOF") != std::string_view::npos;
}

std::unique_ptr<poppler::document> OpenDocument(const std::string& bytes) {
  return std::unique_ptr<poppler::document>(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

/// The reading shared by the threads.
class PageReading {
 public:
  PageReading(int pages, const ReadProgress& progress) : texts_(static_cast<size_t>(pages)), progress_(progress) {}

  /// Reads pages of the document until none is left, the reading is cancelled, or a page fails.
  void Run(poppler::document& document) {
    try {
      for (int page; !stop_ && (page = next_++) < Pages();) {
        if (Cancelled()) return;
        std::unique_ptr<poppler::page> p(document.create_page(page));
        if (!p) return Fail(PdfFault::Damaged);
        const poppler::ustring text = p->text(poppler::rectf(), poppler::page::raw_order_layout);
        u16& own = texts_[static_cast<size_t>(page)];
        own.assign(reinterpret_cast<const char16_t*>(text.data()), text.size());
        if (!own.empty() && own.back() == u'\f') own.pop_back();
        Done();
      }
    } catch (...) {
      Fail(PdfFault::Damaged);
    }
  }

  int Pages() const { return static_cast<int>(texts_.size()); }
  const std::optional<PdfFault>& fault() const { return fault_; }
  std::vector<u16>& texts() { return texts_; }

 private:
  bool Cancelled() {
    if (!progress_.cancelled) return false;
    std::lock_guard lock(mutex_);
    if (!progress_.cancelled()) return false;
    if (!fault_) fault_ = PdfFault::Cancelled;
    stop_ = true;
    return true;
  }

  void Fail(PdfFault fault) {
    std::lock_guard lock(mutex_);
    if (!fault_) fault_ = fault;
    stop_ = true;
  }

  void Done() {
    std::lock_guard lock(mutex_);
    ++done_;
    if (progress_.pageRead) progress_.pageRead(done_, Pages());
  }

  std::vector<u16> texts_;
  const ReadProgress& progress_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards what follows, and makes the calls of progress_ one at a time
  int done_ = 0;
  std::optional<PdfFault> fault_;
};

}  // namespace

bool PdfSupported() { return true; }

Expected<u16, PdfError> ReadPdfText(const std::filesystem::path& file, const ReadProgress& progress,
                                    unsigned threads) {
  const std::string shown = "'" + PathText(file) + "'";
  const PdfError damaged{PdfFault::Damaged, "cannot read PDF " + shown + ": damaged or incomplete"};
  poppler::set_debug_error_function(Silent, nullptr);

  const std::string bytes = ReadFileBytes(file);
  if (bytes.size() > static_cast<size_t>(INT_MAX) || !EndsWithEofMarker(bytes)) return damaged;
  std::unique_ptr<poppler::document> first = OpenDocument(bytes);
  if (!first) return damaged;
  if (first->is_locked()) return PdfError{PdfFault::PasswordProtected, "PDF " + shown + " is password-protected"};
  const int pages = first->pages();
  if (pages <= 0) return damaged;

  PageReading reading(pages, progress);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int count = std::min(pages, static_cast<int>(threads > 0 ? threads : cores));
  std::vector<std::thread> helpers;
  for (int i = 1; i < count; ++i)
    helpers.emplace_back([&] {
      if (std::unique_ptr<poppler::document> own = OpenDocument(bytes)) reading.Run(*own);
    });
  reading.Run(*first);
  for (std::thread& t : helpers) t.join();

  if (const std::optional<PdfFault>& fault = reading.fault()) {
    if (*fault == PdfFault::Cancelled) return PdfError{PdfFault::Cancelled, "the reading of PDF " + shown + " was cancelled"};
    return damaged;
  }
  size_t size = 0;
  bool anyText = false;
  for (const u16& page : reading.texts()) {
    size += page.size();
    anyText = anyText || !IsBlank(page);
  }
  if (!anyText)
    return PdfError{PdfFault::NoText, "PDF " + shown +
                                          " holds no text (a scanned document?); a datasheet with selectable text "
                                          "is needed"};
  u16 text;
  text.reserve(size);
  for (const u16& page : reading.texts()) text += page;
  return text;
}

}  // namespace vxt
