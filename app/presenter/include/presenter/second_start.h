// What a start of the desktop program does while another copy runs: a start
// without the unattended arguments brings the running window forward and ends
// quietly; an unattended start writes nothing, and says so, with a status that
// scripts and the IDE can see.
#pragma once

#include "common/text.h"

#include <vector>

namespace vxt {

/// How a start ends while another copy of the program runs.
struct SecondStartAnswer {
  int exitStatus = 0;            ///< the program's exit status
  bool bringForward = true;      ///< ask the running copy to come to the front
  u16 message;                   ///< why nothing was written, for the standard error (and a box on Windows); empty: none
};

/// The answer for a start with these arguments (the program's name left out).
SecondStartAnswer AnswerSecondStart(const std::vector<u16>& arguments);

}  // namespace vxt
