/*
 * Draws 64-bit numbers from four state words filled from one seed, and maps them to fractions and
 * whole ranges. Each draw moves the shared state on, so one draw more or less changes the results
 * that follow.
 */
#include "engine/base/random.h"

namespace quop {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed_(uint64_t s) {
  // splitmix advances s itself, so the words differ and even seed 0 avoids the all-zero state,
  // which next() could never leave.
  for (auto& v : s_) v = splitmix(s);
}

// xoshiro256**: small, fast and the same on every platform.
uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// The top 53 bits fit a double exactly; the largest result is 1 - 2^-53.
double Random::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int64_t Random::range(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  if (span == 0) return static_cast<int64_t>(next());
  // For range(1, 6) the span is 6, and a draw of 20 gives 1 + 2 = 3.
  return lo + static_cast<int64_t>(next() % span);
}

Random& rng() {
  static Random r;
  return r;
}

}  // namespace quop
