// Window test program: every picture of the data tree, frame by frame, on contact sheets in a
// real window, and the backdrops of the episodes laid out as the game lays them at the
// start of a level. Writes contact_sheet_NN.png, backdrop_NN.png and contact_sheet.txt (which
// cell shows which frame) into OUT_DIR, and prints for the checking script one line per
// placeholder ("placeholder NAME") and the boxes of a few pictures ("box NAME X Y W H PAGE").
// Usage: contact_sheet DATA_DIR OUT_DIR [BITMAP_FOLDER]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/render.h"
#include "engine/gfx/resources.h"
#include "engine/scene/data_files.h"
#include "engine/scene/platform.h"

using namespace quop;

namespace {

constexpr int kWidth = 1600, kHeight = 1200, kCell = 64, kGap = 2;
constexpr int kCols = kWidth / (kCell + kGap), kRows = kHeight / (kCell + kGap);

std::vector<std::string> descriptions(const std::filesystem::path& gfx) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(gfx)) {
    auto rel = std::filesystem::relative(e.path(), gfx).generic_string();
    if (e.is_regular_file() && e.path().extension() == ".yaml" && rel.rfind("atlas/", 0) != 0 &&
        rel.rfind("anim/", 0) != 0)
      out.push_back("data/gfx/" + rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void drawCell(RenderContext& ctx, int x, int y) {
  const Color a = Color::rgb(150, 160, 176), b = Color::rgb(170, 180, 196);
  for (int j = 0; j < kCell; j += 16)
    for (int i = 0; i < kCell; i += 16)
      ctx.fillRect(x + i, y + j, x + i + 16, y + j + 16, ((i + j) / 16) % 2 ? a : b);
}

// Draws the region scaled to fit the cell at (x, y), centred.
void drawFitted(RenderContext& ctx, const BitmapRegion& r, int x, int y) {
  double k = std::min(1.0, std::min(double(kCell) / r.w, double(kCell) / r.h));
  double w = r.w * k, h = r.h * k;
  ctx.drawRegion(r, x + (kCell - w) / 2, y + (kCell - h) / 2, k, k);
}

bool savePage(const std::filesystem::path& file) {
  platform().flip();
  return platform().saveScreenshot(file);
}

// The backdrops that show from their picture layers alone: layer files and the y of their
// middles, as the backdrop catalogue gives them.
struct Layer {
  const char* file;
  double y;
};
const std::vector<std::vector<Layer>> kBackdrops = {
    {{"Background/title/title_layer3.yaml", 325}, {"Background/title/title_layer2.yaml", 318}},
    {{"Background/ep1/bg1_layer3.yaml", 227}, {"Background/ep1/bg1_layer2.yaml", 511}},
    {{"Background/ep2/bg2_layer3.yaml", 254}, {"Background/ep2/bg2_layer2.yaml", 322}},
    {{"Background/ep3/bg3_layer3.yaml", 200}, {"Background/ep3/bg3_layer2.yaml", 405}},
    {{"Background/ep4/bg4_layer2.yaml", 384}},
    {{"Background/ep5/bg5_layer4.yaml", 329},
     {"Background/ep5/bg5_layer3.yaml", 334},
     {"Background/ep5/bg5_layer2.yaml", 394},
     {"Background/ep5/bg5_layer1.yaml", 670}},
    {{"Background/ep901/bg901_layer2.yaml", 462}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contact_sheet DATA_DIR OUT_DIR [BITMAP_FOLDER]\n");
    return 2;
  }
  std::filesystem::path data = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  PlatformOptions po;
  po.width = kWidth;
  po.height = kHeight;
  po.title = "contact sheet";
  if (!platform().init(po) || platform().headless()) return 3;
  if (!mountDataFolder(data)) return 4;
  if (argc > 3) resources().setBitmapFolder(std::string("data/") + argv[3] + "/");

  const std::set<std::string> probed{
      "data/gfx/Item/coin.yaml", "data/gfx/red_apple/walking.yaml", "data/gfx/platform_middle.yaml",
      "data/gfx/UI/ingame_pause.yaml", "data/gfx/hero_0/walking.yaml"};
  std::ofstream index(out / "contact_sheet.txt");
  int page = 0, cell = 0;
  bool ok = true;
  auto ctx = std::make_unique<RenderContext>(platform().target());
  ctx->clear(Color::rgb(60, 66, 80));
  auto flush = [&] {
    ctx.reset();
    char name[64];
    std::snprintf(name, sizeof name, "contact_sheet_%02d.png", page);
    ok = savePage(out / name) && ok;
    ++page;
    cell = 0;
    ctx = std::make_unique<RenderContext>(platform().target());
    ctx->clear(Color::rgb(60, 66, 80));
  };
  for (const auto& name : descriptions(data / "gfx")) {
    auto src = resources().bitmapSource(name);
    if (src->placeholder) std::printf("placeholder %s\n", name.c_str());
    for (size_t f = 0; f < src->frames.size(); ++f) {
      if (cell == kCols * kRows) flush();
      int x = (cell % kCols) * (kCell + kGap) + kGap, y = (cell / kCols) * (kCell + kGap) + kGap;
      drawCell(*ctx, x, y);
      drawFitted(*ctx, src->frames[f], x, y);
      index << page << " " << cell << " " << name << " " << f << "\n";
      if (f == 0 && probed.count(name))
        std::printf("box %s %d %d %d %d %d\n", name.c_str(), x, y, kCell, kCell, page);
      ++cell;
    }
  }
  flush();
  // The backdrops at the start of a level (camera at 0, 0), 1024 x 768 from the top left.
  for (size_t b = 0; b < kBackdrops.size(); ++b) {
    ctx = std::make_unique<RenderContext>(platform().target());
    ctx->clear(Color::rgb(0, 0, 0));
    for (const Layer& layer : kBackdrops[b]) {
      auto src = resources().bitmapSource(std::string("data/gfx/") + layer.file);
      if (src->placeholder) std::printf("placeholder data/gfx/%s\n", layer.file);
      const BitmapRegion& r = src->frames[0];
      // Bitmap pixels to design pixels, as the game's world unit does.
      const std::string& folder = resources().bitmapFolder();
      double k = folder == "data/gfx_2048/"  ? 0.5
                 : folder == "data/gfx_960/" ? 768.0 / 640
                 : folder == "data/gfx_480/" ? 768.0 / 320
                                             : 1.0;
      double w = r.w * k, h = r.h * k;
      for (double x = 0; x < 1024; x += w) ctx->drawRegion(r, x, layer.y - h / 2, k, k);
    }
    ctx.reset();
    char name[64];
    std::snprintf(name, sizeof name, "backdrop_%02zu.png", b + 1);
    ok = savePage(out / name) && ok;
  }
  std::printf("pages %d\n", page);
  resources().reset();
  platform().shutdown();
  return ok ? 0 : 5;
}
