// The synthesizer's files and the music sequencer's notation.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/music/sequencer.h"
#include "tools/music/vorbis_writer.h"
#include "tools/sfx/synth.h"

namespace quop {
namespace {

TEST(MusicNotation, NoteNamesGiveTheirPitch) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"A4", 440},       {"A3", 220},       {"C4", 261.6256}, {"C#4", 277.1826},
      {"Db4", 277.1826}, {"Bb3", 233.0819}, {"a5", 880},      {"G9", 12543.85}};
  for (const auto& [name, hz] : cases) EXPECT_NEAR(music::noteFrequency(name), hz, 0.01) << name;
  for (const char* bad : {"", "H4", "A", "A#", "C-1x", "4A"})
    EXPECT_THROW(music::noteFrequency(bad), sfx::SynthError) << bad;
}

TEST(MusicNotation, LinesGiveStepsTiesRestsAndChords) {
  size_t steps = 0;
  auto events = music::parseLine("C4 - . E4+G4 | . A4 - -", 1.0, 0.5, false, &steps);
  EXPECT_EQ(steps, 8u);  // the bar line takes no step
  ASSERT_EQ(events.size(), 3u);
  EXPECT_DOUBLE_EQ(events[0].start, 1.0);
  EXPECT_DOUBLE_EQ(events[0].length, 1.0);  // held over one step
  EXPECT_EQ(events[1].freqs.size(), 2u);
  EXPECT_DOUBLE_EQ(events[1].start, 2.5);
  EXPECT_DOUBLE_EQ(events[2].start, 3.5);
  EXPECT_DOUBLE_EQ(events[2].length, 1.5);
  auto drums = music::parseLine("k+h . s -", 0, 0.25, true, nullptr);
  ASSERT_EQ(drums.size(), 2u);
  EXPECT_EQ(drums[0].drum, "kh");
  EXPECT_DOUBLE_EQ(drums[1].start, 0.5);
}

TEST(MusicTrack, LoopingTracksWrapTheirTailsIntoTheirStart) {
  YAML::Node track = YAML::Load(R"({tempo: 120, loop: true,
      instruments: {bell: {wave: sine, attack: 0.001, decay: 1.0, release: 0.5, gain: 0.5}},
      patterns: {A: {bell: "A4 . . ."}}, song: [A]})");
  // One beat of four steps at 120: half a second; the note rings on past it.
  auto samples = music::renderTrack(track, {}, 8000);
  EXPECT_EQ(samples.size(), 4000u);
  YAML::Node once = YAML::Clone(track);
  once["loop"] = false;
  EXPECT_GT(music::renderTrack(once, {}, 8000).size(), 4000u);
}

// An instrument named from the library is looked up, not assigned over: assigning wrote the
// library's instrument into the track, and joined the track's nodes to the library's, so
// that a program rendering many tracks with one library kept every track it rendered.
TEST(MusicTrack, AnInstrumentOfTheLibraryLeavesTheTrackAsItWas) {
  const YAML::Node lib = YAML::Load("{bell: {wave: sine, decay: 0.2}}");
  YAML::Node track =
      YAML::Load(R"({instruments: {lead: bell}, patterns: {A: {lead: "A4 C5"}}, song: [A, A]})");
  EXPECT_FALSE(music::renderTrack(track, lib, 8000).empty());
  EXPECT_TRUE(track["instruments"]["lead"].IsScalar());
  EXPECT_EQ(track["instruments"]["lead"].Scalar(), "bell");
}

// A part of a song holds its samples from where the part starts: a voice mixed into it is the
// same samples as into the whole, and one starting before the part is refused.
TEST(SynthVoice, AVoiceMixedFromALaterSampleOnIsTheSameSamples) {
  const sfx::Voice v = sfx::readVoice(
      YAML::Load("{wave: pluck, freq: 220, start: 1.25, length: 0.5, repeat: 2, every: 0.3}"));
  std::vector<float> whole, part;
  sfx::renderVoice(v, 8000, whole);
  sfx::renderVoice(v, 8000, part, 8000);
  ASSERT_EQ(whole.size(), part.size() + 8000);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 8000));
  EXPECT_THROW(sfx::renderVoice(v, 8000, part, 12000), sfx::SynthError);
}

TEST(SynthFiles, WavAndVorbisDecodeToWhatWasWritten) {
  // The audio addon's bookkeeping is needed to decode, an audio device is not.
  al_init();
  al_install_audio();
  ASSERT_TRUE(al_init_acodec_addon());
  const int rate = 22050;
  std::vector<float> tone;
  sfx::Voice v =
      sfx::readVoice(YAML::Load("{wave: sine, freq: 441, length: 1.0, attack: 0.01, sustain: 1}"));
  sfx::renderVoice(v, rate, tone);
  sfx::normalize(tone, 0.5);
  auto dir = std::filesystem::temp_directory_path();
  for (const char* file : {"quop-synth-test.wav", "quop-synth-test.ogg"}) {
    auto path = (dir / file).string();
    if (std::string(file).ends_with(".wav"))
      sfx::writeWav(path, tone, rate);
    else
      music::writeOggVorbis(path, tone, rate, 0.3f, 1);
    ALLEGRO_SAMPLE* s = al_load_sample(path.c_str());
    ASSERT_TRUE(s) << file;
    EXPECT_EQ(al_get_sample_frequency(s), static_cast<unsigned>(rate)) << file;
    EXPECT_EQ(al_get_sample_length(s), tone.size()) << file;
    const int16_t* d = static_cast<const int16_t*>(al_get_sample_data(s));
    double peak = 0;
    for (unsigned i = 0; i < al_get_sample_length(s); ++i)
      peak = std::max(peak, std::fabs(d[i] / 32768.0));
    EXPECT_NEAR(peak, 0.5, 0.05) << file;
    al_destroy_sample(s);
    std::filesystem::remove(path);
  }
}

TEST(SynthVoices, RejectBrokenSettings) {
  for (const char* yaml : {"{wave: organ}", "{length: 0}", "{vib: [1]}", "{vowel: y, wave: voice}",
                           "{env: [[0, 1, 2]]}", "{repeat: 0}", "[1]"})
    EXPECT_THROW(sfx::readVoice(YAML::Load(yaml)), sfx::SynthError) << yaml;
}

TEST(SynthVoices, MakeLoopBlendsTheEndIntoTheStart) {
  std::vector<float> s(100);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i);
  sfx::makeLoop(s, 100, 0.1);  // the last 10 samples fade into the first 10
  ASSERT_EQ(s.size(), 90u);
  EXPECT_FLOAT_EQ(s[0], 90);          // the start is the old end ...
  EXPECT_FLOAT_EQ(s.back() + 1, 90);  // ... which follows the new end
  EXPECT_FLOAT_EQ(s[10], 10);
}

}  // namespace
}  // namespace quop
