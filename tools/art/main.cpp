// quop_art: draws the pictures of one art recipe into atlas pages and description files.
// Usage: quop_art --recipe FILE --art-root DIR --data DIR --class gfx[,gfx_2048...]
//                 [--descriptions] [--stamp FILE] [--depfile FILE]
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/art/atlas_writer.h"

using namespace quop::art;

namespace {

struct Args {
  std::string recipe, artRoot, data, stamp, depfile;
  std::vector<std::string> classes;
  bool descriptions = false;
};

bool parseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (k == "--recipe")
      a.recipe = value();
    else if (k == "--art-root")
      a.artRoot = value();
    else if (k == "--data")
      a.data = value();
    else if (k == "--stamp")
      a.stamp = value();
    else if (k == "--depfile")
      a.depfile = value();
    else if (k == "--descriptions")
      a.descriptions = true;
    else if (k == "--class") {
      std::stringstream ss(value());
      std::string c;
      while (std::getline(ss, c, ',')) a.classes.push_back(c);
    } else {
      std::fprintf(stderr, "quop_art: unknown argument %s\n", k.c_str());
      return false;
    }
  }
  return !a.recipe.empty() && !a.artRoot.empty() && !a.data.empty() && !a.classes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parseArgs(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: quop_art --recipe FILE --art-root DIR --data DIR --class gfx[,...] "
                 "[--descriptions] [--stamp FILE] [--depfile FILE]\n");
    return 2;
  }
  if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon() ||
      !al_init_font_addon() || !al_init_ttf_addon()) {
    std::fprintf(stderr, "quop_art: Allegro did not start\n");
    return 1;
  }
  // Pages are rebuilt often and read rarely: fast compression keeps the build quick.
  al_set_config_value(al_get_system_config(), "image", "png_compression_level", "3");
  try {
    Recipe recipe = loadRecipe(args.recipe, args.artRoot);
    std::string source =
        "content/art/" + std::filesystem::relative(args.recipe, args.artRoot).generic_string();
    bool first = true;
    for (const std::string& c : args.classes) {
      const BitmapClass* cls = findClass(c);
      if (!cls) throw RecipeError("unknown bitmap class " + c);
      writeRecipe(recipe, *cls, args.data, args.descriptions && first, source);
      first = false;
    }
    if (!args.depfile.empty()) {
      std::ofstream dep(args.depfile);
      dep << (args.stamp.empty() ? "art" : args.stamp) << ":";
      for (const auto& s : recipe.sources) dep << " " << std::filesystem::absolute(s).string();
      dep << "\n";
    }
    if (!args.stamp.empty()) std::ofstream(args.stamp) << "done\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quop_art: %s: %s\n", args.recipe.c_str(), e.what());
    return 1;
  }
  return 0;
}
