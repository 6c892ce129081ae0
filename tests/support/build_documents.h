// The document reader of the tests: PDFs are read by this build's PDF reader module in
// the folder where the build put it, without a copy beside the test programs.
#pragma once

#include "core/document_reader.h"
#include "core/pdf_text.h"
#include "support/under_wine.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace vxt::test {

/// The PDF reader of this build's module (none in a build without one).
inline std::shared_ptr<const PdfTextReader> BuildPdfReader() {
  static const auto* const reader = new std::shared_ptr<const PdfTextReader>(std::make_shared<const PdfTextReader>(
      std::vector<std::filesystem::path>{VXT_PDF_TEXT_MODULE_FOLDER}));
  return *reader;
}

/// The document reader whose PDFs this build's module reads.
inline std::shared_ptr<const DocumentReader> BuildDocumentReader() {
  static const auto* const reader =
      new std::shared_ptr<const DocumentReader>(std::make_shared<const DocumentReader>(BuildPdfReader()));
  return *reader;
}

/// True when the PDF reader's memory limit holds here (not under the address sanitizer, nor under Wine).
inline bool ReaderMemoryLimited() { return kPdfReaderMemoryLimited && !UnderWine(); }
/// True when the PDF reader's processor time limit holds here (not under Wine).
inline bool ReaderTimeLimited() { return !UnderWine(); }

/// True when this build reads PDFs.
inline bool BuildReadsPdfs() { return BuildPdfReader()->Supported(); }

}  // namespace vxt::test
