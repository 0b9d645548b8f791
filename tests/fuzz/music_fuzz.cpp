// Fuzz target of the music tool: any text as a track (tempo, steps, instruments, patterns,
// song, loop, echo), with the game's own instrument library, is rendered or refused with an
// error, never a crash, and what it renders is no longer than a track may be. Rendered at a
// low rate of its own (the rate only scales the sample counts), so that the longest track
// stays quick: a note of the fastest tempo still makes samples with its release.
#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/music/sequencer.h"
#include "tools/sfx/synth.h"

namespace {
YAML::Node library;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path lib =
      std::filesystem::path(QUOP_SOURCE_DIR) / "content/music/lib/instruments.yaml";
  if (std::filesystem::exists(lib)) library = YAML::LoadFile(lib.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sfx = quop::sfx;
  constexpr int kRate = 400;
  try {
    YAML::Node track = YAML::Load(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<float> s = quop::music::renderTrack(track, library, kRate);
    // The song and its last notes' tails: at most a track's length and a voice's.
    if (s.size() > 2 * sfx::MAX_SOUND_SECONDS * kRate + 1) std::abort();
  } catch (const std::exception&) {  // what the tool reports and stops on
  }
  return 0;
}
