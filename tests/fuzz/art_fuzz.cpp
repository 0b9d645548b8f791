// Fuzz target of the art tool: any text as an expression of a recipe (over the frame's
// variables) and as a recipe of its own is evaluated, read or refused with an error, never
// a crash or a hang; the pictures of a recipe it reads are packed onto its pages at every
// bitmap scale, as the tool does before it draws. Nothing is drawn.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/atlas_writer.h"
#include "tools/art/expr.h"
#include "tools/art/recipe.h"

namespace {

namespace art = quop::art;

// A folder without libraries: reading a recipe's includes stays a quick failure.
std::filesystem::path emptyArtRoot() {
  static const std::filesystem::path root = [] {
    auto p = std::filesystem::temp_directory_path() / "quop-art-fuzz-root";
    std::filesystem::create_directories(p);
    return p;
  }();
  return root;
}

void packAtEveryScale(const art::Recipe& recipe) {
  for (const char* folder : {"gfx", "gfx_2048", "gfx_960", "gfx_480"}) {
    const art::BitmapClass* cls = art::findClass(folder);
    std::vector<art::PackedRect> rects;
    for (const art::Picture& p : recipe.pictures)
      for (const art::FrameSpec& f : p.frames) {
        const double w = f.w.value_or(p.w) * cls->scale, h = f.h.value_or(p.h) * cls->scale;
        rects.push_back({std::max(1, static_cast<int>(std::lround(w))),
                         std::max(1, static_cast<int>(std::lround(h)))});
      }
    art::packRects(rects, recipe.pageCount(folder), 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    art::evalExpr(text, {{"t", 0.25}, {"i", 3}, {"n", 8}, {"W", 64}, {"H", 48}});
  } catch (const art::RecipeError&) {
  }
  try {
    packAtEveryScale(art::parseRecipe(text, emptyArtRoot()));
  } catch (const std::exception&) {  // a RecipeError or yaml-cpp's: the tool reports either
  }
  return 0;
}
