// Renders a recipe for one bitmap folder (display class): every frame drawn at the class's
// scale, packed onto the recipe's pages, written as PNG pages with their atlas description;
// standalone images beside them; and, for the default folder, the bitmap-source
// descriptions that name the frames by region (so one description serves every class).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/recipe.h"

namespace quop::art {

struct BitmapClass {
  std::string folder;  // "gfx", "gfx_2048", "gfx_960", "gfx_480"
  double scale;        // bitmap pixels per design pixel
  int supersample;     // drawing resolution over the bitmap's
};

// The four classes; nothing for an unknown folder name.
const BitmapClass* findClass(const std::string& folder);

struct PackedRect {
  int w = 0, h = 0;  // content size
  int page = 0, x = 0, y = 0;
};

// The widest and tallest a page may be, in bitmap pixels.
inline constexpr int MAX_PAGE_SIDE = 16384;

// Places the rectangles (content sizes) on `pages` pages with `pad` pixels around each,
// keeping their order across pages; returns the size of each page. RecipeError when a
// rectangle or all of them do not fit within MAX_PAGE_SIDE.
std::vector<std::pair<int, int>> packRects(std::vector<PackedRect>& rects, int pages, int pad);

struct WriteResult {
  std::vector<std::filesystem::path> written;
};

// Writes everything the recipe makes for `cls` under `dataRoot` (the data folder). With
// `descriptions` the shared descriptions under dataRoot/gfx are written too.
WriteResult writeRecipe(const Recipe& recipe, const BitmapClass& cls,
                        const std::filesystem::path& dataRoot, bool descriptions,
                        const std::string& sourceName);

// The region name of frame i of a picture.
std::string regionName(const std::string& picture, size_t frame);

}  // namespace quop::art
