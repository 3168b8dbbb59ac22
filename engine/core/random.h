#pragma once
// Seedable random numbers with a fixed algorithm (xoshiro256** seeded through
// splitmix64), written out here so that a seed gives the same numbers with
// every compiler and standard library: recorded runs replay exactly.
#include <cstdint>

namespace vex {

class Random {
 public:
  /// Any seed is fine, 0 included.
  explicit Random(uint64_t seed);

  /// A whole number in lo..hi, both included, every value equally likely.
  /// Bounds given the wrong way round are swapped.
  int range(int lo, int hi);
  /// A number in [0, 1) with 53 random bits.
  double unit();
  /// Restarts the sequence as if freshly made with this seed.
  void seed(uint64_t seed);
  /// The next raw 64 bits.
  uint64_t next();

 private:
  uint64_t s_[4] = {0, 0, 0, 0};
};

}  // namespace vex
