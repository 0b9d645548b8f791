// quop_sfx: synthesizes the sound effects of one group file (content/sfx/<group>.yaml) into
// WAV files. Usage: quop_sfx --recipe FILE --out DIR [--stamp FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sfx/synth.h"
#include "tools/tool_args.h"

using namespace quop::sfx;

int main(int argc, char** argv) {
  auto args = quop::tools::parseToolArgs(argc, argv, {});
  const std::string recipe = args.get("recipe"), outDir = args.get("out"),
                    stamp = args.get("stamp");
  if (recipe.empty() || outDir.empty() || !args.unknown.empty()) {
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
