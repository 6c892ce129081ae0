// The system's own words for an error code of Windows.
#pragma once

#include <string>

namespace vxt::win32 {

/// The system's text for an error code (GetLastError's, or a status that a function returns), without its line
/// break and full stop; "error <code>" when the system has no text for it.
std::string SystemReason(unsigned long code);

}  // namespace vxt::win32
