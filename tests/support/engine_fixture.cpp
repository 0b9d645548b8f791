#include "tests/support/engine_fixture.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <random>

#include "engine/engine.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"

namespace quop {

void ensureAllegro() {
  static bool started = false;
  if (started) return;
  started = al_init();
  al_init_primitives_addon();
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

void EngineTest::SetUp() {
  ensureAllegro();
  resetEngine();
  device().set("headless", "1");
}

void EngineTest::TearDown() {
  resetEngine();
  if (!documents_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
    // A test that sets up again gets a fresh folder, set on the device again: else its
    // saves went to the user's own documents folder, shared with every other test running.
    documents_.clear();
  }
}

void EngineTest::steps(int n) {
  for (int i = 0; i < n; ++i) director().step();
}

const std::filesystem::path& EngineTest::documents() {
  if (documents_.empty()) {
    std::random_device rd;
    documents_ = std::filesystem::temp_directory_path() /
                 ("quop-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(documents_);
    device().set("documents", documents_.string());
  }
  return documents_;
}

}  // namespace quop
