// A build without the PDF library: a PDF is recognised and answered with what to do instead.
#include "core/pdf_text.h"

#include "platform/files.h"

namespace vxt {

bool PdfSupported() { return false; }

Expected<u16, PdfError> ReadPdfText(const std::filesystem::path& file, const ReadProgress&, unsigned) {
  return PdfError{PdfFault::NotSupported, "datasheet '" + PathText(file) +
                                              "' is a PDF, and this build reads converted text only: convert the PDF "
                                              "with pdftotext -raw first"};
}

}  // namespace vxt
