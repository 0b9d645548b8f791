/*
 * Turns a recipe into PNG pages, standalone PNGs and YAML text for one bitmap class. The writer
 * first renders each atlas frame at its final size, because packing needs the rounded pixel sizes,
 * then packs them, copies them with padding onto page images, and saves pages and atlas
 * description. Frames and their packed rectangles travel in two parallel lists matched by index,
 * so neither may be reordered alone. Errors surface as RecipeError, and files saved before one
 * stay on disk. Allegro with its image, primitives and font addons must already be initialised,
 * since nothing here starts them.
 */
#include "tools/art/atlas_writer.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace quop::art {
namespace {

// A frame 96 design pixels wide comes out 96, 192, 80 and 40 bitmap pixels wide in these classes,
// in order. The last number is only the default drawing resolution; a picture's own supersample
// replaces it.
const BitmapClass kClasses[] = {
    {"gfx", 1.0, 2},
    {"gfx_2048", 2.0, 1},
    {"gfx_960", 640.0 / 768.0, 2},
    {"gfx_480", 320.0 / 768.0, 2},
};

// Straight-alpha RGBA pixels.
struct Image {
  // px holds w * h * 4 bytes, row by row without gaps, in the order R, G, B, A. Whoever sets w and
  // h must size px to match, since at() does no bounds check.
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Later assignments win: the frame's own variables override the picture's, and the built-in ones
// override both. With 4 frames, t runs 0, 0.25, 0.5, 0.75, which suits a loop because it stops
// short of 1, while u runs 0, 1/3, 2/3, 1 and reaches its end value. A single frame gets u = 0
// instead of a division by zero.
Vars frameVars(const Picture& p, size_t i) {
  Vars v = p.vars;
  for (const auto& [k, val] : p.frames[i].vars) v[k] = val;
  double n = static_cast<double>(p.frames.size());
  v["i"] = static_cast<double>(i);
  v["n"] = n;
  v["t"] = i / n;
  v["u"] = n > 1 ? i / (n - 1) : 0;
  v["W"] = p.frames[i].w.value_or(p.w);
  v["H"] = p.frames[i].h.value_or(p.h);
  return v;
}

Image renderFrame(const Recipe& r, const Picture& p, size_t i, const BitmapClass& cls,
                  Fonts& fonts) {
  Image out;
  const double w = p.frames[i].w.value_or(p.w), h = p.frames[i].h.value_or(p.h);
  // Rounded to whole pixels, but at least 1, so a tiny frame in a small class still yields a
  // bitmap.
  out.w = std::max(1, static_cast<int>(std::lround(w * cls.scale)));
  out.h = std::max(1, static_cast<int>(std::lround(h * cls.scale)));
  const int ss = std::max(1, p.supersample.value_or(cls.supersample));
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
  ALLEGRO_BITMAP* tmp = al_create_bitmap(out.w * ss, out.h * ss);
  if (!tmp) throw RecipeError("cannot make a bitmap for " + p.name);
  ALLEGRO_STATE state;
  // The new-bitmap flags and format set above are not part of this saved state, so they stay in
  // force afterwards; savePng sets its own again.
  al_store_state(&state,
                 ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_TRANSFORM);
  al_set_target_bitmap(tmp);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  // This blender expects colours already multiplied by their alpha, which is how the canvas passes
  // them.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  try {
    // The scale comes from the rounded width, not from cls.scale, so the drawing spans the bitmap
    // exactly. A 100 wide frame at 640/768 becomes 83 pixels; at supersample 2 the canvas gets 166
    // / 100 = 1.66 target pixels per design pixel.
    Canvas cv(tmp, out.w * ss / w, fonts);
    Vars vars = frameVars(p, i);
    const YAML::Node& own = p.frames[i].draw;
    // A frame's own draw list replaces the picture's entirely; the two are not merged.
    const YAML::Node& draw = own.IsDefined() && !own.IsNull() ? own : p.draw;
    // A wrapping picture is drawn three times along each wrapping axis, nine times if both wrap,
    // shifted by one whole frame. What sticks out over the right edge thus comes in again at the
    // left, and the tiles join.
    for (int dy = p.wrapY ? -1 : 0; dy <= (p.wrapY ? 1 : 0); ++dy)
      for (int dx = p.wrapX ? -1 : 0; dx <= (p.wrapX ? 1 : 0); ++dx) {
        cv.push();
        cv.translate(dx * w, dy * h);
        drawShapes(cv, draw, vars, r.env);
        cv.pop();
      }
  } catch (const std::exception& e) {
    // The old target has to come back before tmp is destroyed, since tmp is the current target
    // until then. The normal path below keeps the same order.
    al_restore_state(&state);
    al_destroy_bitmap(tmp);
    throw RecipeError("picture " + p.name + " frame " + std::to_string(i) + ": " + e.what());
  }
  al_restore_state(&state);
  // Box-filter the supersampled premultiplied pixels down and straighten the alpha.
  ALLEGRO_LOCKED_REGION* lr =
      al_lock_bitmap(tmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  out.px.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < ss; ++sy) {
        const uint8_t* row = static_cast<const uint8_t*>(lr->data) + (y * ss + sy) * lr->pitch;
        for (int sx = 0; sx < ss; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += row[(x * ss + sx) * 4 + c];
      }
      uint8_t* d = out.at(x, y);
      unsigned a = sum[3];
      // A fully transparent pixel keeps the zeros from assign, and the division by a below is
      // never reached with 0.
      if (a == 0) continue;
      // Dividing the summed premultiplied colour by the summed alpha weights each sample by its
      // coverage, so clear samples do not darken edges. At ss = 2 with one opaque red sample of
      // four, red is (255 * 255 + 127) / 255 = 255 and alpha is (255 + 2) / 4 = 64. The min
      // catches colour sums that rounding left slightly above the alpha.
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(std::min(255u, (sum[c] * 255 + a / 2) / a));
      d[3] = static_cast<uint8_t>((a + ss * ss / 2) / (ss * ss));
    }
  al_unlock_bitmap(tmp);
  al_destroy_bitmap(tmp);
  return out;
}

void savePng(const Image& img, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
  ALLEGRO_BITMAP* b = al_create_bitmap(img.w, img.h);
  if (!b) throw RecipeError("cannot make the page " + file.string());
  ALLEGRO_LOCKED_REGION* lr =
      al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  // Rows are copied one by one because the locked region's pitch need not equal the width in
  // bytes.
  for (int y = 0; y < img.h; ++y)
    std::copy_n(&img.px[static_cast<size_t>(y) * img.w * 4], img.w * 4,
                static_cast<uint8_t*>(lr->data) + y * lr->pitch);
  al_unlock_bitmap(b);
  bool ok = al_save_bitmap(file.string().c_str(), b);
  al_destroy_bitmap(b);
  if (!ok) throw RecipeError("cannot write " + file.string());
}

// Copies a frame onto the page and repeats its edge pixels into the padding (from the
// opposite edge for tiling pictures), so that filtered drawing never samples a neighbour.
void blit(Image& page, const Image& frame, int x0, int y0, int pad, bool wrapX, bool wrapY) {
  for (int y = -pad; y < frame.h + pad; ++y)
    for (int x = -pad; x < frame.w + pad; ++x) {
      int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= page.w || py >= page.h) continue;
      // Adding frame.w after the remainder handles the negative x of the left padding: with a
      // width of 10, x = -1 gives column 9 when wrapping and column 0 when clamped.
      int sx = wrapX ? ((x % frame.w) + frame.w) % frame.w : std::clamp(x, 0, frame.w - 1);
      int sy = wrapY ? ((y % frame.h) + frame.h) % frame.h : std::clamp(y, 0, frame.h - 1);
      const uint8_t* s = &frame.px[(static_cast<size_t>(sy) * frame.w + sx) * 4];
      std::copy_n(s, 4, page.at(px, py));
    }
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  // A failed open leaves the stream in a failed state too, so this test also reports a file that
  // could not be created.
  if (!out) throw RecipeError("cannot write " + file.string());
}

