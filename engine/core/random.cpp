#include "engine/core/random.h"

#include <utility>

namespace vex {
namespace {

uint64_t splitmix64(uint64_t& x) {
  x += 0x9e3779b97f4a7c15ULL;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t s) { seed(s); }

void Random::seed(uint64_t s) {
  // splitmix64 never yields four zero words, which xoshiro could not leave.
  uint64_t x = s;
  for (uint64_t& word : s_) word = splitmix64(x);
}

uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  // At most 2^32 values, so the span fits and the arithmetic stays unsigned.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Reject the low end that would make some values one draw more likely.
  const uint64_t threshold = (0 - span) % span;
  uint64_t r = next();
  while (r < threshold) r = next();
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

double Random::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

}  // namespace vex
