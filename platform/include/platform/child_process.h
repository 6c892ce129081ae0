// A helper program of the tool's own, run in a process of its own: started by its full path with
// the arguments given (no shell, no search path, no handle or descriptor of the caller's but its
// pipes), its standard output read through a pipe, the last of its standard error kept, under
// limits of memory and processor time, and ended at once when asked or when the object goes.
#pragma once

#include "common/expected.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vxt {

/// An argument of a program in the system's own form (bytes on Linux, UTF-16 on Windows).
using NativeArgument = std::filesystem::path::string_type;

/// The limits that a child process runs under; 0 means none.
struct ChildLimits {
  std::uint64_t memoryBytes = 0;  ///< its address space (Linux) or committed memory (Windows)
  unsigned cpuSeconds = 0;        ///< the processor time of all its threads together
};

/// How a child process ended.
struct ChildEnd {
  /// The way it ended.
  enum class Kind {
    Exited,    ///< it returned or called exit; code is its exit status
    Crashed,   ///< a signal (Linux) or an exception (Windows) ended it; code is the signal or exception code
    CpuLimit,  ///< it used up its processor time
    Killed,    ///< Kill ended it
  };
  Kind kind = Kind::Exited;
  std::uint32_t code = 0;
  std::string what;  ///< how it ended, in a few words for messages: "exit status 3", "signal 11 (Segmentation fault)"
};

/// What a read of the child's output gave.
enum class ChildOutput {
  Data,     ///< bytes came
  Timeout,  ///< none came in the time given
  Ended,    ///< the output is closed: the child ended or closed it
};

/// A child process while it runs, and after.
class ChildProcess {
 public:
  /// Kills the child if it still runs, and waits for it: no child outlives its object.
  virtual ~ChildProcess() = default;

  /// Waits up to timeout for output and appends what came to out (at most a pipe's worth at a time).
  virtual ChildOutput Read(std::string& out, std::chrono::milliseconds timeout) = 0;
  /// Ends the child at once (and every process it started, on Windows); nothing when it has ended already.
  virtual void Kill() = 0;
  /// Waits until the child has ended and tells how; the same answer on every call.
  virtual ChildEnd Wait() = 0;
  /// The last bytes (up to 4 KiB) that the child wrote to its standard error; all of them once Wait has returned.
  virtual std::string ErrorTail() = 0;
};

/// Starts program, an absolute path, with arguments (not counting the program itself), its standard input
/// reading nothing, under limits; or why it could not start, in the system's words.
Expected<std::unique_ptr<ChildProcess>, std::string> StartChildProcess(const std::filesystem::path& program,
                                                                       const std::vector<NativeArgument>& arguments,
                                                                       const ChildLimits& limits);

}  // namespace vxt