// Makes a double-quoted YAML string; a quote or backslash inside gets a backslash in front, so a"b
// becomes "a\"b".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A standalone picture is described by its image path alone, and the animation and paused settings
// are left out. Other pictures list their frames by the same regionName that the atlas description
// uses as key, so the two must keep agreeing.
std::string description(const Recipe& r, const Picture& p, const std::string& source) {
  std::string y = "# Made by quop_art from " + source + "; edit the recipe, not this file.\n";
  if (!p.standalone.empty()) return y + "image: " + quoted(p.standalone) + "\n";
  y += "atlas: " + quoted(r.atlas) + "\nframes:\n";
  for (size_t i = 0; i < p.frames.size(); ++i) {
    y += "  - {region: " + quoted(regionName(p.name, i));
    if (!p.frames[i].name.empty()) y += ", name: " + quoted(p.frames[i].name);
    y += "}\n";
  }
  if (p.animated) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g", p.frameTime);
    y += std::string("animation: {frame_time: ") + buf + ", loop: " + (p.loop ? "true" : "false");
    if (!p.playOrder.empty()) {
      y += ", frames: [";
      for (size_t i = 0; i < p.playOrder.size(); ++i)
        y += (i ? ", " : "") + std::to_string(p.playOrder[i]);
      y += "]";
    }
    y += "}\n";
  }
  if (p.paused) y += "paused: true\n";
  return y;
}

}  // namespace

