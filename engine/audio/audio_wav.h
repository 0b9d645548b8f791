// PCM WAV encoding of generated sounds (the audio demo and tests write their own files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quop {

// A 16-bit PCM WAV file holding `samples` (interleaved when `channels` > 1).
std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels = 1);

// `seconds` of a sine tone at `hz`, at `amplitude` (0 to 1) of full scale, one channel.
std::vector<int16_t> toneSamples(double seconds, double hz, int sampleRate, double amplitude = 0.5);

}  // namespace quop
