// libFuzzer target of the editor's red apple's stored settings: any bytes decode without
// crashing into knobs a patrol can use (reaches finite and not below 0), and those knobs
// write out and read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "actor/enemy/redapple/redapple_knobs.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quop::setLogLevel(quop::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ra = quop::actor::enemy::redapple;
  ra::PatrolKnobs knobs = ra::decodeKnobs(std::span<const uint8_t>(data, size));
  for (double reach : {knobs.collisionSight, knobs.patrolSight})
    if (!std::isfinite(reach) || reach < 0) std::abort();
  std::vector<uint8_t> again = ra::encodeKnobs(knobs);
  if (again.size() != ra::KNOB_BLOB_SIZE || !(ra::decodeKnobs(again) == knobs)) std::abort();
  return 0;
}
