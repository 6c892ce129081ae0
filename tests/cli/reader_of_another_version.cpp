// A PDF reader module of an interface version that the programs were not built for: its entry point answers with
// the version after theirs, and it reads nothing. The programs must refuse it and say why.
#include "pdf/pdf_text_module.h"

extern "C" __attribute__((visibility("default"))) const VxtPdfTextModule* vxt_pdf_text_module(void) {
  static const VxtPdfTextModule module{VXT_PDF_TEXT_INTERFACE_VERSION + 1, nullptr};
  return &module;
}
