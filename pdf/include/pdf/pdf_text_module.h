/* The interface of the PDF reader module (libvxt-pdftext): plain C, so that the programs and the module share
   no C++ runtime objects. The programs load the module only when a datasheet is a PDF, look up the one entry
   point, and use it only when its interface version is the one they were built for. */
#ifndef VXT_PDF_TEXT_MODULE_H
#define VXT_PDF_TEXT_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The version of this interface; a change of any declaration below raises it. */
#define VXT_PDF_TEXT_INTERFACE_VERSION 2u

/** The name of the module's one exported function. */
#define VXT_PDF_TEXT_ENTRY_POINT "vxt_pdf_text_module"

/** How a reading ended. */
enum VxtPdfTextStatus {
  VXT_PDF_TEXT_READ = 0,       /**< the text of every page was read */
  VXT_PDF_TEXT_DAMAGED = 1,    /**< not a readable PDF, or a page could not be read */
  VXT_PDF_TEXT_LOCKED = 2,     /**< the PDF opens only with a password */
  VXT_PDF_TEXT_CANCELLED = 3,  /**< the caller asked to stop */
};

/** The caller's progress and cancel, called from the reading threads one call at a time; either may be null. */
struct VxtPdfTextProgress {
  void* context;                                             /**< handed to both functions */
  void (*page_read)(void* context, int pages_done, int pages); /**< after each page */
  int (*cancelled)(void* context); /**< before each page, and once after the last: non-zero stops the reading */
};

/** The text of a PDF: UTF-16 code units in the machine's byte order, every page in order, owned by the module. */
struct VxtPdfText {
  uint16_t* units;
  size_t length;
};

/** What the module offers; interface_version comes first in every version. */
struct VxtPdfTextModule {
  unsigned interface_version;
  /** Reads the text of the PDF held in bytes: each page's text in the order in which the page draws it, the
      form feed that ends a page dropped, the pages joined in order; up to threads threads, one document each
      (0 reads with one). On VXT_PDF_TEXT_READ, text holds the text until release_text is called with it. */
  enum VxtPdfTextStatus (*read_text)(const char* bytes, size_t size, unsigned threads,
                                     const struct VxtPdfTextProgress* progress, struct VxtPdfText* text);
  /** Frees the text that read_text gave. */
  void (*release_text)(struct VxtPdfText* text);
};

/** The module's entry point (named VXT_PDF_TEXT_ENTRY_POINT). */
typedef const struct VxtPdfTextModule* (*VxtPdfTextEntryPoint)(void);

#ifdef __cplusplus
}
#endif

#endif
