// A short check of the sound output: plays a beep twice a second over a tune that fades
// in, ducks and fades out, for about four and a half seconds. With a sound device it plays them in
// real time; without one (or with --silent) the silent output runs and the demo says so.
// Usage: audio_demo [--silent]
#include <allegro5/allegro.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_wav.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"

namespace {

constexpr int kRate = 22050;

std::string writeFile(const std::filesystem::path& dir, const char* name,
                      const std::string& bytes) {
  std::filesystem::path p = dir / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

// A rising run of notes, a quarter of a second each.
std::string tune() {
  std::vector<int16_t> all;
  for (double hz :
       {262.0, 294.0, 330.0, 349.0, 392.0, 440.0, 494.0, 523.0, 494.0, 440.0, 392.0, 349.0}) {
    auto note = quop::toneSamples(0.25, hz, kRate, 0.3);
    all.insert(all.end(), note.begin(), note.end());
  }
  return quop::encodeWav(all, kRate);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quop;
  bool silentOnly = argc > 1 && std::strcmp(argv[1], "--silent") == 0;
  if (!al_init()) {
    std::fprintf(stderr, "audio_demo: Allegro failed to start\n");
    return 1;
  }
  if (silentOnly) device().set("headless", "1");
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "quop-audio-demo";
  std::filesystem::create_directories(dir);
  std::string beep = writeFile(dir, "beep.wav", encodeWav(toneSamples(0.12, 880, kRate), kRate));
  std::string music = writeFile(dir, "tune.wav", tune());

  Audio& a = audio();
  a.start();
  bool realTime = !a.silent();
  std::printf("audio_demo: %s\n", realTime ? "playing on the sound device" : "silent output");
  int ok = a.loadEffect("beep", beep) ? 0 : 1;
  StreamId stream = a.loadStream(music);
  if (!stream) ok = 1;
  a.fadeInStream(stream, 1.0, 1.0, false);
  int beeps = 0;
  const int steps = static_cast<int>(4.5 / FIXED_UPDATE_INTERVAL);
  for (int i = 0; i < steps; ++i) {
    if (i % 30 == 0 && a.playEffect("beep", false, 0.8, i % 60 == 0 ? -0.5 : 0.5)) ++beeps;
    if (i == 60) a.rampStream(stream, 0.3, 0.5);   // duck
    if (i == 100) a.rampStream(stream, 1.0, 0.5);  // restore
    if (i == 150) a.fadeOutStream(stream, 1.0, true);
    director().step();
    if (realTime) al_rest(FIXED_UPDATE_INTERVAL);
  }
  std::printf("audio_demo: %d beeps, tune %s\n", beeps,
              a.streamLoaded(stream) ? "still loaded (wrong)" : "faded out and unloaded");
  if (a.streamLoaded(stream)) ok = 1;
  a.shutdown();
  std::filesystem::remove_all(dir);
  return ok;
}
