/*
 * Turns voice descriptions in YAML into mono float samples and writes them as WAV. A description
 * is read into a Voice, checked, counted against a budget of voice seconds and then added sample
 * by sample into a shared buffer. Whole sounds are then looped if asked and scaled to a peak. The
 * music sequencer uses the same reading, checking and rendering steps one by one, so each must
 * hold without the others having just run. Mistakes are reported by throwing SynthError.
 */
#include "tools/sfx/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>

#include "tools/yaml_fields.h"

namespace quop::sfx {
namespace {

constexpr double kTau = 6.283185307179586;

// A number of a voice's setting: NaN and the infinities are refused here, so that nothing
// below meets them (a NaN start or step made a size out of nothing).
double finite(const YAML::Node& n, const char* what) {
  double d = n.as<double>();
  if (!std::isfinite(d)) throw SynthError(std::string("'") + what + "' must be a finite number");
  return d;
}

// A missing node gives an empty list and a single number a list of one, so a fixed value and a
// sweep are handled alike by sweep().
std::vector<double> numbers(const YAML::Node& n, const char* what) {
  std::vector<double> out;
  if (!n) return out;
  if (n.IsSequence())
    for (const auto& e : n) out.push_back(finite(e, what));
  else
    out.push_back(finite(n, what));
  return out;
}

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void inRange(double v, double lo, double hi, const char* what) {
  if (!(v >= lo && v <= hi))  // NaN too
    throw SynthError(std::string("'") + what + "' must be from " + numberText(lo) + " to " +
                     numberText(hi) + ", not " + numberText(v));
}

// Value of a swept parameter at fraction f of the voice.
double sweep(const std::vector<double>& pts, double f, bool exponential) {
  if (pts.empty()) return 0;
  if (pts.size() == 1) return pts[0];
  // Points are spread evenly over the voice: with three points, f = 0.75 gives pos 1.5, halfway
  // between the second and the third.
  double pos = std::clamp(f, 0.0, 1.0) * (pts.size() - 1);
  // At f = 1 pos is the last index; the limit keeps i + 1 inside the list and k becomes 1, which
  // gives the last point.
  size_t i = std::min(static_cast<size_t>(pos), pts.size() - 2);
  double k = pos - i, a = pts[i], b = pts[i + 1];
  // Equal ratios in equal times, as the ear hears pitch: halfway from 100 to 400 is 200, where the
  // straight line gives 250. A ratio needs both ends above 0, so other segments are straight.
  if (exponential && a > 0 && b > 0) return a * std::pow(b / a, k);
  return a + (b - a) * k;
}

// Formant frequencies and levels of the vowels (a rough, friendly set).
struct Vowel {
  double f[3];
  double g[3];
};
const std::map<std::string, Vowel>& vowels() {
  static const std::map<std::string, Vowel> v = {
      {"a", {{800, 1200, 2800}, {1.0, 0.6, 0.2}}},  {"e", {{450, 1900, 2700}, {1.0, 0.5, 0.25}}},
      {"i", {{320, 2300, 3000}, {1.0, 0.35, 0.2}}}, {"o", {{500, 900, 2600}, {1.0, 0.7, 0.1}}},
      {"u", {{330, 800, 2400}, {1.0, 0.4, 0.1}}},
  };
  return v;
}

// A two-pole resonant band pass (RBJ, constant peak gain).
struct BandPass {
  // The middle input coefficient b1 is 0 in this filter and is left out. x1 to y2 remember the
  // last two inputs and outputs, and set() leaves them alone so that retuning does not break the
  // sound.
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(double f, double q, int rate) {
    // The centre is held to 0.45 of the sample rate, below the half at which the filter stops
    // making sense.
    double w = kTau * std::min(f, rate * 0.45) / rate, alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double run(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// One-pole filters, cut-off changing per sample.
struct OnePole {
  double y = 0;
  double low(double x, double f, int rate) {
    // The share of the gap to the input that is closed in one sample; a cut-off of 0 closes none,
    // a high one nearly all.
    double k = 1 - std::exp(-kTau * f / rate);
    y += k * (x - y);
    return y;
  }
};

// The level at x seconds into one play of the voice. A list of `env` points replaces attack, hold,
// decay, sustain and release altogether; the points are taken in the order given, so their times
// must rise.
double envelope(const Voice& v, double x) {
  if (!v.env.empty()) {
    if (x <= v.env.front().first) return v.env.front().second;
    for (size_t i = 0; i + 1 < v.env.size(); ++i)
      if (x < v.env[i + 1].first) {
        double span = v.env[i + 1].first - v.env[i].first;
        double k = span > 0 ? (x - v.env[i].first) / span : 1;
        return v.env[i].second + (v.env[i + 1].second - v.env[i].second) * k;
      }
    return v.env.back().second;
  }
  double level;
  if (x < v.attack) {
    level = x / std::max(v.attack, 1e-6);
  } else if (x < v.attack + v.hold) {
    level = 1;
  } else {
    // A decay of 0 or less stretches over the voice's whole length.
    double d = v.decay > 0 ? v.decay : v.length;
    double k = (x - v.attack - v.hold) / std::max(d, 1e-6);
    // exp(-4.6) is about 0.01, so after one decay time only a hundredth of the way down to the
    // sustain level is left.
    level = v.sustain + (1 - v.sustain) * std::exp(-4.6 * k);
  }
  double tail = v.length - x;
  // The release fades whatever level the shape has reached: with length 0.5 and release 0.1, the
  // level at 0.45 is halved. It lies inside the length, which is why the sequencer adds the
  // release to a note's length.
  if (tail < v.release) level *= std::max(tail, 0.0) / std::max(v.release, 1e-6);
  return level;
}

enum class Wave { Sine, Square, Saw, Triangle, Noise, Voice, Pluck };

Wave waveOf(const std::string& name) {
  static const std::pair<const char*, Wave> waves[] = {
      {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
      {"triangle", Wave::Triangle}, {"noise", Wave::Noise},   {"voice", Wave::Voice},
      {"pluck", Wave::Pluck}};
  for (const auto& [n, w] : waves)
    if (name == n) return w;
  throw SynthError("unknown wave '" + name + "'");
}

// When the voice plays: a span that a sample count can hold. (A start below 0 or past the
// size a count holds once made the buffer too small for what was written into it.)
void checkSpan(const Voice& v) {
  inRange(v.start, 0, MAX_SOUND_SECONDS, "start");
  inRange(v.every, 0, MAX_SOUND_SECONDS, "every");
  inRange(v.length, 1e-9, MAX_SOUND_SECONDS, "length");
  if (v.repeat < 1 || v.repeat > 64) throw SynthError("'repeat' must be 1 to 64");
  // Where the last echo ends: the samples the voice needs.
  const double end = v.start + (v.repeat - 1) * v.every + v.length;
  // A start of 1, three plays 0.5 apart and a length of 2 end at 4 s.
  if (end > MAX_SOUND_SECONDS)
    throw SynthError("the voice ends " + numberText(end) + " s in, past the " +
                     std::to_string(static_cast<int>(MAX_SOUND_SECONDS)) + " s a sound may last");
}

}  // namespace

namespace {

// The keys a voice reads, each looked up in one pass over the voice's map: yaml-cpp's
// n["key"] scans the whole map and converts every key to text on each call, and a voice asks
// for about 25 of them. The first of two equal keys wins, as with n["key"].
enum VoiceKey {
  K_WAVE, K_FREQ, K_SWEEP, K_NOTES, K_STEP, K_VIB, K_DUTY, K_VOWEL, K_START, K_LENGTH,
  K_ATTACK, K_HOLD, K_DECAY, K_SUSTAIN, K_RELEASE, K_ENV, K_LOWPASS, K_HIGHPASS, K_GAIN,
  K_REPEAT, K_EVERY, K_FADE, K_SEED, K_COUNT
};
// In the same order as VoiceKey, since the enum's values index this array; a new key goes at the
// same place in both, before K_COUNT.
constexpr std::array<const char*, K_COUNT> kVoiceKeyNames = {
    "wave",    "freq",    "sweep", "notes",   "step",     "vib",  "duty",   "vowel",
    "start",   "length",  "attack", "hold",   "decay",    "sustain", "release", "env",
    "lowpass", "highpass", "gain", "repeat",  "every",    "fade", "seed"};

}  // namespace

// Reads the fields but leaves their ranges to checkVoice, so that a caller such as the sequencer's
// Instrument can put in each note's pitch and times before checking.
Voice readVoiceSettings(const YAML::Node& n) {
  if (!n.IsMap()) throw SynthError("a voice must be a mapping");
  const tools::YamlFields<K_COUNT> f(n, kVoiceKeyNames);
  Voice v;
  // A key that is absent leaves the field's default from Voice.
  auto num = [&](VoiceKey k, double& out) {
    if (f.has(k)) out = finite(f[k], kVoiceKeyNames[k]);
  };
  if (f.has(K_WAVE)) v.wave = f[K_WAVE].Scalar();
  if (f.has(K_FREQ))
    v.freq = numbers(f[K_FREQ], "freq");
  else if (v.wave == "noise")
    v.freq = {1e6};  // plain white noise
  // Only the word "linear" turns the exponential sweep off.
  if (f.has(K_SWEEP)) v.expSweep = f[K_SWEEP].Scalar() != "linear";
  if (f.has(K_NOTES)) v.notes = numbers(f[K_NOTES], "notes");
  num(K_STEP, v.noteStep);
  if (f.has(K_VIB)) {
    auto vib = numbers(f[K_VIB], "vib");
    if (vib.size() != 2) throw SynthError("'vib' needs [rate, depth]");
    v.vibRate = vib[0];
    v.vibDepth = vib[1];
  }
  num(K_DUTY, v.duty);
  if (f.has(K_VOWEL)) {
    if (f[K_VOWEL].IsSequence())
      for (const auto& e : f[K_VOWEL]) v.vowels.push_back(e.Scalar());
    else
      v.vowels.push_back(f[K_VOWEL].Scalar());
    // Refused here because renderVoice looks the names up with at(), whose error would not name
    // the vowel.
    for (const auto& w : v.vowels)
      if (!vowels().count(w)) throw SynthError("unknown vowel '" + w + "'");
  }
  num(K_START, v.start);
  num(K_LENGTH, v.length);
  num(K_ATTACK, v.attack);
  num(K_HOLD, v.hold);
  num(K_DECAY, v.decay);
  num(K_SUSTAIN, v.sustain);
  num(K_RELEASE, v.release);
  if (f.has(K_ENV))
    for (const auto& p : f[K_ENV]) {
      if (!p.IsSequence() || p.size() != 2) throw SynthError("'env' points are [time, level]");
      v.env.emplace_back(finite(p[0], "env"), finite(p[1], "env"));
    }
  if (f.has(K_LOWPASS)) v.lowpass = numbers(f[K_LOWPASS], "lowpass");
  if (f.has(K_HIGHPASS)) v.highpass = numbers(f[K_HIGHPASS], "highpass");
  num(K_GAIN, v.gain);
  if (f.has(K_REPEAT)) v.repeat = f[K_REPEAT].as<int>();
  num(K_EVERY, v.every);
  num(K_FADE, v.fade);
  if (f.has(K_SEED)) v.seed = f[K_SEED].as<unsigned>();
  return v;
}

// To be run again after a change to the pitch, notes or step of a voice: renderVoice repeats only
// the span and wave checks.
void checkVoice(const Voice& v) {
  waveOf(v.wave);  // an unknown wave is refused here, before anything is rendered
  if (v.length <= 0) throw SynthError("a voice needs a length above 0");
  if (v.repeat < 1 || v.repeat > 64) throw SynthError("'repeat' must be 1 to 64");
  for (double f : v.freq) inRange(f, 0, 1e7, "freq");
  for (double f : v.notes) inRange(f, -240, 240, "notes");
  inRange(v.noteStep, 1e-3, MAX_SOUND_SECONDS, "step");
  checkSpan(v);
}

Voice readVoice(const YAML::Node& n) {
  Voice v = readVoiceSettings(n);
  checkVoice(v);
  return v;
}

// Adds the voice to what `out` already holds. Element 0 of `out` stands for sample `base` of the
// timeline, so a late part of a song needs no silence in front.
void renderVoice(const Voice& v, int rate, std::vector<float>& out, size_t base) {
  // Checked again because a caller may have moved the start since checkVoice, as the sequencer
  // does with drum hits.
  checkSpan(v);
  if (rate < 1 || rate > MAX_SAMPLE_RATE) throw SynthError("no such sample rate");
  // What the voice plays, looked up once rather than at every sample.
  const Wave wave = waveOf(v.wave);
  std::vector<const Vowel*> formants;
  if (wave == Wave::Voice) {
    for (const auto& name : v.vowels) formants.push_back(&vowels().at(name));
    if (formants.empty()) formants.push_back(&vowels().at("a"));
  }
  for (int r = 0; r < v.repeat; ++r) {
    // Each repeat is quieter by the factor `fade`: 0.9 gives 1, 0.9 and 0.81 of the gain.
    const double gain = v.gain * std::pow(v.fade, r);
    const size_t first = static_cast<size_t>(std::lround((v.start + r * v.every) * rate));
    const size_t count = static_cast<size_t>(std::lround(v.length * rate));
    if (first < base) throw SynthError("the voice starts before the samples it is mixed into");
    // With base 1000, first 1500 and count 200 the buffer must hold 700 samples, and writing
    // begins at index 500. The buffer only grows, so voices mixed earlier stay.
    if (out.size() < first + count - base) out.resize(first + count - base, 0.0f);
    // Taken after the resize, which may move the samples.
    float* const dst = out.data() + (first - base);
    // The noise depends only on the seed and the repeat's number, so a sound comes out the same
    // each time while its repeats differ. Phase, filters and string also start anew for each
    // repeat.
    uint32_t noise = 2463534242u * v.seed + 17u * r;
    double phase = 0, noiseHold = 0;
    OnePole lp, hp;
    BandPass formant[3];
    std::vector<double> pluck;  // the string of a plucked note
    size_t pluckPos = 0;
    for (size_t i = 0; i < count; ++i) {
      const double x = static_cast<double>(i) / rate, f01 = x / v.length;
      double freq = sweep(v.freq, f01, v.expSweep);
      if (!v.notes.empty()) {
        // The notes go round for as long as the voice lasts: with three notes 0.1 s apart, the
        // first returns at 0.3 s. Each is an offset in semitones, so 12 doubles the frequency.
        size_t step = static_cast<size_t>(x / std::max(v.noteStep, 1e-3)) % v.notes.size();
        freq *= std::pow(2.0, v.notes[step] / 12);
      }
      // The depth is in semitones to either side of the pitch.
      if (v.vibDepth != 0) freq *= std::pow(2.0, v.vibDepth * std::sin(kTau * v.vibRate * x) / 12);
      // The phase is summed step by step rather than worked out from x, so that a changing pitch
      // bends the wave without a jump. It is kept from 0 up to 1, one cycle.
      phase += freq / rate;
      phase -= std::floor(phase);
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      // Maps the 32-bit state to the range from -1 up to just below 1.
      const double white = (noise / 4294967296.0) * 2 - 1;
      double s = 0;
      switch (wave) {
        case Wave::Sine:
          s = std::sin(kTau * phase);
          break;
        case Wave::Square:
          // `duty` is the share of the cycle spent high; 0.5 is an even square.
          s = phase < v.duty ? 1 : -1;
          break;
        case Wave::Saw:
          s = 2 * phase - 1;
          break;
        case Wave::Triangle:
          s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
          break;
        case Wave::Noise:
          // Held noise: a pitch of its own when freq is given below the sample rate.
          if (phase < freq / rate || v.freq.empty()) noiseHold = white;
          // The phase is below freq / rate just after it wraps, so a new value is taken once a
          // cycle: at 22050 samples a second and 2205 Hz, every ten samples or so. From half the
          // sample rate up there is nothing to hold, and each sample is new.
          s = freq >= rate / 2.0 ? white : noiseHold;
          break;
        case Wave::Voice: {
          // A saw with a little breath noise, which the three band passes shape into a vowel.
          double source = (2 * phase - 1) * 0.8 + white * 0.08;
          // Vowels glide evenly over the voice: with three of them, f01 = 0.75 gives pos 1.5,
          // halfway from the second to the third. A single vowel gives 0 and blends with itself.
          double pos = f01 * (formants.size() - 1);
          size_t k = std::min(static_cast<size_t>(pos), formants.size() - 1);
          const Vowel& a = *formants[k];
          const Vowel& b = *formants[std::min(k + 1, formants.size() - 1)];
          double m = pos - k;
          for (int j = 0; j < 3; ++j) {
            // Retuning costs a sine and a cosine, so it is done every 32 samples; sample 0 is
            // among them, so no filter runs untuned. The levels still follow every sample.
            if (i % 32 == 0) formant[j].set(a.f[j] + (b.f[j] - a.f[j]) * m, 6 + j * 2, rate);
            s += formant[j].run(source) * (a.g[j] + (b.g[j] - a.g[j]) * m) * 3;
          }
          break;
        }
        case Wave::Pluck: {  // a string that starts as noise and settles into its note
          if (pluck.empty()) {
            // The string's length sets the pitch: 22050 samples a second at 441 Hz give 50 samples
            // a round. It is made once per repeat, so later sweeps, notes or vibrato do not bend
            // it. The floor of 20 Hz bounds its size.
            pluck.resize(std::max<size_t>(2, static_cast<size_t>(rate / std::max(freq, 20.0))));
            for (double& p : pluck) {
              noise ^= noise << 13;
              noise ^= noise >> 17;
              noise ^= noise << 5;
              p = (noise / 4294967296.0) * 2 - 1;
            }
          }
          size_t nxt = (pluckPos + 1) % pluck.size();
          s = pluck[pluckPos];
          // Averaging neighbours dulls the high tones first, and twice 0.498 is just under 1, so
          // the string slowly dies away.
          pluck[pluckPos] = 0.498 * (pluck[pluckPos] + pluck[nxt]);
          pluckPos = nxt;
          break;
        }
      }
      if (!v.lowpass.empty()) s = lp.low(s, sweep(v.lowpass, f01, true), rate);
      // The high pass is what remains once the low part is taken off. It works on the output of
      // the low pass, so both together leave a band.
      if (!v.highpass.empty()) s -= hp.low(s, sweep(v.highpass, f01, true), rate);
      dst[i] += static_cast<float>(s * envelope(v, x) * gain);
    }
  }
}

void VoiceBudget::spend(const Voice& v) {
  // Every repeat counts in full, but not the start or the gaps: three plays of 0.03 s spend 0.09.
  // Spending before rendering refuses an oversized sound before the work is done.
  used += v.repeat * v.length;
  if (used > MAX_VOICE_SECONDS)
    throw SynthError("its voices last more than " +
                     std::to_string(static_cast<int>(MAX_VOICE_SECONDS)) + " s together");
}

int sampleRate(const YAML::Node& n, int fallback) {
  // The fallback is returned as given, without the range check.
  if (!n) return fallback;
  int rate = n.as<int>();
  if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE)
    throw SynthError("'rate' must be from " + std::to_string(MIN_SAMPLE_RATE) + " to " +
                     std::to_string(MAX_SAMPLE_RATE) + " samples a second");
  return rate;
}

std::vector<float> renderSound(const YAML::Node& def, int rate) {
  if (!def.IsMap()) throw SynthError("a sound is a record of voices");
  // Every voice read and counted before the first is rendered.
  std::vector<Voice> voices;
  VoiceBudget budget;
  for (const auto& node : def["voices"]) {
    voices.push_back(readVoice(node));
    budget.spend(voices.back());
  }
  std::vector<float> samples;
  for (const Voice& v : voices) renderVoice(v, rate, samples);
  if (samples.empty()) throw SynthError("no voices");
  // The loop comes before the scaling, because blending the ends can change the highest sample.
  if (def["loop"]) makeLoop(samples, rate, finite(def["loop"], "loop"));
  normalize(samples, def["peak"] ? finite(def["peak"], "peak") : 0.8);
  return samples;
}

void normalize(std::vector<float>& s, double peak) {
  float top = 0;
  for (float x : s) top = std::max(top, std::fabs(x));
  // Silence stays as it is; dividing by a top near 0 would blow it up.
  if (top <= 1e-9f) return;
  const float k = static_cast<float>(peak / top);
  for (float& x : s) x *= k;
}

void makeLoop(std::vector<float>& s, int rate, double seconds) {
  // Also leaves the sound alone when `seconds` is NaN.
  if (!(seconds > 0)) return;
  // At most half the sound, so that the blended head and tail do not overlap.
  size_t n = static_cast<size_t>(std::min(static_cast<double>(s.size() / 2), seconds * rate));
  if (n == 0) return;
  size_t keep = s.size() - n;
  for (size_t i = 0; i < n; ++i) {
    double k = static_cast<double>(i) / n;
    // The tail fades out under the head as it fades in. With 1000 samples and n = 100, sample 0
    // becomes the old sample 900, which followed 899, now the last: the jump back to the start is
    // seamless.
    s[i] = static_cast<float>(s[i] * k + s[keep + i] * (1 - k));
  }
  s.resize(keep);
}

void writeWav(const std::string& file, const std::vector<float>& s, int rate) {
  std::ofstream out(file, std::ios::binary);
  if (!out) throw SynthError("cannot write " + file);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  // The bytes that follow this field: 4 for WAVE, 24 for the format chunk and 8 for the data
  // chunk's head make 36, then the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The length of the format fields below, up to the 16 bits per sample.
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes a second: one channel of 2 bytes a sample, which is also the block size that follows.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (float x : s) {
    // A peak above 1 is cut flat here; without the clamp it would wrap round in 16 bits to the
    // opposite sign.
    double c = std::clamp(static_cast<double>(x), -1.0, 1.0);
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
  }
  if (!out) throw SynthError("cannot write " + file);
}

}  // namespace quop::sfx
