// The text of a datasheet as the scan reads it, whatever the user gave: a PDF (told by
// its first bytes, not by its name) is read directly; a text file is decoded as its
// bytes show.
#pragma once

#include "common/codepage.h"
#include "common/expected.h"
#include "common/line_reader.h"
#include "core/pdf_text.h"

#include <filesystem>

namespace vxt {

/// The lines of the datasheet: a PDF's text, or the text file decoded as UTF-16 (by its byte-order mark), UTF-8
/// (by its byte-order mark, or when valid) or the code page; a PDF read by up to pdfThreads threads (see
/// ReadPdfText). Throws FileError when the file cannot be read.
Expected<LineReader, PdfError> OpenDatasheet(const std::filesystem::path& file, const Codepage& codepage,
                                             const ReadProgress& progress = {}, unsigned pdfThreads = 0);

}  // namespace vxt
