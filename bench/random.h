// The generator's source of chance: splitmix64, the same sequence on every platform
// for the same seed, so that a seed names one input set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxt::bench {

/// A small deterministic random generator.
class Random {
 public:
  /// A generator whose sequence the seed decides.
  explicit Random(std::uint64_t seed) : state_(seed) {}

  /// The next 64 random bits.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0 to n - 1; 0 when n is not positive.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  /// True with probability percent / 100.
  bool Chance(int percent) { return Below(100) < percent; }
  /// One element of a non-empty vector.
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Below(static_cast<int>(v.size())))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace vxt::bench
