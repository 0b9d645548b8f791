// Fuzz target: every description parser must take any text without crashing, and a
// keyframe animation it accepts must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gfx/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  quop::parseBitmapSourceDesc(text, error);
  quop::parseAtlasDesc(text, error);
  quop::parseFontDesc(text, error);
  if (auto anim = quop::parseKeyframeAnimationDesc(text, error)) {
    auto written = quop::writeKeyframeAnimationDesc(*anim, error);
    if (!written) std::abort();  // what was read can be written
    auto back = quop::parseKeyframeAnimationDesc(*written, error);
    if (!back || !(*back == *anim)) std::abort();
  }
  return 0;
}
