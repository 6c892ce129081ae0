// The bytes that the child program of the child process tests writes, known to both sides.
#pragma once

#include <cstddef>
#include <string>

namespace vxt::test {

/// count letters of a hash of their position: no run of them repeats, so that a piece shows where it was cut from.
inline std::string ChildPattern(std::size_t count) {
  std::string bytes(count, ' ');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + ((i * 2654435761u) >> 13) % 26);
  return bytes;
}

}  // namespace vxt::test
