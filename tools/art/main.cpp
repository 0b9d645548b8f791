// quop_art: draws the pictures of one art recipe into atlas pages and description files.
// Usage: quop_art --recipe FILE --art-root DIR --data DIR --class gfx[,gfx_2048...]
//                 [--descriptions] [--stamp FILE]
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
#include "tools/tool_args.h"

using namespace quop::art;

// Checks the command line, starts Allegro, loads the recipe once and writes it for each bitmap
// class in the order given. The exit code is 2 for wrong usage and 1 when Allegro, the recipe or a
// class fails.
int main(int argc, char** argv) {
  auto flags = quop::tools::parseToolArgs(argc, argv, {"descriptions"});
  // Filled by position, so the initialisers must keep the order of the fields; classes starts
  // empty and is split from its flag below.
  struct {
    std::string recipe, artRoot, data, stamp;
    std::vector<std::string> classes;
    bool descriptions;
  } args{flags.get("recipe"),      flags.get("art-root"), flags.get("data"), flags.get("stamp"), {},
         flags.has("descriptions")};
  std::stringstream classList(flags.get("class"));
  for (std::string c; std::getline(classList, c, ',');) args.classes.push_back(c);
  if (args.recipe.empty() || args.artRoot.empty() || args.data.empty() || args.classes.empty() ||
      !flags.unknown.empty()) {
    std::fprintf(stderr,
                 "usage: quop_art --recipe FILE --art-root DIR --data DIR --class gfx[,...] "
                 "[--descriptions] [--stamp FILE]\n");
    return 2;
  }
  // The font addon has to start before the TTF addon, which registers its loader with it.
  if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon() ||
      !al_init_font_addon() || !al_init_ttf_addon()) {
    std::fprintf(stderr, "quop_art: Allegro did not start\n");
    return 1;
  }
  // Pages are rebuilt often and read rarely: fast compression keeps the build quick.
  al_set_config_value(al_get_system_config(), "image", "png_compression_level", "3");
  try {
    Recipe recipe = loadRecipe(args.recipe, args.artRoot);
    // With art root "a" and recipe "a/ui/b.yaml" this gives "content/art/ui/b.yaml", whatever
    // folder the tool runs in.
    std::string source =
        "content/art/" + std::filesystem::relative(args.recipe, args.artRoot).generic_string();
    bool first = true;
    for (const std::string& c : args.classes) {
      const BitmapClass* cls = findClass(c);
      if (!cls) throw RecipeError("unknown bitmap class " + c);
      // Descriptions are written with the first class at most: for "gfx,gfx_2048" the second call
      // gets false.
      writeRecipe(recipe, *cls, args.data, args.descriptions && first, source);
      first = false;
    }
    // Reached after every class is written; an exception skips it, so a failed run leaves no new
    // stamp.
    if (!args.stamp.empty()) std::ofstream(args.stamp) << "done\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quop_art: %s: %s\n", args.recipe.c_str(), e.what());
    return 1;
  }
  return 0;
}
