#include "engine/gfx/bitmap.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/scene/data_files.h"

namespace quop {
namespace {

ALLEGRO_BITMAP* loadRawBitmap(const std::string& dataName) {
  if (!al_is_system_installed()) return nullptr;
  // Named so that it lasts through the load; an unnamed temporary would be destroyed before the
  // next line.
  PhysfsFiles physfs;
  return al_load_bitmap(dataName.c_str());
}

}  // namespace

Bitmap::Bitmap(ALLEGRO_BITMAP* raw, std::string name, bool placeholder)
    : raw_(raw), name_(std::move(name)), placeholder_(placeholder) {
  if (raw_) {
    width_ = al_get_bitmap_width(raw_);
    height_ = al_get_bitmap_height(raw_);
  }
}

// The name must be one that loadRawBitmap can open, since raw() loads by it later.
Bitmap::Bitmap(std::string dataName, int w, int h)
    : raw_(nullptr), name_(std::move(dataName)), width_(w), height_(h), deferred_(true) {}

ALLEGRO_BITMAP* Bitmap::raw() const {
  // A failure is final: later calls return null here, with no new attempt and no second log line.
  if (raw_ || !deferred_ || failed_) return raw_;
  ALLEGRO_BITMAP* b = loadRawBitmap(name_);
  // Set ahead of the checks so that both error branches leave it true; only success clears it.
  failed_ = true;
  if (!b) {
    logError("Resources: cannot load the image ", name_, " (not an image)");
  } else if (al_get_bitmap_width(b) != width_ || al_get_bitmap_height(b) != height_) {
    // Regions were cut to the size first read: another picture is not drawn through them.
    logError("Resources: the image ", name_, " is not the size its header says; not shown");
    al_destroy_bitmap(b);
  } else {
    failed_ = false;
    raw_ = b;
  }
  return raw_;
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
  // Moved last, because the size is read through b above.
  r.bitmap = std::move(b);
  return r;
}

BitmapRegion BitmapRegion::clipped() const {
  BitmapRegion r = *this;
  if (!bitmap) return r;
  // Both corners are clamped and the size is taken from their difference, so a region that starts
  // outside shrinks instead of shifting: x = -10, w = 30 on a bitmap 64 wide becomes x = 0, w =
  // 20. A region wholly outside ends with no width or height, which valid() refuses.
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
  if (name.empty() || !dataFileExists(name)) return nullptr;
  ALLEGRO_BITMAP* raw = loadRawBitmap(name);
  if (!raw) return nullptr;
  return std::make_shared<Bitmap>(raw, name);
}

bool readPngSize(std::string_view dataName, int& w, int& h) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::string name = normaliseDataName(dataName);
  if (name.empty() || !al_is_system_installed()) return false;
  unsigned char head[24] = {};
  size_t got = 0;
  {
    PhysfsFiles physfs;
    ALLEGRO_FILE* f = al_fopen(name.c_str(), "rb");
    if (!f) return false;
    got = al_fread(f, head, sizeof head);
    al_fclose(f);
  }
  // The signature, then the first chunk: its length, "IHDR", width and height (big-endian).
  if (got < sizeof head || std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  // Each byte is widened before the shift, as a high byte of 0x80 or more would overflow an int.
  // The bytes 00 00 01 40 give 320.
  auto be32 = [&](int at) {
    return (static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
           (static_cast<uint32_t>(head[at + 2]) << 8) | static_cast<uint32_t>(head[at + 3]);
  };
  // The signature takes 8 bytes, the chunk length 4 and "IHDR" 4, which puts the width at 16 and
  // the height at 20.
  uint32_t pw = be32(16), ph = be32(20);
  // Allegro refuses pictures this large anyway; a header that claims more is not trusted.
  constexpr uint32_t kMaxSide = 1u << 15;
  if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return false;
  // Written only after every check has passed, so the caller's values survive a false result.
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

BitmapPtr deferBitmapFile(std::string_view dataName) {
  std::string name = normaliseDataName(dataName);
  if (name.empty() || !dataFileExists(name)) return nullptr;
  int w = 0, h = 0;
  // Only the header has been read at this point; damage further into the file shows up when raw()
  // decodes it.
  if (readPngSize(name, w, h)) return std::make_shared<Bitmap>(name, w, h);
  return loadBitmapFile(name);
}

std::string placeholderLetters(std::string_view name) {
  auto slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  auto dot = name.find('.');
  // The first dot ends the name, so "a.b.png" gives "a". A leading dot does not count, or ".cfg"
  // would leave no letters.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name.substr(0, 3));
}

BitmapPtr makePlaceholder(std::string_view forName, int w, int h) {
  if (!al_is_system_installed()) return nullptr;
  // The rim takes 3 pixels on each side, so a side of 8 still shows 2 of magenta. The result can
  // be larger than was asked for.
  w = std::max(w, 8);
  h = std::max(h, 8);
  ALLEGRO_BITMAP* raw = al_create_bitmap(w, h);
  if (!raw) return nullptr;
  ALLEGRO_STATE state;
  // Saved here and restored at the end, so that a placeholder can be made while the caller is
  // drawing to another target.
  al_store_state(&state,
                 ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_TRANSFORM | ALLEGRO_STATE_BLENDER);
  al_set_target_bitmap(raw);
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  al_use_transform(&t);
  al_clear_to_color(al_map_rgb(255, 0, 255));
  // The line is centred on its path: 1.5 pixels in with a thickness of 3, it covers exactly the
  // outer 3 pixels.
  al_draw_rectangle(1.5f, 1.5f, w - 1.5f, h - 1.5f, al_map_rgb(60, 0, 60), 3);
  if (ALLEGRO_FONT* font = al_create_builtin_font()) {
    std::string letters = placeholderLetters(forName);
    // The builtin font is 8 pixels high: draw it twice as large when there is room.
    float scale = (w >= 8 * 2 * static_cast<int>(letters.size()) + 8 && h >= 24) ? 2.0f : 1.0f;
    // Scaling comes before the move so that the move stays in pixels. With three letters on 64 x
    // 64 the width needed for double size is 56, so the scale is 2 and the text starts at y = 32 -
    // 8 = 24.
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
