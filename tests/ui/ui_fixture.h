// The widgets' tests: a fresh engine with the built data tree mounted (the real pictures and
// fonts), an empty scene, and synthetic pointer and key events dispatched at once.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/display.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"

namespace quop::testing {

inline std::filesystem::path uiDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(uiDataTree())) << "no data tree at " << uiDataTree();
    // The desktop's display class, decided before a test overrides a device query.
    initDisplayConstants();
    director().replaceScene(Node::create("scene"));
    director().applySceneChanges();
    director().setRouter([this](const Event& e) { routed.push_back(e.type); });
  }

  static Event pointer(EventType type, double x, double y) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = 1;
    return e;
  }
  static void send(EventType type, double x, double y) {
    director().dispatchEvent(pointer(type, x, y));
  }
  static void key(EventType type, int keycode, int unicode = 0) {
    Event e;
    e.type = type;
    e.keycode = keycode;
    e.unicode = unicode;
    director().dispatchEvent(e);
  }
  // Mounts a folder of small pictures at "data/gfx/uitest/": `name`.png of `frames` frames
  // of w x h side by side, each filled with its own grey, and `name`.yaml naming them in
  // order. Widgets load them as "uitest/<name>.yaml".
  void writePicture(const std::string& name, int w, int h, const std::vector<std::string>& names) {
    const auto dir = documents() / "uitest";
    std::filesystem::create_directories(dir);
    const int frames = names.empty() ? 1 : static_cast<int>(names.size());
    ALLEGRO_BITMAP* bmp = al_create_bitmap(w * frames, h);
    ALLEGRO_STATE st;
    al_store_state(&st, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(bmp);
    for (int i = 0; i < frames; ++i) {
      const unsigned char grey = static_cast<unsigned char>(60 + 40 * i);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) al_put_pixel(i * w + x, y, al_map_rgb(grey, grey, grey));
    }
    al_restore_state(&st);
    al_save_bitmap((dir / (name + ".png")).string().c_str(), bmp);
    al_destroy_bitmap(bmp);
    std::ofstream yaml(dir / (name + ".yaml"));
    yaml << "image: " << name << ".png\nframe_size: [" << w << ", " << h << "]\n";
    if (!names.empty()) {
      yaml << "names: {";
      for (size_t i = 0; i < names.size(); ++i) yaml << (i ? ", " : "") << names[i] << ": " << i;
      yaml << "}\n";
    }
    yaml.close();
    if (!mounted_) mounted_ = mountDataFolder(dir, "data/gfx/uitest");
  }

  // What reached the input router.
  std::vector<EventType> routed;

 private:
  bool mounted_ = false;
};

}  // namespace quop::testing
