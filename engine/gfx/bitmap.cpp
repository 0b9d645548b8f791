#include "engine/gfx/bitmap.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>

#include "engine/scene/data_files.h"

namespace quop {

Bitmap::Bitmap(ALLEGRO_BITMAP* raw, std::string name, bool placeholder)
    : raw_(raw), name_(std::move(name)), placeholder_(placeholder) {
  if (raw_) {
    width_ = al_get_bitmap_width(raw_);
    height_ = al_get_bitmap_height(raw_);
  }
}

Bitmap::~Bitmap() {
  // Bitmaps held by statics may outlive Allegro at exit; it frees them itself then.
  if (raw_ && al_is_system_installed()) al_destroy_bitmap(raw_);
}

BitmapRegion BitmapRegion::whole(BitmapPtr b) {
  BitmapRegion r;
  if (b) {
    r.w = b->width();
    r.h = b->height();
  }
  r.bitmap = std::move(b);
  return r;
}

BitmapRegion BitmapRegion::clipped() const {
  BitmapRegion r = *this;
  if (!bitmap) return r;
  int x1 = std::clamp(x, 0, bitmap->width()), y1 = std::clamp(y, 0, bitmap->height());
  int x2 = std::clamp(x + std::max(w, 0), 0, bitmap->width());
  int y2 = std::clamp(y + std::max(h, 0), 0, bitmap->height());
  r.x = x1;
  r.y = y1;
  r.w = x2 - x1;
  r.h = y2 - y1;
  return r;
}

BitmapPtr loadBitmapFile(std::string_view dataName) {
  std::string name = normaliseDataName(dataName);
  if (name.empty() || !dataFileExists(name) || !al_is_system_installed()) return nullptr;
  ALLEGRO_BITMAP* raw = nullptr;
  {
    PhysfsFiles physfs;
    raw = al_load_bitmap(name.c_str());
  }
  if (!raw) return nullptr;
  return std::make_shared<Bitmap>(raw, name);
}

std::string placeholderLetters(std::string_view name) {
  auto slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  auto dot = name.find('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name.substr(0, 3));
}

BitmapPtr makePlaceholder(std::string_view forName, int w, int h) {
  if (!al_is_system_installed()) return nullptr;
  w = std::max(w, 8);
  h = std::max(h, 8);
  ALLEGRO_BITMAP* raw = al_create_bitmap(w, h);
  if (!raw) return nullptr;
  ALLEGRO_STATE state;
  al_store_state(&state,
                 ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_TRANSFORM | ALLEGRO_STATE_BLENDER);
  al_set_target_bitmap(raw);
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  al_use_transform(&t);
  al_clear_to_color(al_map_rgb(255, 0, 255));
  al_draw_rectangle(1.5f, 1.5f, w - 1.5f, h - 1.5f, al_map_rgb(60, 0, 60), 3);
  if (ALLEGRO_FONT* font = al_create_builtin_font()) {
    std::string letters = placeholderLetters(forName);
    // The builtin font is 8 pixels high: draw it twice as large when there is room.
    float scale = (w >= 8 * 2 * static_cast<int>(letters.size()) + 8 && h >= 24) ? 2.0f : 1.0f;
    al_scale_transform(&t, scale, scale);
    al_translate_transform(&t, w / 2.0f, h / 2.0f - 4 * scale);
    al_use_transform(&t);
    al_draw_text(font, al_map_rgb(0, 0, 0), 0, 0, ALLEGRO_ALIGN_CENTRE, letters.c_str());
    al_destroy_font(font);
  }
  al_restore_state(&state);
  return std::make_shared<Bitmap>(raw, std::string(forName), true);
}

int rawBitmapWidth(ALLEGRO_BITMAP* bitmap) { return bitmap ? al_get_bitmap_width(bitmap) : 0; }
int rawBitmapHeight(ALLEGRO_BITMAP* bitmap) { return bitmap ? al_get_bitmap_height(bitmap) : 0; }

void drawRawRegion(ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh, float dx,
                   float dy) {
  if (bitmap) al_draw_bitmap_region(bitmap, sx, sy, sw, sh, dx, dy, 0);
}

}  // namespace quop
