// Every sound effect and music track of the built tree decodes; the looping ones loop
// without a click; the theme is long enough for the parts the shop previews.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/data/tree.h"

namespace quop::datatest {
namespace {

struct Decoded {
  std::vector<float> samples;
  int rate = 0;
};

// Decodes with Allegro's codecs. The audio addon is started for its bookkeeping; whether an
// audio device is found does not matter for decoding.
Decoded decode(const std::filesystem::path& file) {
  static bool started = al_init() && (al_install_audio(), true) && al_init_acodec_addon();
  EXPECT_TRUE(started);
  Decoded d;
  ALLEGRO_SAMPLE* s = al_load_sample(file.string().c_str());
  if (!s) return d;
  d.rate = static_cast<int>(al_get_sample_frequency(s));
  unsigned n = al_get_sample_length(s);
  EXPECT_EQ(al_get_sample_depth(s), ALLEGRO_AUDIO_DEPTH_INT16) << file;
  EXPECT_EQ(al_get_sample_channels(s), ALLEGRO_CHANNEL_CONF_1) << file;
  const int16_t* data = static_cast<const int16_t*>(al_get_sample_data(s));
  for (unsigned i = 0; i < n; ++i) d.samples.push_back(data[i] / 32768.0f);
  al_destroy_sample(s);
  return d;
}

double peak(const std::vector<float>& s) {
  double p = 0;
  for (float x : s) p = std::max(p, std::fabs(static_cast<double>(x)));
  return p;
}

TEST(DataSounds, EveryEffectAndTrackDecodes) {
  std::vector<std::string> bad;
  size_t count = 0;
  for (const char* folder : {"sfx", "music"})
    for (const auto& f : treeFiles(dataDir() / folder)) {
      ++count;
      Decoded d = decode(dataDir() / folder / f);
      double seconds = d.rate ? static_cast<double>(d.samples.size()) / d.rate : 0;
      if (d.samples.empty() || seconds < 0.02 || peak(d.samples) < 0.2)
        bad.push_back(std::string(folder) + "/" + f + " (" + std::to_string(seconds) + " s)");
    }
  EXPECT_GT(count, 90u);
  EXPECT_TRUE(bad.empty()) << "sounds that do not decode, are empty or silent" << joinLines(bad);
}

// A looping sound must join its end to its start: the step across the seam is no bigger
// than nearly all the steps inside the sound (a click is far bigger).
TEST(DataSounds, LoopsJoinWithoutAClick) {
  for (const char* name :
       {"sfx/MECNIC_ROCK_roll_loop.wav", "music/music_stage01.ogg", "music/music_stage02.ogg",
        "music/music_stage03.ogg", "music/music_stage04.ogg", "music/music_stage901.ogg",
        "music/BRK_MENU_guitar.ogg"}) {
    Decoded d = decode(dataDir() / name);
    ASSERT_GT(d.samples.size(), 1000u) << name;
    std::vector<double> steps;
    for (size_t i = 1; i < d.samples.size(); ++i)
      steps.push_back(std::fabs(static_cast<double>(d.samples[i] - d.samples[i - 1])));
    std::sort(steps.begin(), steps.end());
    double usual = steps[steps.size() * 995 / 1000];
    double seam = std::fabs(static_cast<double>(d.samples.front() - d.samples.back()));
    EXPECT_LE(seam, usual) << name;
  }
}

TEST(DataSounds, ThemeOutlastsTheShopsSecondPreview) {
  Decoded d = decode(dataDir() / "music/BriskletMaster.ogg");
  ASSERT_GT(d.rate, 0);
  // The shop plays the segments 8-27 s and 63-85 s of the theme.
  EXPECT_GE(static_cast<double>(d.samples.size()) / d.rate, 85.5);
}

}  // namespace
}  // namespace quop::datatest
