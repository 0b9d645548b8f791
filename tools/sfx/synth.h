// A small synthesizer for the game's sound effects and the instruments of its music:
// oscillators (sine, square, saw, triangle, noise, a voice with vowel formants, a plucked
// string), pitch sweeps, arpeggios and vibrato, envelopes, filters and echoes, mixed into
// mono floating-point samples. Every parameter comes from a YAML map.
#pragma once

#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace quop::sfx {

struct SynthError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One sound source: what it plays, when, for how long and how it is shaped.
struct Voice {
  std::string wave = "sine";      // sine square saw triangle noise voice pluck
  std::vector<double> freq{440};  // Hz; several points sweep evenly through the voice
  bool expSweep = true;
  std::vector<double> notes;         // semitone steps played in turn (an arpeggio)
  double noteStep = 0.06;            // seconds per arpeggio step
  double vibRate = 0, vibDepth = 0;  // Hz, semitones
  double duty = 0.5;
  std::vector<std::string> vowels;  // for "voice": a, e, i, o, u, morphing through the sound
  double start = 0, length = 0.3;   // seconds
  double attack = 0.005, hold = 0, decay = -1, sustain = 0, release = 0.02;
  std::vector<std::pair<double, double>> env;  // explicit (time, level) points
  std::vector<double> lowpass, highpass;       // Hz, swept like freq
  double gain = 1;
  int repeat = 1;
  double every = 0.1, fade = 0.5;  // echo spacing and loudness kept per echo
  unsigned seed = 1;
};

// Far beyond any sound or track the game has, so that a mistyped number is refused with a
// line instead of filling the memory: no voice ends later than this (echoes included), and
// sample rates stay within these.
inline constexpr double MAX_SOUND_SECONDS = 600;
inline constexpr int MIN_SAMPLE_RATE = 8000, MAX_SAMPLE_RATE = 96000;

// The most voice time one sound or track may render, every voice and echo counted: it
// bounds the time a file can make a tool take.
inline constexpr double MAX_VOICE_SECONDS = 3000;

// Counts the voice time rendered against MAX_VOICE_SECONDS; SynthError past it.
struct VoiceBudget {
  double used = 0;
  void spend(const Voice& v);
};

// Reads a voice; SynthError for a setting that is missing, of the wrong kind or out of range.
Voice readVoice(const YAML::Node& n);
// readVoice in two halves, for voices made by the thousand from one set of settings: the
// settings as they are written (SynthError for one of the wrong kind or not finite), then
// whether they make a voice that can play (SynthError for one out of range).
Voice readVoiceSettings(const YAML::Node& n);
void checkVoice(const Voice& v);
// The sample rate a file asks for (`fallback` when it names none); SynthError when outside
// MIN_SAMPLE_RATE to MAX_SAMPLE_RATE.
int sampleRate(const YAML::Node& n, int fallback);
// One sound of a group file ({voices: [...], loop: seconds, peak: level}), ready to write.
std::vector<float> renderSound(const YAML::Node& def, int rate);

// Adds the voice into `out` (samples at `rate`), growing it as needed. `out` may hold the
// samples from `base` on only: out[0] is sample `base`; a voice starting before it is a
// SynthError.
void renderVoice(const Voice& v, int rate, std::vector<float>& out, size_t base = 0);

// Scales the samples so that the loudest is `peak`; nothing for silence.
void normalize(std::vector<float>& s, double peak);
// Makes a sound loop without a click: its last `seconds` are blended into its start.
void makeLoop(std::vector<float>& s, int rate, double seconds);

// 16-bit mono PCM WAV.
void writeWav(const std::string& file, const std::vector<float>& s, int rate);

}  // namespace quop::sfx
