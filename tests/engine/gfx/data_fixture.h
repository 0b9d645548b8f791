// A fresh engine with a small data tree of its own: the test writes YAML and PNG files into
// a temporary folder that is mounted at "data", and can read back pixels of what it draws.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/gfx/render.h"
#include "engine/scene/data_files.h"
#include "tests/support/engine_fixture.h"

namespace quop {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

class DataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root_ = documents() / "tree";
    std::filesystem::create_directories(root_ / "data");
    ASSERT_TRUE(mountDataFolder(root_ / "data"));
  }
  void TearDown() override {
    if (target_) al_destroy_bitmap(target_);
    EngineTest::TearDown();
  }

  // Writes a file of the data tree ("data/gfx/x.yaml").
  void writeFile(const std::string& name, const std::string& text) {
    auto path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Writes a PNG of w x h; `paint(x, y)` gives each pixel's colour (default: all `fill`).
  void writePng(const std::string& name, int w, int h, Rgb fill,
                std::function<Rgb(int, int)> paint = nullptr) {
    auto path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    ALLEGRO_BITMAP* b = al_create_bitmap(w, h);
    ALLEGRO_STATE st;
    al_store_state(&st, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(b);
    al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb c = paint ? paint(x, y) : fill;
        al_put_pixel(x, y, al_map_rgb(c.r, c.g, c.b));
      }
    al_unlock_bitmap(b);
    al_restore_state(&st);
    ASSERT_TRUE(al_save_bitmap(path.string().c_str(), b));
    al_destroy_bitmap(b);
  }

  // A cleared memory target of w x h for drawing tests.
  ALLEGRO_BITMAP* target(int w = 200, int h = 150) {
    if (target_) al_destroy_bitmap(target_);
    target_ = al_create_bitmap(w, h);
    ALLEGRO_STATE st;
    al_store_state(&st, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(target_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_restore_state(&st);
    return target_;
  }

  static Rgb pixel(ALLEGRO_BITMAP* b, int x, int y) {
    unsigned char r, g, bl;
    al_unmap_rgb(al_get_pixel(b, x, y), &r, &g, &bl);
    return {r, g, bl};
  }

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  ALLEGRO_BITMAP* target_ = nullptr;
};

inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kMagenta{255, 0, 255};

}  // namespace quop
