/*
 * Both writers end in the same binary write into an existing folder; the tone is built and encoded
 * in memory first.
 */
#include "tests/support/sound_files.h"

#include <fstream>

#include "engine/audio/audio_wav.h"

namespace quop {

std::string writeBytes(const std::filesystem::path& dir, const std::string& name,
                       const std::string& bytes) {
  std::filesystem::path p = dir / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

std::string writeToneWav(const std::filesystem::path& dir, const std::string& name,
                         double seconds) {
  // The sample rate is passed twice and must agree, or the tone's length would differ from
  // `seconds`.
  return writeBytes(dir, name, encodeWav(toneSamples(seconds, 440, 8000), 8000));
}

}  // namespace quop
