// Allegro as the fuzz targets that load levels or save files need it: headless, memory
// bitmaps only, and no log lines.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "engine/base/log.h"

namespace quop {

inline void startFuzzAllegro() {
  al_init();
  al_init_primitives_addon();
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  setLogLevel(LogLevel::Off);
}

}  // namespace quop
