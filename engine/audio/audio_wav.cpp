/*
 * Builds a whole WAV file in a string and computes sine samples to put in one. Header fields and
 * samples alike go out through put16, low byte first, so the bytes are the same on any machine.
 */
#include "engine/audio/audio_wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quop {
namespace {

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
  channels = std::max(channels, 1);
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts what follows this field: 36 header bytes and the data. 100 samples give 200 data bytes,
  // so 236 here and 244 in the whole string.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(sampleRate));
  put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

std::vector<int16_t> toneSamples(double seconds, double hz, int sampleRate, double amplitude) {
  // A negative duration gives no samples, and a fraction of a sample is dropped.
  size_t n = static_cast<size_t>(std::max(0.0, seconds) * sampleRate);
  std::vector<int16_t> out(n);
  // 32767, not 32768, keeps the positive peak inside int16_t.
  double a = std::clamp(amplitude, 0.0, 1.0) * 32767.0;
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<int16_t>(a * std::sin(2 * std::numbers::pi * hz * i / sampleRate));
  return out;
}

}  // namespace quop
