// The music tool's step sequencer: a track is a list of patterns played in song order; a
// pattern gives each instrument a line of steps ("C5 - . E5+G5 |", or drum letters "k h s"),
// each instrument being a synthesizer voice. Looping tracks wrap their tails into their start.
#pragma once

#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

namespace quop::music {

struct NoteEvent {
  double start = 0, length = 0;  // seconds
  std::vector<double> freqs;     // a chord of one or more notes, Hz; empty for a drum
  std::string drum;              // k kick, s snare, h hat, o open hat, t tom, c clap
};

// Frequency of a note name ("A4" is 440, "C#5", "Bb3"); throws on a bad name.
double noteFrequency(const std::string& name);

// The events of one instrument's line, from `offset` seconds, `step` seconds per token.
std::vector<NoteEvent> parseLine(const std::string& line, double offset, double step, bool drums,
                                 size_t* steps);

// Renders the track described by `track` (instruments may come from `lib`) at `rate` samples
// a second, 1 to MAX_SAMPLE_RATE (the rates a file may ask for are sampleRate's).
std::vector<float> renderTrack(const YAML::Node& track, const YAML::Node& lib, int rate);

}  // namespace quop::music
