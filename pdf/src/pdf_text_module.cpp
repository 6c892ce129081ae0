// The PDF reader module: a PDF's text through poppler's C++ interface. The first page is read on the calling
// thread; then every thread opens its own document over the caller's bytes and takes the next page not yet taken,
// until none is left. Nothing of the C++ runtime crosses the module's edge: errors become statuses, the text a
// buffer that the module frees itself.
#include "pdf/pdf_text_module.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

/// The library's own error lines would go to standard error; the caller answers with errors of its own.
void Silent(const std::string&, void*) {}

std::unique_ptr<poppler::document> OpenDocument(const char* bytes, size_t size) {
  return std::unique_ptr<poppler::document>(poppler::document::load_from_raw_data(bytes, static_cast<int>(size)));
}

/// The reading shared by the threads.
class PageReading {
 public:
  PageReading(int pages, const VxtPdfTextProgress* progress)
      : texts_(static_cast<size_t>(pages)), progress_(progress) {}

  /// Reads pages of the document until none is left, the reading is cancelled, or a page fails; with a limit,
  /// no more than that many pages.
  void Run(poppler::document& document, int limit = INT_MAX) {
    try {
      for (int page; limit-- > 0 && !stop_ && (page = next_++) < Pages();) {
        if (Cancelled()) return;
        std::unique_ptr<poppler::page> p(document.create_page(page));
        if (!p) return Fail(VXT_PDF_TEXT_DAMAGED);
        poppler::ustring& text = texts_[static_cast<size_t>(page)];
        text = p->text(poppler::rectf(), poppler::page::raw_order_layout);
        if (!text.empty() && text.back() == u'\f') text.pop_back();
        Done();
      }
    } catch (...) {
      Fail(VXT_PDF_TEXT_DAMAGED);
    }
  }

  /// Asks the caller once more, after every page was read: a cancel that came after the last page still stops
  /// the reading, so that nothing is made of its text.
  void AskAtTheEnd() {
    if (!stop_) Cancelled();
  }

  bool Stopped() const { return stop_; }

  int Pages() const { return static_cast<int>(texts_.size()); }
  VxtPdfTextStatus status() const { return status_; }

  /// Every page's text joined, in a buffer of malloc's.
  VxtPdfText Joined() const {
    size_t length = 0;
    for (const poppler::ustring& page : texts_) length += page.size();
    VxtPdfText text{static_cast<uint16_t*>(std::malloc(std::max<size_t>(length, 1) * sizeof(uint16_t))), length};
    if (!text.units) return {nullptr, 0};
    uint16_t* at = text.units;
    for (const poppler::ustring& page : texts_) {
      if (!page.empty()) std::memcpy(at, page.data(), page.size() * sizeof(uint16_t));
      at += page.size();
    }
    return text;
  }

 private:
  bool Cancelled() {
    if (!progress_ || !progress_->cancelled) return false;
    std::lock_guard lock(mutex_);
    if (!progress_->cancelled(progress_->context)) return false;
    if (status_ == VXT_PDF_TEXT_READ) status_ = VXT_PDF_TEXT_CANCELLED;
    stop_ = true;
    return true;
  }

  void Fail(VxtPdfTextStatus status) {
    std::lock_guard lock(mutex_);
    if (status_ == VXT_PDF_TEXT_READ) status_ = status;
    stop_ = true;
  }

  void Done() {
    std::lock_guard lock(mutex_);
    ++done_;
    if (progress_ && progress_->page_read) progress_->page_read(progress_->context, done_, Pages());
  }

  std::vector<poppler::ustring> texts_;
  const VxtPdfTextProgress* progress_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards what follows, and makes the calls of progress_ one at a time
  int done_ = 0;
  VxtPdfTextStatus status_ = VXT_PDF_TEXT_READ;
};

VxtPdfTextStatus ReadText(const char* bytes, size_t size, unsigned threads, const VxtPdfTextProgress* progress,
                          VxtPdfText* text) {
  try {
    *text = {nullptr, 0};
    poppler::set_debug_error_function(Silent, nullptr);
    if (size > static_cast<size_t>(INT_MAX)) return VXT_PDF_TEXT_DAMAGED;
    std::unique_ptr<poppler::document> first = OpenDocument(bytes, size);
    if (!first) return VXT_PDF_TEXT_DAMAGED;
    if (first->is_locked()) return VXT_PDF_TEXT_LOCKED;
    const int pages = first->pages();
    if (pages <= 0) return VXT_PDF_TEXT_DAMAGED;

    PageReading reading(pages, progress);
    // The first page is read here, before any other thread runs: poppler makes the state that its documents share
    // (the colour profiles of its graphics state) at the first page that it draws, unguarded, so threads that
    // drew their first pages at once would make it together.
    reading.Run(*first, 1);
    const int count = std::min(pages, static_cast<int>(std::clamp(threads, 1u, 256u)));
    std::vector<std::thread> helpers;
    try {
      for (int i = 1; i < count && !reading.Stopped(); ++i)
        helpers.emplace_back([&] {
          if (std::unique_ptr<poppler::document> own = OpenDocument(bytes, size)) reading.Run(*own);
        });
    } catch (const std::system_error&) {
      // No more threads to be had: those started, and this one, read every page all the same.
    }
    reading.Run(*first);
    for (std::thread& t : helpers) t.join();
    reading.AskAtTheEnd();

    if (reading.status() != VXT_PDF_TEXT_READ) return reading.status();
    *text = reading.Joined();
    return text->units ? VXT_PDF_TEXT_READ : VXT_PDF_TEXT_DAMAGED;
  } catch (...) {
    return VXT_PDF_TEXT_DAMAGED;
  }
}

void ReleaseText(VxtPdfText* text) {
  if (!text) return;
  std::free(text->units);
  *text = {nullptr, 0};
}

constexpr VxtPdfTextModule kModule{VXT_PDF_TEXT_INTERFACE_VERSION, ReadText, ReleaseText};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VxtPdfTextModule* vxt_pdf_text_module(void) {
  return &kModule;
}
