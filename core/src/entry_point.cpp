/*
 * Builds the error values of a run and sorts a caught exception into one of them by its type.
 */
#include "entry_point.h"

#include "common/errors.h"

#include <exception>
#include <new>

namespace vxt {

GenerationError RunError(GenerationErrorKind kind, std::string message, std::string file, int line) {
  return GenerationError{kind, std::move(message), std::move(file), line, nullptr};
}

GenerationError ErrorOfCurrentException() {
  try {
    // Throws the current exception again so that the clauses below can tell its type; with none
    // being handled, this would end the program.
    throw;
  } catch (const OutOfMemoryError& e) {
    return RunError(GenerationErrorKind::OutOfMemory, e.what(), e.path());
  } catch (const FileError& e) {
    return RunError(GenerationErrorKind::MissingInput, e.what(), e.path());
  } catch (const std::bad_alloc&) {
    // Must stand before std::exception, its base class, which would report it as Internal.
    return RunError(GenerationErrorKind::OutOfMemory, "out of memory");
  } catch (const std::exception& e) {
    return RunError(GenerationErrorKind::Internal, std::string("internal error: ") + VisibleNuls(e.what()));
  } catch (...) {
    return RunError(GenerationErrorKind::Internal, "internal error: an exception of an unknown type");
  }
}

}  // namespace vxt
