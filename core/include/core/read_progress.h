// How a long reading (the pages of a PDF) tells its progress, learns that it should stop,
// and runs where the caller wants it: under a progress dialog, say.
#pragma once

#include <functional>

namespace vxt {

/// The progress and cancel of a reading, and where it runs. pageRead and cancelled are called from the reading
/// threads, one call at a time; any of the three may be empty.
struct ReadProgress {
  std::function<void(int pagesDone, int pages)> pageRead;  ///< after each page
  /// Asked before each page, once after the last and once more when runReading has returned: true stops the
  /// reading, which then ends as cancelled.
  std::function<bool()> cancelled;
  /// Runs reading, which takes a while, where the caller wants it (on a thread of its own under a progress
  /// dialog, say), and returns when reading has returned; an exception of reading is thrown on from here.
  /// Empty: reading runs at once, on the calling thread. Only a reading that takes a while comes here: a text
  /// document is read without it.
  std::function<void(const std::function<void()>& reading)> runReading;
};

}  // namespace vxt
