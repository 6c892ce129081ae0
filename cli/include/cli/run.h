// One run of vxt-bnf: from the command line to the BitName file, with the exit status.
#pragma once

#include "core/generation_error.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vxt::cli {

/// Exit statuses of vxt-bnf.
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,        ///< the command line cannot be used (unknown option, bad device name, unknown code page,
                         ///< an output that is one of the inputs)
  kExitInput = 2,        ///< an input is missing or unreadable (include file, datasheet, description or settings file)
  kExitScan = 3,         ///< the scan stopped at a line, no heading matched, or a doubtful file would replace one
  kExitOutput = 4,       ///< the BitName file cannot be written (or its folder does not exist), or its path cannot be printed
  kExitCancelled = 5,    ///< the reading of a PDF was cancelled
};

/// The exit status of a run that ended with an error of kind: a missing or unreadable input, memory that ran out
/// and a fault of the program itself kExitInput, a refused device name and an output that is one of the inputs
/// kExitUsage, a stopped scan and a datasheet
/// none of whose headings matched kExitScan, an output that cannot be written kExitOutput, a cancel kExitCancelled.
ExitCode ExitCodeOf(GenerationErrorKind kind);

/// Runs the command line (arguments without the program's name): writes the path (and the report) to out,
/// the one-line error, prefixed "vxt-bnf: ", to err. Never asks anything; writes no file on any error but a
/// failed printing of the path, which comes after the file is written (exit kExitOutput, and the message says so).
/// When err is the process's standard error and a terminal (errIsTerminal), the reading of a PDF shows its
/// progress there on one line, which SIGINT or SIGTERM ends with a line end before they end the program.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace vxt::cli
