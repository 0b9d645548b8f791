// quop_sfx: synthesizes the sound effects of one group file (content/sfx/<group>.yaml) into
// WAV files. Usage: quop_sfx --recipe FILE --out DIR [--stamp FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/data_names.h"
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
    const int rate = sampleRate(root["rate"], 22050);
    std::filesystem::create_directories(outDir);
    for (const auto& kv : root["sounds"]) {
      if (!kv.first.IsScalar()) throw SynthError("a sound is named by a plain name");
      const std::string name = kv.first.Scalar();
      try {
        // The name becomes a file of the output folder, and only of it.
        if (std::string why = quop::tools::dataNameError(name); !why.empty()) throw SynthError(why);
        std::vector<float> samples = renderSound(kv.second, rate);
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
