// Runs a program as a process of its own and measures it as the system accounts for it:
// the wall time, the CPU time (user and system), the peak resident memory and the page faults.
#pragma once

#include <string>
#include <vector>

namespace vxt::bench {

/// What one run of a program cost.
struct ProcessRun {
  double wallMs = 0;      ///< from the start of the process to its end
  double cpuMs = 0;       ///< user and system time of the process
  double peakMb = 0;      ///< peak resident memory of the process, in megabytes (2^20 bytes)
  long pageFaults = 0;    ///< page faults of the process, minor and major
  int exitStatus = 0;     ///< the process's exit status; 128 + the signal when a signal ended it
};

/// Runs command (the program, found on PATH, then its arguments) with its output and errors thrown away and waits
/// for its end; throws std::runtime_error when it cannot be started.
ProcessRun RunProcess(const std::vector<std::string>& command);

}  // namespace vxt::bench
