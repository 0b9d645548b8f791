// quop_music: composes one music track (content/music/<track>.yaml) into an Ogg Vorbis file.
// Usage: quop_music --recipe FILE --lib DIR --out FILE.ogg
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/music/sequencer.h"
#include "tools/music/vorbis_writer.h"
#include "tools/sfx/synth.h"
#include "tools/tool_args.h"

int main(int argc, char** argv) {
  auto args = quop::tools::parseToolArgs(argc, argv, {});
  const std::string recipe = args.get("recipe"), libDir = args.get("lib"), out = args.get("out");
  if (recipe.empty() || out.empty() || !args.unknown.empty()) {
    std::fprintf(stderr, "usage: quop_music --recipe FILE --lib DIR --out FILE.ogg\n");
    return 2;
  }
  try {
    YAML::Node track = YAML::LoadFile(recipe);
    YAML::Node lib;
    if (!libDir.empty() &&
        std::filesystem::exists(std::filesystem::path(libDir) / "instruments.yaml"))
      lib = YAML::LoadFile((std::filesystem::path(libDir) / "instruments.yaml").string());
    const int rate = quop::sfx::sampleRate(track["rate"], 22050);
    std::vector<float> samples = quop::music::renderTrack(track, lib, rate);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    const float quality = track["quality"] ? track["quality"].as<float>() : 0.1f;
    // The stream's serial number from the file's name (FNV-1a), the same on every build.
    uint32_t serial = 2166136261u;
    for (char c : std::filesystem::path(out).filename().string())
      serial = (serial ^ static_cast<unsigned char>(c)) * 16777619u;
    quop::music::writeOggVorbis(out, samples, rate, quality, static_cast<int>(serial & 0x7fffffff));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quop_music: %s: %s\n", recipe.c_str(), e.what());
    return 1;
  }
  return 0;
}