const BitmapClass* findClass(const std::string& folder) {
  for (const auto& c : kClasses)
    if (folder == c.folder) return &c;
  return nullptr;
}

std::string regionName(const std::string& picture, size_t frame) {
  return picture + "#" + std::to_string(frame);
}

std::vector<std::pair<int, int>> packRects(std::vector<PackedRect>& rects, int pages, int pad) {
  pages = std::max(1, pages);
  double total = 0;
  for (const auto& r : rects) total += double(r.w + 2 * pad) * (r.h + 2 * pad);
  // Split in order by area, so each page holds about the same.
  double target = total / pages, acc = 0;
  int page = 0;
  for (auto& r : rects) {
    // The test runs before the rectangle's own area is added, so the one that crosses the target
    // stays on the earlier page. Four equal areas of 100 on two pages have a target of 200: the
    // third sees 200 and opens page 1. The last page takes all that remains.
    if (acc >= target * (page + 1) && page + 1 < pages) ++page;
    r.page = page;
    acc += double(r.w + 2 * pad) * (r.h + 2 * pad);
  }
  std::vector<std::pair<int, int>> sizes;
  for (int pg = 0; pg < pages; ++pg) {
    std::vector<PackedRect*> mine;
    double area = 0;
    int widest = 1;
    for (auto& r : rects)
      if (r.page == pg) {
        mine.push_back(&r);
        area += double(r.w + 2 * pad) * (r.h + 2 * pad);
        widest = std::max(widest, r.w + 2 * pad);
      }
    if (mine.empty()) {
      // An empty page still gets a size, so that index in the result and page number stay equal.
      sizes.emplace_back(8, 8);
      continue;
    }
    // Tallest first wastes little height per shelf. Only pointers are sorted, so the caller's
    // rects keep their order and still match its frames by index.
    std::stable_sort(mine.begin(), mine.end(), [](auto* a, auto* b) { return a->h > b->h; });
    // (The sizes once grew in int until they overflowed: a picture 100,000 pixels wide made
    // this loop for good.)
    if (widest > MAX_PAGE_SIDE)
      throw RecipeError("a frame " + std::to_string(widest) + " pixels wide does not fit a page");
    int width = 64;
    // Tries powers of two until the page holds the area with a tenth to spare. Three padded 60 x
    // 40 boxes need 7200 * 1.1 = 7920, so 64 is too small and 128 is taken.
    while ((width < widest || double(width) * width < area * 1.1) && width < MAX_PAGE_SIDE)
      width *= 2;
    for (;; width *= 2) {
      int64_t x = 0, y = 0, shelf = 0, used = 0;
      for (PackedRect* r : mine) {
        int w = r->w + 2 * pad, h = r->h + 2 * pad;
        // Starts a new shelf below the tallest box of the current one. In a width of 128, two 60 x
        // 40 boxes fill x up to 120 and the third goes to y = 40, giving a used width of 120 and a
        // height of 80.
        if (x + w > width) {
          y += shelf;
          x = 0;
          shelf = 0;
        }
        if (y + h > MAX_PAGE_SIDE)
          throw RecipeError("the frames do not fit on " + std::to_string(pages) +
                            " pages: give the recipe more pages");
        // The stored position is that of the content; the padding lies around it.
        r->x = static_cast<int>(x) + pad;
        r->y = static_cast<int>(y) + pad;
        x += w;
        used = std::max(used, x);
        shelf = std::max<int64_t>(shelf, h);
      }
      int height = static_cast<int>(y + shelf);
      if (height <= width || width >= 8192) {
        // The page is only as wide as its shelves reach: a page is decoded whole into memory,
        // and the empty width of a shelf of wide frames would be held for nothing.
        sizes.emplace_back(static_cast<int>((used + 3) / 4 * 4), (height + 3) / 4 * 4);
        break;
      }
    }
  }
  return sizes;
}

