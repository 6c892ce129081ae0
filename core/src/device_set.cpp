/*
 * Matches device names against patterns and generates results for many devices in parallel.
 * GenerateEach reads the documents once, shares them among all runs, and lets several threads draw
 * device indexes from one counter until none is left.
 */
#include "core/device_set.h"

#include "core/documents_read.h"
#include "entry_point.h"
#include "platform/processors.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>

namespace vxt {

bool FitsDevicePattern(u16v pattern, u16v device) {
  // The classic matching of a pattern with one star remembered: on a mismatch, the last star takes one more character.
  size_t p = 0, d = 0;
  std::optional<size_t> star;
  size_t starDevice = 0;
  while (d < device.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || UpperAZChar(pattern[p]) == UpperAZChar(device[d]))) {
      ++p;
      ++d;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      starDevice = d;
    } else if (star) {
      // With 18F*20 and 18F2220 the star first takes nothing, then 2, then 22, after which 20 fits
      // the rest.
      p = *star + 1;
      d = ++starDevice;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The device is used up here, so anything but stars left in the pattern is a mismatch: 18F45
  // does not fit 18F4.
  return p == pattern.size();
}

std::vector<Expected<GenerationResult, GenerationError>> GenerateEach(const GenerationRequest& request,
                                                                      const std::vector<u16>& devices,
                                                                      unsigned threads) {
  using Outcome = Expected<GenerationResult, GenerationError>;
  GenerationRequest shared = request;
  if (!shared.documentsRead) {
    auto read = ReadDocumentsOnce(request);
    // A failed reading becomes the outcome of each device, so the answer still has one entry per
    // device.
    if (!read) return std::vector<Outcome>(devices.size(), Outcome(read.error()));
    shared.documentsRead = read.value();
  }
  std::vector<std::optional<Outcome>> outcomes(devices.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // Each index goes to one thread, so the slots are written without a lock.
    for (size_t i; (i = next.fetch_add(1)) < devices.size();) {
      // An exception leaving a worker thread would end the program; here it becomes that device's
      // outcome.
      outcomes[i].emplace(AtEntryPoint<GenerationResult>([&] {
        GenerationRequest one = shared;
        one.device = devices[i];
        return Generate(one);
      }));
    }
  };
  const size_t count = std::min<size_t>(threads > 0 ? threads : UsableProcessors(), devices.size());
  {
    // The calling thread works too, so that a thread the system refuses only makes the run slower.
    std::vector<std::jthread> workers;
    try {
      for (size_t t = 1; t < count; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
  }
  // The workers were joined when their block closed, so each slot is filled, in the order of
  // devices.
  std::vector<Outcome> results;
  results.reserve(devices.size());
  for (std::optional<Outcome>& outcome : outcomes) results.push_back(std::move(*outcome));
  return results;
}

}  // namespace vxt
