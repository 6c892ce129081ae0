// The PDF reader module: a PDF's text through poppler's core interface, as `pdftotext -raw -nopgbrk -enc UTF-8`
// makes it: the media box at 72 dpi, no rotation, text in the order the page draws it, lines ended by a line feed
// on every system. Every thread opens a document of its own on the file, keeps one text device for all its pages,
// and takes the next few pages not yet taken, until none is left. Nothing of the C++ runtime crosses the module's edge: errors become statuses, text a view during a call.
#include "pdf/pdf_text_module.h"

#include <Error.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#define VXT_PDF_EXPORT __declspec(dllexport)
#else
#define VXT_PDF_EXPORT __attribute__((visibility("default")))
#endif

namespace {

/// Pages a thread takes at a time: neighbouring pages share fonts and resources that its document has parsed.
constexpr int kPagesPerTurn = 4;

/// The errors the library reported: every one that may cost text (a syntax warning is worked around in full), and
/// the first one's words.
std::atomic<unsigned long> reportedErrors{0};
std::mutex firstErrorMutex;
std::string firstError;  // guarded by firstErrorMutex

void CountError(ErrorCategory category, Goffset, const char* message) {
  if (category == errSyntaxWarning || category == errCommandLine || category == errNotAllowed) return;
  if (reportedErrors++ > 0) return;
  try {
    std::lock_guard lock(firstErrorMutex);
    if (firstError.empty() && message) firstError = message;
  } catch (...) {
    // Words that cannot be kept (no memory) leave the count alone.
  }
}

/// The document of the file at path (UTF-8), opened by this thread.
std::unique_ptr<PDFDoc> OpenDocument(const std::string& path) {
#ifdef _WIN32
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0);
  if (length <= 0) return nullptr;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return std::make_unique<PDFDoc>(wide.data(), length);
#else
  return std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
#endif
}

/// Appends what the text device writes to the thread's page text.
void AppendText(void* stream, const char* text, int length) {
  if (length > 0) static_cast<std::string*>(stream)->append(text, static_cast<size_t>(length));
}

/// The reading shared by the threads.
class PageReading {
 public:
  PageReading(int pages, const VxtPdfTextCalls* calls) : pages_(pages), calls_(calls) {}

  /// Reads pages of the document until none is left, the reading stops, or a page fails.
  void Run(PDFDoc& document) {
    try {
      std::string text;
      TextOutputDev device(AppendText, &text, false, 0, true, false);
      if (!device.isOk()) return Fail(VXT_PDF_TEXT_DAMAGED);
      device.setTextEOL(eolUnix);
      device.setTextPageBreaks(false);
      while (!stop_) {
        const int first = next_.fetch_add(kPagesPerTurn);
        const int end = std::min(pages_, first + kPagesPerTurn);
        if (first >= pages_) return;
        for (int page = first; page < end; ++page) {
          if (stop_ || Cancelled()) return;
          Call([&] {
            if (calls_->page_started) calls_->page_started(calls_->context, page);
          });
          text.clear();
          document.displayPage(&device, page + 1, 72, 72, 0, true, false, false);
          Call([&] {
            if (calls_->page_read) calls_->page_read(calls_->context, page, text.data(), text.size());
          });
        }
      }
    } catch (const std::bad_alloc&) {
      Fail(VXT_PDF_TEXT_OUT_OF_MEMORY);
    } catch (...) {
      Fail(VXT_PDF_TEXT_DAMAGED);
    }
  }

  bool Stopped() const { return stop_; }
  VxtPdfTextStatus status() const { return status_; }

  void Fail(VxtPdfTextStatus status) {
    std::lock_guard lock(mutex_);
    if (status_ == VXT_PDF_TEXT_READ) status_ = status;
    stop_ = true;
  }

 private:
  template <class F>
  void Call(const F& call) {
    std::lock_guard lock(mutex_);
    call();
  }

  bool Cancelled() {
    if (!calls_->cancelled) return false;
    std::lock_guard lock(mutex_);
    if (!calls_->cancelled(calls_->context)) return false;
    if (status_ == VXT_PDF_TEXT_READ) status_ = VXT_PDF_TEXT_CANCELLED;
    stop_ = true;
    return true;
  }

  const int pages_;
  const VxtPdfTextCalls* calls_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards status_, and makes the calls of calls_ one at a time
  VxtPdfTextStatus status_ = VXT_PDF_TEXT_READ;
};

VxtPdfTextStatus ReadFile(const char* path, const char* dataFolder, unsigned threads, const VxtPdfTextCalls* given,
                          VxtPdfTextErrors* errors) {
  const VxtPdfTextCalls none{nullptr, nullptr, nullptr, nullptr, nullptr};
  const VxtPdfTextCalls* calls = given ? given : &none;
  const auto finish = [errors](VxtPdfTextStatus status) {
    if (errors) {
      errors->count = reportedErrors;
      std::lock_guard lock(firstErrorMutex);
      const size_t kept = std::min(firstError.size(), size_t{VXT_PDF_TEXT_ERROR_TEXT} - 1);
      std::memcpy(errors->first, firstError.data(), kept);
      errors->first[kept] = '\0';
    }
    return status;
  };
  try {
    // The library's shared state is made here, before any other thread runs.
    setErrorCallback(CountError);
    globalParams = std::make_unique<GlobalParams>(dataFolder);
    globalParams->setTextEncoding("UTF-8");
    const std::string file(path);
    std::unique_ptr<PDFDoc> first = OpenDocument(file);
    if (!first) return finish(VXT_PDF_TEXT_DAMAGED);
    if (!first->isOk()) return finish(first->getErrorCode() == errEncrypted ? VXT_PDF_TEXT_LOCKED : VXT_PDF_TEXT_DAMAGED);
    const int pages = first->getNumPages();
    if (pages <= 0) return finish(VXT_PDF_TEXT_DAMAGED);
    if (calls->opened) calls->opened(calls->context, pages);

    PageReading reading(pages, calls);
    // The state that the library's documents share is made before any other thread runs: the colour profiles
    // that the first graphics state makes, unguarded (the one thing a first page drawn alone made).
    const PDFRectangle box(0, 0, 1, 1);
    { const GfxState first(72, 72, &box, 0, false); }
    const int count = std::min(pages, static_cast<int>(std::clamp(threads, 1u, 64u)));
    std::vector<std::thread> helpers;
    try {
      for (int i = 1; i < count; ++i)
        helpers.emplace_back([&] {
          try {
            std::unique_ptr<PDFDoc> own = OpenDocument(file);
            if (own && own->isOk()) reading.Run(*own);
            else reading.Fail(VXT_PDF_TEXT_DAMAGED);
          } catch (const std::bad_alloc&) {
            reading.Fail(VXT_PDF_TEXT_OUT_OF_MEMORY);
          } catch (...) {
            reading.Fail(VXT_PDF_TEXT_DAMAGED);
          }
        });
    } catch (const std::system_error&) {
      // No more threads to be had: those started, and this one, read every page all the same.
    }
    reading.Run(*first);
    for (std::thread& t : helpers) t.join();
    return finish(reading.status());
  } catch (const std::bad_alloc&) {
    return finish(VXT_PDF_TEXT_OUT_OF_MEMORY);
  } catch (...) {
    return finish(VXT_PDF_TEXT_DAMAGED);
  }
}

constexpr VxtPdfTextModule kModule{VXT_PDF_TEXT_INTERFACE_VERSION, ReadFile};

}  // namespace

extern "C" VXT_PDF_EXPORT const VxtPdfTextModule* vxt_pdf_text_module(void) { return &kModule; }
