// quop_sfx: synthesizes the sound effects of one group file (content/sfx/<group>.yaml) into
// WAV files. Usage: quop_sfx --recipe FILE --out DIR [--stamp FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sfx/synth.h"

using namespace quop::sfx;

int main(int argc, char** argv) {
  std::string recipe, outDir, stamp;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--recipe")
      recipe = argv[i + 1];
    else if (k == "--out")
      outDir = argv[i + 1];
    else if (k == "--stamp")
      stamp = argv[i + 1];
  }
  if (recipe.empty() || outDir.empty()) {
    std::fprintf(stderr, "usage: quop_sfx --recipe FILE --out DIR [--stamp FILE]\n");
    return 2;
  }
  try {
    YAML::Node root = YAML::LoadFile(recipe);
    const int rate = root["rate"] ? root["rate"].as<int>() : 22050;
    std::filesystem::create_directories(outDir);
    for (const auto& kv : root["sounds"]) {
      const std::string name = kv.first.Scalar();
      const YAML::Node& def = kv.second;
      try {
        std::vector<float> samples;
        for (const auto& v : def["voices"]) renderVoice(readVoice(v), rate, samples);
        if (samples.empty()) throw SynthError("no voices");
        if (def["loop"]) makeLoop(samples, rate, def["loop"].as<double>());
        normalize(samples, def["peak"] ? def["peak"].as<double>() : 0.8);
        writeWav((std::filesystem::path(outDir) / (name + ".wav")).string(), samples, rate);
      } catch (const std::exception& e) {
        throw SynthError(name + ": " + e.what());
      }
    }
    if (!stamp.empty()) std::ofstream(stamp) << "done\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quop_sfx: %s: %s\n", recipe.c_str(), e.what());
    return 1;
  }
  return 0;
}
