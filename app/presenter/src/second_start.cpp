/*
 * Answers a second start: exactly two arguments give exit status 1 and a message, other counts the
 * default answer.
 */
#include "presenter/second_start.h"

#include "core/generation.h"

namespace vxt {

SecondStartAnswer AnswerSecondStart(const std::vector<u16>& arguments) {
  if (arguments.size() != 2) return {};
  return {1, false,
          u"Another copy of the program is running: nothing was written for " + NormaliseDeviceName(arguments[0]) +
              u". Close it, then start again."};
}

}  // namespace vxt
