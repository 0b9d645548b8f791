// Shared bitmaps and rectangular regions of them (atlas pages, animation frames), loading
// through the data tree, and the placeholder shown for a picture that could not be loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct ALLEGRO_BITMAP;

namespace quop {

// Owns one Allegro bitmap; shared by every cache entry, frame and sprite that uses it.
class Bitmap {
 public:
  Bitmap(ALLEGRO_BITMAP* raw, std::string name, bool placeholder = false);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  ALLEGRO_BITMAP* raw() const { return raw_; }
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // True for the magenta box that stands in for a missing picture.
  bool isPlaceholder() const { return placeholder_; }

 private:
  ALLEGRO_BITMAP* raw_;
  std::string name_;
  int width_ = 0, height_ = 0;
  bool placeholder_;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// A rectangle of a bitmap; the whole bitmap when made by whole().
struct BitmapRegion {
  BitmapPtr bitmap;
  int x = 0, y = 0, w = 0, h = 0;

  static BitmapRegion whole(BitmapPtr b);
  bool valid() const { return bitmap && bitmap->raw() && w > 0 && h > 0; }
  // The region cut to the bitmap's bounds (a description may ask for more than is there).
  BitmapRegion clipped() const;
  bool operator==(const BitmapRegion& o) const {
    return bitmap == o.bitmap && x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

// Loads an image file of the data tree (through PhysFS); null when it is missing or not an
// image. No log line: the caller names what the file was for.
BitmapPtr loadBitmapFile(std::string_view dataName);

// The stand-in for a missing picture: a magenta box of w x h with a dark rim and the first
// letters of the name's file part.
BitmapPtr makePlaceholder(std::string_view forName, int w = 64, int h = 64);
// The letters a placeholder shows: up to three characters of the file name without its
// folder and extension ("Item/star.yaml" gives "sta").
std::string placeholderLetters(std::string_view name);

// Pixel size of a raw bitmap; 0 for none.
int rawBitmapWidth(ALLEGRO_BITMAP* bitmap);
int rawBitmapHeight(ALLEGRO_BITMAP* bitmap);
// Draws the region (sx, sy, sw, sh) of a raw bitmap with its top-left corner at (dx, dy) on
// the current target, through the current transform.
void drawRawRegion(ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh, float dx,
                   float dy);

}  // namespace quop
