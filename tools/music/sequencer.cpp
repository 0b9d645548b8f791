#include "tools/music/sequencer.h"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/sfx/synth.h"

namespace quop::music {
namespace {

using sfx::SynthError;

// The drum kit's sounds, as voices of the synthesizer starting at 0 (read once).
const std::vector<sfx::Voice>& drumSound(char c) {
  static const auto kit = [] {
    auto read = [](std::initializer_list<const char*> yaml) {
      std::vector<sfx::Voice> voices;
      for (const char* v : yaml) voices.push_back(sfx::readVoice(YAML::Load(v)));
      return voices;
    };
    std::map<char, std::vector<sfx::Voice>> k;
    k['k'] =
        read({"{wave: sine, freq: [150, 42], length: 0.22, attack: 0.001, decay: 0.2, "
              "gain: 1.0}",
              "{wave: noise, length: 0.01, lowpass: 2000, gain: 0.3}"});
    k['s'] =
        read({"{wave: noise, length: 0.16, highpass: 1200, lowpass: 7000, attack: 0.001, "
              "decay: 0.14, gain: 0.55}",
              "{wave: triangle, freq: [240, 180], length: 0.08, decay: 0.07, gain: 0.4}"});
    k['h'] =
        read({"{wave: noise, length: 0.04, highpass: 7000, attack: 0.001, decay: 0.035, "
              "gain: 0.25}"});
    k['o'] =
        read({"{wave: noise, length: 0.22, highpass: 6000, attack: 0.001, decay: 0.2, "
              "gain: 0.22}"});
    k['t'] =
        read({"{wave: sine, freq: [220, 110], length: 0.25, attack: 0.001, decay: 0.22, "
              "gain: 0.7}"});
    k['c'] =
        read({"{wave: noise, length: 0.03, highpass: 900, lowpass: 5000, repeat: 3, every: "
              "0.012, fade: 0.9, gain: 0.45}"});
    k['b'] =
        read({"{wave: noise, length: 0.12, highpass: 8000, attack: 0.005, decay: 0.1, "
              "gain: 0.25, repeat: 2, every: 0.03, fade: 0.7}",  // a sleigh bell
              "{wave: sine, freq: 3520, length: 0.1, decay: 0.08, gain: 0.1}"});
    return k;
  }();
  const auto it = kit.find(c);
  if (it == kit.end()) throw SynthError(std::string("unknown drum '") + c + "'");
  return it->second;
}

// The drum kit, as voices of the synthesizer.
std::vector<sfx::Voice> drumVoices(const std::string& d, double at) {
  std::vector<sfx::Voice> out;
  for (char c : d)
    for (sfx::Voice v : drumSound(c)) {
      v.start += at;
      out.push_back(std::move(v));
    }
  return out;
}

// An instrument that plays notes: its settings read once, with the note's own four (pitch,
// start, length and release) set for each note as if written into a copy of the settings.
struct Instrument {
  sfx::Voice settings;
  double release = 0.05;

  explicit Instrument(const YAML::Node& def) {
    if (def["release"]) release = def["release"].as<double>();
    YAML::Node v = YAML::Clone(def);
    v.remove("kit");
    // Stand-ins for the note's pitch and start; a release that is no number fails as the
    // note's length would.
    v["freq"] = 440.0;
    v["start"] = 0.0;
    v["length"] = release;
    v["release"] = release;
    settings = sfx::readVoiceSettings(v);
  }

