// Where the failures of a run become values: the errors that the run's steps answer,
// and the one catch of each entry point, which turns any exception that reaches it into
// a GenerationError, so that no front end ever sees one.
#pragma once

#include "common/expected.h"
#include "core/generation_error.h"

#include <string>

namespace vxt {

/// An error without result: kind, message, and the file and line at fault where there are such.
GenerationError RunError(GenerationErrorKind kind, std::string message, std::string file = {}, int line = 0);

/// The error that the exception being handled stands for: a file that cannot be read (MissingInput) or memory
/// that ran out while it was read (OutOfMemory), both named; memory that ran out elsewhere; any other exception,
/// a fault of the program (Internal). Only within a catch block.
GenerationError ErrorOfCurrentException();

/// What work answers, or the error of an exception that escapes it.
template <class T, class Work>
Expected<T, GenerationError> AtEntryPoint(Work&& work) {
  try {
    return work();
  } catch (...) {
    try {
      return ErrorOfCurrentException();
    } catch (...) {
      // The error's own text did not fit into the memory left; this one needs none.
      return RunError(GenerationErrorKind::OutOfMemory, "out of memory");
    }
  }
}

}  // namespace vxt
