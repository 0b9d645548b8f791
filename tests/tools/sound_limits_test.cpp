// What the sound and music tools refuse of the files a designer writes or is sent: names
// that would write outside the output folder, settings that made no time or an endless one,
// and lengths far past anything the game's sounds have, each with a line that says what is
// wrong.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/data_names.h"
#include "tools/music/sequencer.h"
#include "tools/sfx/synth.h"

namespace quop {
namespace {

namespace fs = std::filesystem;

template <class Error, class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "accepted";
}

TEST(DataNames, OnlyRelativePathsDownTheFolder) {
  for (const char* good : {"jump", "Item/star", "a.b/c-d_e", "ep1/bg1_layer1"})
    EXPECT_EQ(tools::dataNameError(good), "") << good;
  for (const char* bad : {"", "/etc/x", "../x", "a/../../x", "a/..", "a//b", "./a", "a\\b", "a/"})
    EXPECT_NE(tools::dataNameError(bad), "") << bad;
}

TEST(SynthLimits, VoicesOutOfTheirRangeAreRefused) {
  struct Case {
    const char* voice;
    const char* error;
  } cases[] = {
      // A start below 0 made the buffer too small for what was written into it.
      {"{start: -0.1, length: 0.3}", "'start' must be from 0 to 600, not -0.1"},
      {"{start: 1e19, length: 0.3}", "'start' must be from 0 to 600"},
      {"{wave: noise, length: 36000}", "'length' must be from"},
      {"{start: 599.9, length: 0.2}", "past the 600 s a sound may last"},
      {"{length: 1, repeat: 64, every: 10}", "past the 600 s a sound may last"},
      {"{notes: [0, 7], step: .nan}", "'step' must be a finite number"},
      {"{freq: .inf}", "'freq' must be a finite number"},
  };
  for (const Case& c : cases)
    EXPECT_NE(errorOf<sfx::SynthError>([&] { sfx::readVoice(YAML::Load(c.voice)); }).find(c.error),
              std::string::npos)
        << c.voice;
  EXPECT_NO_THROW(sfx::readVoice(YAML::Load("{start: 599, length: 1}")));
  EXPECT_NE(errorOf<sfx::SynthError>([] {
              sfx::sampleRate(YAML::Load("0"), 22050);
            }).find("'rate' must be from 8000 to 96000"),
            std::string::npos);
  // Many voices can take as long as one long one: refused before any is rendered.
  std::string many = "{voices: [";
  for (int i = 0; i < 7; ++i) many += "{length: 500}, ";
  many += "]}";
  EXPECT_NE(errorOf<sfx::SynthError>([&] {
              sfx::renderSound(YAML::Load(many), 8000);
            }).find("s together"),
            std::string::npos);
}

TEST(MusicLimits, TemposAndStepsThatMakeNoTimeAreRefused) {
  const std::string rest =
      ", instruments: {b: {wave: sine}}, patterns: {A: {b: \"A4 . . .\"}}, song: [A]}";
  struct Case {
    std::string track;
    const char* error;
  } cases[] = {
      {"{tempo: 0" + rest, "'tempo' must be from 1 to 1000"},
      {"{tempo: 120, steps: 0" + rest, "'steps' must be from 1 to 64"},
      {"{tempo: 1e300, loop: true" + rest, "'tempo' must be from 1 to 1000"},
      {"{tempo: 120, echo: [1e300, 0.5]" + rest, "'echo' is a delay"},
      {"{patterns: {A: {b: \"A99999999999\"}}, instruments: {b: {wave: sine}}, song: [A]}",
       "bad note"},
      {"{tempo: 1, steps: 1, loop: true" + rest.substr(0, rest.find("song")) +
           "song: [A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, "
           "A, A, A, A, A, A, A, A, A, A, A, A, A]}",
       "a track may last"},
  };
  for (const Case& c : cases)
    EXPECT_NE(errorOf<sfx::SynthError>([&] {
                music::renderTrack(YAML::Load(c.track), {}, 8000);
              }).find(c.error),
              std::string::npos)
        << c.track;
}

// The sound tool end to end: a sound named to leave the output folder is refused, its file
// named in the line, and nothing is written outside.
TEST(SoundTool, ANameThatLeavesTheOutputFolderIsRefused) {
  const char* build = std::getenv("QUOP_BUILD_DIR");
  if (!build || !fs::exists(fs::path(build) / "quop_sfx")) GTEST_SKIP() << "no quop_sfx";
  const fs::path dir = fs::temp_directory_path() / ("quop-sfx-names-" + std::to_string(::getpid()));
  fs::create_directories(dir / "out");
  std::ofstream(dir / "group.yaml") << "sounds:\n  ../escaped: {voices: [{length: 0.1}]}\n";
  const std::string cmd = (fs::path(build) / "quop_sfx").string() + " --recipe " +
                          (dir / "group.yaml").string() + " --out " + (dir / "out").string() +
                          " 2>" + (dir / "err.txt").string();
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream err(dir / "err.txt");
  std::string line((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(line.find((dir / "group.yaml").string()), std::string::npos) << line;
  EXPECT_NE(line.find("names stay inside the data"), std::string::npos) << line;
  EXPECT_FALSE(fs::exists(dir / "escaped.wav"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quop
