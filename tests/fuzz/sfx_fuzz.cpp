// Fuzz target of the sound tool: any text as a group file of sounds (a sample rate, sounds
// made of voices) is rendered or refused with an error, never a crash, and a sound it renders
// is no longer than its voices allow. Rendered at a low rate of its own, so that the longest
// sound a file may ask for stays quick; the rate only scales the sample counts.
#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/sfx/synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sfx = quop::sfx;
  constexpr int kRate = 50;
  try {
    YAML::Node root = YAML::Load(std::string(reinterpret_cast<const char*>(data), size));
    if (!root.IsMap()) return 0;
    sfx::sampleRate(root["rate"], 22050);
    for (const auto& kv : root["sounds"]) {
      try {
        std::vector<float> s = sfx::renderSound(kv.second, kRate);
        if (s.size() > sfx::MAX_SOUND_SECONDS * kRate + 1) std::abort();
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {  // what the tool reports and stops on
  }
  return 0;
}
