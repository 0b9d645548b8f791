// Window test program: opens a real window, builds a scene with an animated sprite, a tiled
// sprite, English and Chinese text and particles from a data tree it writes itself, runs a
// fixed number of steps and saves a screenshot. draw_scene.sh checks the colours in it.
// Usage: draw_scene DATA_FOLDER SCREENSHOT.png
#include <allegro5/allegro.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/platform.h"

using namespace quop;

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A PNG of w x h whose left `split` columns are colour a and the rest colour b.
bool writePng(const std::filesystem::path& file, int w, int h, int split, ALLEGRO_COLOR a,
              ALLEGRO_COLOR b) {
  std::filesystem::create_directories(file.parent_path());
  int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(flags);
  ALLEGRO_STATE st;
  al_store_state(&st, ALLEGRO_STATE_TARGET_BITMAP);
  al_set_target_bitmap(bmp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) al_put_pixel(x, y, x < split ? a : b);
  al_restore_state(&st);
  bool ok = al_save_bitmap(file.string().c_str(), bmp);
  al_destroy_bitmap(bmp);
  return ok;
}

Node* add(Node& parent, Vec2 at) {
  Node* n = parent.addChild(Node::create());
  n->setPosition(at);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_scene DATA_FOLDER SCREENSHOT.png\n");
    return 2;
  }
  std::filesystem::path data = argv[1];
  PlatformOptions po;
  po.width = 640;
  po.height = 480;
  if (!platform().init(po)) return 3;

  const ALLEGRO_COLOR red = al_map_rgb(255, 0, 0), green = al_map_rgb(0, 255, 0),
                      blue = al_map_rgb(0, 0, 255), white = al_map_rgb(255, 255, 255);
  // Two frames of 40 x 40: red then green.
  if (!writePng(data / "gfx/anim.png", 80, 40, 40, red, green) ||
      !writePng(data / "gfx/tile.png", 20, 20, 10, red, blue) ||
      !writePng(data / "gfx/dot.png", 6, 6, 6, white, white))
    return 4;
  writeText(data / "gfx/anim.yaml",
            "image: anim.png\nframe_size: [40, 40]\nanimation: {frame_time: 0.5}\n");
  writeText(data / "font/title_40.yaml", "file: DejaVuSans.ttf\nsize: 40\n");
  writeText(data / "font/chinese_heiti.yaml", "file: wqy-microhei.ttc\nsize: 40\n");
  if (!mountDataFolder(data)) return 5;

  auto camera = Node::create("camera");
  camera->gameObject()->add<Camera>(640, 480);
  director().setCameraNode(std::move(camera));

  auto scene = Node::create("scene");
  // Animated sprite at (100, 100): red for 30 steps, then green for 30 steps.
  Node* anim = add(*scene, {100, 100});
  anim->gameObject()->add<Sprite>();
  anim->gameObject()->add<BitmapSource>()->load("data/gfx/anim.yaml");
  // Tiled strip from (200, 80), 110 x 40: red and blue bands 10 wide, the last one cut.
  Node* strip = add(*scene, {200, 80});
  auto* tiled = strip->gameObject()->add<Sprite>();
  tiled->loadBitmap("data/gfx/tile.png");
  tiled->setAlignment(SpriteAlignment::LeftTop);
  tiled->setTiling(true);
  tiled->setDrawSize({110, 40});
  // Particles that stand still inside (400, 60)-(560, 140).
  Node* sparks = add(*scene, {480, 100});
  auto* emitter = sparks->gameObject()->add<ParticleEmitter>();
  emitter->loadTexture("data/gfx/dot.png");
  emitter->setWidth(150);
  emitter->setHeight(70);
  emitter->setMinSpeed(0);
  emitter->setMaxSpeed(0);
  emitter->setMinLife(100);
  emitter->setMaxLife(100);
  emitter->setFrequency(600);
  director().replaceScene(std::move(scene));

  // Text on the HUD: English in white from (40, 250), Chinese in yellow from (40, 350).
  Node* english = add(director().hud(), {40, 250});
  auto* en = english->gameObject()->add<TextDrawer>();
  en->loadFont("title_40.yaml");
  en->setText("HELLO QUOP");
  Node* chinese = add(director().hud(), {40, 350});
  auto* zh = chinese->gameObject()->add<TextDrawer>();
  zh->loadFont("chinese_heiti.yaml");
  zh->setText("解锁成就");
  zh->setColor(Color::rgb(255, 255, 0));

  for (int i = 0; i < 45; ++i) {
    platform().pumpEvents();
    director().step();
    RenderContext ctx(platform().target());
    director().clearEveryFrame = true;
    director().render(ctx);
    platform().flip();
  }
  // The text boxes, for the checking script: "x y w h" per line.
  std::printf("english %d %d %d %d\n", 40, 250, static_cast<int>(en->width()),
              static_cast<int>(en->height()));
  std::printf("chinese %d %d %d %d\n", 40, 350, static_cast<int>(zh->width()),
              static_cast<int>(zh->height()));
  {
    RenderContext ctx(platform().target());
    director().render(ctx);
  }
  bool saved = platform().saveScreenshot(argv[2]);
  director().reset();
  platform().shutdown();
  return saved ? 0 : 6;
}