WriteResult writeRecipe(const Recipe& recipe, const BitmapClass& cls,
                        const std::filesystem::path& dataRoot, bool descriptions,
                        const std::string& sourceName) {
  WriteResult result;
  Fonts fonts;
  const std::filesystem::path folder = dataRoot / cls.folder;
  const int pad = 2;
  struct Entry {
    const Picture* pic;
    size_t frame;
    Image img;
  };
  std::vector<Entry> entries;
  std::vector<PackedRect> rects;
  for (const Picture& p : recipe.pictures) {
    if (!p.standalone.empty()) {
      // Only frame 0 of a standalone picture is rendered, and it takes no part in the packing.
      Image img = renderFrame(recipe, p, 0, cls, fonts);
      savePng(img, folder / p.standalone);
      result.written.push_back(folder / p.standalone);
      continue;
    }
    for (size_t i = 0; i < p.frames.size(); ++i) {
      entries.push_back({&p, i, renderFrame(recipe, p, i, cls, fonts)});
      rects.push_back({entries.back().img.w, entries.back().img.h, 0, 0, 0});
    }
  }
  if (!entries.empty()) {
    if (recipe.atlas.empty()) throw RecipeError(sourceName + " has pictures but no atlas name");
    int pageCount = recipe.pageCount(cls.folder);
    auto sizes = packRects(rects, pageCount, pad);
    std::vector<Image> pages(sizes.size());
    for (size_t pg = 0; pg < sizes.size(); ++pg) {
      pages[pg].w = sizes[pg].first;
      pages[pg].h = sizes[pg].second;
      pages[pg].px.assign(static_cast<size_t>(pages[pg].w) * pages[pg].h * 4, 0);
    }
    std::string yaml =
        "# Made by quop_art from " + sourceName + "; edit the recipe, not this file.\npages: [";
    for (size_t pg = 0; pg < pages.size(); ++pg) {
      char name[32];
      // This name pattern must match the one used for saving below, or the description would point
      // at pages that do not exist.
      std::snprintf(name, sizeof name, "_%03zu.png", pg);
      yaml += (pg ? ", " : "") + quoted(recipe.atlas + name);
    }
    yaml += "]\nregions:\n";
    for (size_t k = 0; k < entries.size(); ++k) {
      const PackedRect& r = rects[k];
      blit(pages[r.page], entries[k].img, r.x, r.y, pad, entries[k].pic->wrapX,
           entries[k].pic->wrapY);
      yaml += "  " + quoted(regionName(entries[k].pic->name, entries[k].frame)) +
              ": {page: " + std::to_string(r.page) + ", x: " + std::to_string(r.x) +
              ", y: " + std::to_string(r.y) + ", w: " + std::to_string(r.w) +
              ", h: " + std::to_string(r.h) + "}\n";
    }
    for (size_t pg = 0; pg < pages.size(); ++pg) {
      char name[32];
      std::snprintf(name, sizeof name, "_%03zu.png", pg);
      auto file = folder / "atlas" / (recipe.atlas + name);
      savePng(pages[pg], file);
      result.written.push_back(file);
    }
    writeText(folder / "atlas" / (recipe.atlas + ".yaml"), yaml);
    result.written.push_back(folder / "atlas" / (recipe.atlas + ".yaml"));
  }
  if (descriptions) {
    const std::filesystem::path gfx = dataRoot / "gfx";
    for (const Picture& p : recipe.pictures) {
      writeText(gfx / (p.name + ".yaml"), description(recipe, p, sourceName));
      result.written.push_back(gfx / (p.name + ".yaml"));
    }
    // An alias gets its own description file holding the target's regions, so it adds no pixels to
    // the atlas.
    for (const auto& [alias, target] : recipe.aliases) {
      // (clang 14 cannot capture a structured binding)
      auto it = std::find_if(recipe.pictures.begin(), recipe.pictures.end(),
                             [&wanted = target](const Picture& p) { return p.name == wanted; });
      if (it == recipe.pictures.end())
        throw RecipeError("alias " + alias + " repeats an unknown picture " + target);
      writeText(gfx / (alias + ".yaml"), description(recipe, *it, sourceName));
      result.written.push_back(gfx / (alias + ".yaml"));
    }
    for (const auto& [name, text] : recipe.copies) {
      writeText(gfx / name, text);
      result.written.push_back(gfx / name);
    }
  }
  return result;
}

}  // namespace quop::art
