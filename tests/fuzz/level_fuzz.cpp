// libFuzzer target of level loading: any bytes through the persistence facade with the
// game's real rebuild functions (nodes, every engine component, user components), as a
// level file, and as a save record; each input in both forms of image_forms.h.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstddef>
#include <cstdint>

#include "engine/log.h"
#include "engine/node.h"
#include "persist/pluto_persist.h"
#include "tests/fuzz/image_forms.h"

namespace {

void loadAndDrop(std::span<const uint8_t> bytes) {
  quop::LoadedImage level = quop::PlutoPersist::loadFromBuffer({}, bytes);
  quop::LoadedImage record = quop::PlutoPersist::loadRecordFromBuffer(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  al_init();
  al_init_primitives_addon();
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  quop::setLogLevel(quop::LogLevel::Off);
  quop::setupPersist();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quop::forEachImageForm(data, size, loadAndDrop);
  return 0;
}