  sfx::Voice note(double freq, const NoteEvent& e) const {
    sfx::Voice v = settings;
    v.freq = {freq};
    v.start = e.start;
    v.length = e.length + release;
    v.release = release;
    sfx::checkVoice(v);
    return v;
  }
};

// Adds `part`, whose first sample is sample `base` of the mix.
void mixInto(std::vector<float>& mix, const std::vector<float>& part, size_t base) {
  if (part.empty()) return;
  if (mix.size() < base + part.size()) mix.resize(base + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) mix[base + i] += part[i];
}

}  // namespace

double noteFrequency(const std::string& name) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
  if (name.size() < 2) throw SynthError("bad note '" + name + "'");
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') throw SynthError("bad note '" + name + "'");
  int semi = base[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    semi += 1, ++i;
  else if (name[i] == 'b')
    semi -= 1, ++i;
  // One octave digit (0 to 9), nothing after it.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
    throw SynthError("bad note '" + name + "'");
  int octave = name[i] - '0';
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<NoteEvent> parseLine(const std::string& line, double offset, double step, bool drums,
                                 size_t* steps) {
  std::vector<NoteEvent> out;
  std::stringstream ss(line);
  std::string tok;
  size_t n = 0;
  while (ss >> tok) {
    if (tok == "|") continue;
    double at = offset + n * step;
    ++n;
    if (tok == ".") continue;
    if (tok == "-") {  // holds the note before
      if (!out.empty() && !drums) out.back().length += step;
      continue;
    }
    NoteEvent e;
    e.start = at;
    e.length = step;
    if (drums) {
      for (char c : tok)
        if (c != '+') e.drum += c;
    } else {
      std::stringstream parts(tok);
      std::string note;
      while (std::getline(parts, note, '+')) e.freqs.push_back(noteFrequency(note));
    }
    out.push_back(e);
  }
  if (steps) *steps = n;
  return out;
}

std::vector<float> renderTrack(const YAML::Node& track, const YAML::Node& lib, int rate) {
  if (!track.IsMap()) throw SynthError("a track is a record of its instruments, patterns and song");
  if (rate < 1 || rate > sfx::MAX_SAMPLE_RATE) throw SynthError("no such sample rate");
  // A tempo of 0 or steps of 0 made steps of no length or of an endless one.
  const double tempo = track["tempo"] ? track["tempo"].as<double>() : 120;
  if (!(tempo >= 1 && tempo <= 1000))
    throw SynthError("'tempo' must be from 1 to 1000 beats a minute");
  const int perBeat = track["steps"] ? track["steps"].as<int>() : 4;
  if (perBeat < 1 || perBeat > 64) throw SynthError("'steps' must be from 1 to 64 a beat");
  const double step = 60.0 / tempo / perBeat;
  const bool loop = track["loop"] && track["loop"].as<bool>();
  const YAML::Node instruments = track["instruments"];
  auto instrument = [&](const std::string& name) -> YAML::Node {
    // A name of the library's instruments is looked up, not assigned over: assigning to a
    // yaml-cpp node writes through into the track, and joins the track's nodes to the
    // library's for as long as the library lives.
    const YAML::Node ref = instruments[name];
    const YAML::Node def = ref && ref.IsScalar() ? lib[ref.Scalar()] : ref;
    if (!def || !def.IsMap()) throw SynthError("no instrument '" + name + "'");
    return def;
  };
  std::vector<float> mix;
  sfx::VoiceBudget budget;
  // Each instrument's settings, read at its first note and kept for the rest of the song
  // (a song of many parts read them again for every part).
  std::map<std::string, Instrument> played;
  double t = 0;
  for (const auto& part : track["song"]) {
    const std::string pname = part.Scalar();
    const YAML::Node pattern = track["patterns"][pname];
    if (!pattern) throw SynthError("no pattern '" + pname + "'");
    size_t longest = 0;
    // Every note of the pattern starts at t or later: each part holds samples from there on.
    const size_t base = static_cast<size_t>(std::lround(t * rate));
    for (const auto& kv : pattern) {
      const std::string inst = kv.first.Scalar();
      const YAML::Node def = instrument(inst);
      const bool drums = def["kit"] && def["kit"].as<bool>();
      size_t n = 0;
      std::vector<float> partMix;
      const Instrument* notes = nullptr;  // read at the first note, as each note was read
      for (const NoteEvent& e : parseLine(kv.second.Scalar(), t, step, drums, &n)) {
        if (drums) {
          for (const sfx::Voice& v : drumVoices(e.drum, e.start)) {
            budget.spend(v);
            sfx::renderVoice(v, rate, partMix, base);
          }
          continue;
        }
        for (double f : e.freqs) {
          if (!notes) notes = &played.try_emplace(inst, def).first->second;
          const sfx::Voice voice = notes->note(f, e);
          budget.spend(voice);
          sfx::renderVoice(voice, rate, partMix, base);
        }
      }
      if (def["volume"]) {
        const float k = def["volume"].as<float>();
        if (!std::isfinite(k)) throw SynthError("'volume' must be a finite number");
        for (float& x : partMix) x *= k;
      }
      mixInto(mix, partMix, base);
      longest = std::max(longest, n);
    }
    t += longest * step;
    if (t > sfx::MAX_SOUND_SECONDS)
      throw SynthError("the song lasts past the " +
                       std::to_string(static_cast<int>(sfx::MAX_SOUND_SECONDS)) +
                       " s a track may last");
  }
  const size_t total = static_cast<size_t>(std::lround(t * rate));
  // A loop wraps its tail round its length: it needs one.
  if (loop && total == 0) throw SynthError("a looping track needs at least one step of music");
  if (mix.size() < total) mix.resize(total, 0.0f);
  // An echo, wrapping round for a loop.
  if (const YAML::Node echo = track["echo"]) {
    if (!echo.IsSequence() || echo.size() != 2) throw SynthError("'echo' is [delay, feedback]");
    const double delay = echo[0].as<double>();
    const float fb = echo[1].as<float>();
    if (!(delay >= 0 && delay <= 10) || !(std::fabs(fb) <= 1))
      throw SynthError("'echo' is a delay of 0 to 10 s and a feedback of -1 to 1");
    const size_t d = static_cast<size_t>(delay * rate);
    if (d > 0)
      for (size_t i = d; i < mix.size(); ++i) mix[i] += mix[i - d] * fb;
  }
  if (loop && mix.size() > total) {
    for (size_t i = total; i < mix.size(); ++i) mix[i % total] += mix[i];
    mix.resize(total);
  }
  for (float& x : mix) x = static_cast<float>(std::tanh(x * 0.9));
  sfx::normalize(mix, 0.85);
  if (!loop) {  // end softly
    const size_t fade = std::min(mix.size(), static_cast<size_t>(rate * 0.5));
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  return mix;
}

}  // namespace quop::music
