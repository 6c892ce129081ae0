// Why a generation run failed: a kind that each front end answers in its own way, one
// line of text, and the file and line at fault.
#pragma once

#include <memory>
#include <string>

namespace vxt {

/// What kind of failure ended a run; each front end answers it in its own way (the command line's exit status).
enum class GenerationErrorKind {
  InvalidDevice,  ///< the device name is empty or could lead a file out of its folder
  /// An input (include folder or file, datasheet, description file) is missing or unreadable, or a datasheet is
  /// neither a PDF nor text.
  MissingInput,
  ScanStopped,    ///< a line of the datasheet stopped the scan
  OutputFailed,   ///< the output folder is missing, or the BitName file cannot be written
  OutputIsInput,  ///< the BitName file or a text dump would replace a file that the run reads
  NotADatasheet,  ///< no register heading of the datasheet matched a register of the device (or it is empty)
  Cancelled,      ///< the reading of a PDF datasheet was cancelled
  OutOfMemory,    ///< memory ran out (an input larger than memory holds)
  Internal,       ///< a fault of the program itself, which no input explains
};

struct GenerationResult;

/// Why a run failed: one line of text, and the file and line at fault where there are such.
struct GenerationError {
  GenerationErrorKind kind;
  std::string message;  ///< the whole message, UTF-8, naming the file (and line) itself
  std::string file;     ///< the file at fault, UTF-8; empty when none
  int line = 0;         ///< 1-based line in that file; 0 when none
  /// NotADatasheet: what the run made all the same, for a front end that writes it when the user asks to.
  std::shared_ptr<const GenerationResult> refused;
};

}  // namespace vxt
