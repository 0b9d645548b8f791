// The engine's seedable random source: every random draw of the game goes through it so
// that a run with the same seed and the same taps plays the same.
#pragma once

#include <cstdint>

namespace quop {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_(seed); }
  void seed(uint64_t s) { seed_(s); }
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // A whole number uniform in [lo, hi], both included.
  int64_t range(int64_t lo, int64_t hi);
  uint64_t next();

 private:
  void seed_(uint64_t s);
  uint64_t s_[4];
};

Random& rng();

}  // namespace quop
