// One generation run, the one entry point of every front end: a request in (the
// device, its include folder, the datasheet, the description files, the code page),
// the BitName file's lines and what the run found out, or a typed error that names
// what failed, the file and the line. Saving the file is a call of its own, so that a
// front end can say where the file goes before it is written.
#pragma once

#include "common/codepage.h"
#include "common/expected.h"
#include "common/text.h"
#include "core/coverage.h"
#include "core/generation_error.h"
#include "core/pdf_text.h"
#include "core/read_progress.h"
#include "dictionaries/default_descriptions.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt {

class DocumentReader;
struct DocumentsRead;

/// A description file to read, standard first.
struct DescriptionFile {
  std::filesystem::path path;
  bool isPrivate = false;  ///< the private file (named so in messages)
  bool required = false;   ///< the user named it: it must exist and be readable; otherwise a missing file is empty
};

/// What a run needs.
struct GenerationRequest {
  u16 device;                            ///< as the user gave it; see NormaliseDeviceName
  std::filesystem::path includeFolder;   ///< the folder holding P<device>.PPI
  std::filesystem::path datasheet;       ///< the datasheet: a PDF, or its text
  /// Further documents of the device (reference-manual chapters, say), PDF or text, scanned after the datasheet
  /// in this order into the same tables: the first heading of a register, in any document, describes it.
  std::vector<std::filesystem::path> moreDocuments;
  const DefaultDescriptions* defaults = nullptr;  ///< the loaded default descriptions; null: read descriptionFiles
  /// Read in order when defaults is null; those that defaults were loaded from otherwise, for the check that no
  /// output replaces one.
  std::vector<DescriptionFile> descriptionFiles;
  /// When given, checked (as it is) before anything is read, and the device's BitName file in it held against
  /// every input (OutputClash): a BitName file that is one of them ends the run (OutputIsInput).
  std::optional<std::filesystem::path> outputFolder;
  Codepage codepage = Codepage::SystemDefault();  ///< of the include, description and BitName files
  /// Opens the documents, tells a PDF from a text and reads their text; null: the program's
  /// (DocumentReader::OfProgram), whose PDF reader module lies beside the program or in its install.
  std::shared_ptr<const DocumentReader> documentReader;
  /// The documents already read (ReadDocumentsOnce), scanned instead of opening datasheet and moreDocuments,
  /// which still name them in messages; null: the run opens and reads them itself.
  std::shared_ptr<const DocumentsRead> documentsRead;
  ReadProgress progress;                 ///< the pages of a PDF document read, whether to stop, and where to read
  PdfReadOptions pdf;                    ///< how a PDF is read: its threads, and its reader's limits
  bool acceptUnmatched = false;          ///< a datasheet none of whose headings matched a register is taken all the same
  /// Every register also gets the include file's bits that no datasheet line gives, with an empty description.
  bool addIncludeBits = false;
  /// A bit line whose register and bit number the include file names, under other names, takes the include file's
  /// name (the compiler's), its description kept.
  bool takeIncludeNames = false;
};

/// What a run made.
struct GenerationResult {
  u16 device;                         ///< the device name as normalised
  std::filesystem::path includeFile;  ///< the include file read
  std::vector<u16> lines;             ///< the BitName file, "UNIMPLEMENTED" lines removed
  Coverage coverage;                  ///< where the descriptions came from, and what full tables left out
  std::vector<std::string> warnings;  ///< one line each, UTF-8: what the file lacks; it is written all the same
  std::vector<std::string> inputWarnings;  ///< one line each, UTF-8: an input read otherwise than it looks (in the
                                           ///< code page; up to the size it had before it grew)
};

/// The device of a name as the user gives it (a name holding U+FFFD, such as bytes that are not UTF-8 become,
/// is refused by Generate): trimmed, a to z upper-cased, then a leading "PIC" and after it
/// a leading "P" removed ("pic24fj64ga002" gives "24FJ64GA002").
u16 NormaliseDeviceName(u16v given);

/// The error (InvalidDevice) that Generate answers for a device name it refuses, or nothing for a name it takes.
std::optional<GenerationError> DeviceNameError(u16v given);

/// The run: reads the include file and the datasheet, and assembles the BitName file. A datasheet none of whose
/// register headings matches a register of the device (an empty one among them) is refused (NotADatasheet)
/// unless acceptUnmatched is set. Every failure is answered as a GenerationError; no exception leaves it.
Expected<GenerationResult, GenerationError> Generate(const GenerationRequest& request);

/// The checks that Generate makes before it reads anything: the device name, the include folder, the output
/// folder, the description files the user named, and the device's include file; the first error, or nothing.
/// No exception leaves it.
std::optional<GenerationError> CheckBeforeReading(const GenerationRequest& request);

/// The documents' text as the scan reads it, UTF-8, each line ended by a line feed (a PDF's text, or a text
/// file decoded), the datasheet first. Only the documents, their reader, the codepage, the progress and the PDF
/// threads of the request are used. No exception leaves it.
Expected<std::string, GenerationError> DatasheetText(const GenerationRequest& request);

/// The name of a device's BitName file: "P" + device + ".bnf".
u16 BitNameFileName(u16v device);
/// The BitName file of a device in a folder as the settings hold it: FolderWithSeparator(folder) + BitNameFileName(device).
std::filesystem::path BitNameFilePath(u16v outputFolder, u16v device);

/// Writes the lines to file in the code page, CR LF after each, through a temporary file renamed over it: a
/// failure leaves whatever was there. Returns the error (OutputFailed) when it cannot be written; no exception
/// leaves it.
std::optional<GenerationError> SaveBitNameFile(const std::vector<u16>& lines, const std::filesystem::path& file,
                                               const Codepage& codepage);

}  // namespace vxt
