// Shared bitmaps and rectangular regions of them (atlas pages, animation frames), loading
// through the data tree, and the placeholder shown for a picture that could not be loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct ALLEGRO_BITMAP;

namespace quop {

// Owns one Allegro bitmap; shared by every cache entry, frame and sprite that uses it. A
// deferred bitmap (an atlas page) knows its file and size from the start and decodes its
// pixels only when they are first needed: drawn, or made resident by a force-load.
class Bitmap {
 public:
  Bitmap(ALLEGRO_BITMAP* raw, std::string name, bool placeholder = false);
  // A picture file of the data tree, `w` x `h`, not decoded yet.
  Bitmap(std::string dataName, int w, int h);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // The pixels, decoded now when the bitmap is deferred; null when they cannot be (logged
  // once).
  ALLEGRO_BITMAP* raw() const;
  // Decodes a deferred bitmap now; false when it cannot be decoded.
  bool makeResident() const { return raw() != nullptr; }
  // True when the pixels are in memory.
  bool resident() const { return raw_ != nullptr; }
  // True when the pixels are in memory or can be decoded when needed.
  bool usable() const { return raw_ || (deferred_ && !failed_); }
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // True for the magenta box that stands in for a missing picture.
  bool isPlaceholder() const { return placeholder_; }

 private:
  mutable ALLEGRO_BITMAP* raw_;
  std::string name_;
  int width_ = 0, height_ = 0;
  bool placeholder_ = false;
  bool deferred_ = false;
  mutable bool failed_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// A rectangle of a bitmap; the whole bitmap when made by whole().
struct BitmapRegion {
  BitmapPtr bitmap;
  int x = 0, y = 0, w = 0, h = 0;

  static BitmapRegion whole(BitmapPtr b);
  // Drawable: a bitmap whose pixels are there or can be decoded, and a size.
  bool valid() const { return bitmap && bitmap->usable() && w > 0 && h > 0; }
  // The region cut to the bitmap's bounds (a description may ask for more than is there).
  BitmapRegion clipped() const;
  bool operator==(const BitmapRegion& o) const {
    return bitmap == o.bitmap && x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

// Loads an image file of the data tree (through PhysFS); null when it is missing or not an
// image. No log line: the caller names what the file was for.
BitmapPtr loadBitmapFile(std::string_view dataName);
// The same file as a deferred bitmap when its header gives its size (a PNG file), else
// loaded at once; null when it is missing or not an image.
BitmapPtr deferBitmapFile(std::string_view dataName);
// The width and height in a PNG file's header; false for any other file.
bool readPngSize(std::string_view dataName, int& w, int& h);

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
