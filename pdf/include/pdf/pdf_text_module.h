/* The interface of the PDF reader module (libvxt-pdftext): plain C, so that the reader program and the module share
   no C++ runtime objects. The reader program loads the module by its full path, looks up the one entry point, and
   uses it only when its interface version is the one it was built for. The module is built against one release
   of the PDF library, whose internal interface it uses. */
#ifndef VXT_PDF_TEXT_MODULE_H
#define VXT_PDF_TEXT_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The version of this interface; a change of any declaration below raises it. */
#define VXT_PDF_TEXT_INTERFACE_VERSION 4u

/** The name of the module's one exported function. */
#define VXT_PDF_TEXT_ENTRY_POINT "vxt_pdf_text_module"

/** How a reading ended. */
enum VxtPdfTextStatus {
  VXT_PDF_TEXT_READ = 0,           /**< the text of every page was read */
  VXT_PDF_TEXT_DAMAGED = 1,        /**< not a readable PDF, or a page could not be read */
  VXT_PDF_TEXT_LOCKED = 2,         /**< the PDF opens only with a password */
  VXT_PDF_TEXT_CANCELLED = 3,      /**< the caller asked to stop */
  VXT_PDF_TEXT_OUT_OF_MEMORY = 4,  /**< memory ran out while a page was read */
};

/** The caller's part of a reading: called from the reading threads, one call at a time; any may be null. */
struct VxtPdfTextCalls {
  void* context; /**< handed to every function */
  /** Once the PDF is open, before any page is read: how many pages it has. */
  void (*opened)(void* context, int pages);
  /** A page (counted from 0) is about to be read. */
  void (*page_started)(void* context, int page);
  /** A page's text, UTF-8, as `pdftotext -raw -nopgbrk -enc UTF-8` writes it; valid during the call only. */
  void (*page_read)(void* context, int page, const char* text, size_t length);
  /** Before each page: non-zero stops the reading. */
  int (*cancelled)(void* context);
};

/** The bytes that VxtPdfTextErrors keeps of the first error's words, with the NUL that ends them. */
#define VXT_PDF_TEXT_ERROR_TEXT 512u

/** The errors the library reported while it opened and read a PDF. */
struct VxtPdfTextErrors {
  unsigned long count; /**< every one that may cost text (a warning that the library works around in full is none) */
  char first[VXT_PDF_TEXT_ERROR_TEXT]; /**< the first one's words, UTF-8 as far as the PDF's are, ended by a NUL; empty
                                          without errors (longer words are cut) */
};

/** What the module offers; interface_version comes first in every version. */
struct VxtPdfTextModule {
  unsigned interface_version;
  /** Reads the text of the PDF at path (UTF-8): each page's text in the order in which the page draws it, pages
      handed out to up to threads threads (0 reads with one) a few at a time in order, each thread with a document
      and a text device of its own. data_folder (UTF-8; null: the library's own) holds the library's data files.
      *errors (when not null) receives the errors the library reported while it opened and read the PDF. To be
      called once in a process. */
  enum VxtPdfTextStatus (*read_file)(const char* path, const char* data_folder, unsigned threads,
                                     const struct VxtPdfTextCalls* calls, struct VxtPdfTextErrors* errors);
};

/** The module's entry point (named VXT_PDF_TEXT_ENTRY_POINT). */
typedef const struct VxtPdfTextModule* (*VxtPdfTextEntryPoint)(void);

#ifdef __cplusplus
}
#endif

#endif
