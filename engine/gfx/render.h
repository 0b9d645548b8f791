// Drawing context handed to render functions: primitives, bitmaps, regions and text in
// node-local space through the current node's transform, drawn onto the target bitmap.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/geometry.h"

struct ALLEGRO_BITMAP;

namespace quop {

struct BitmapRegion;
class Font;

// Drawing flags, Allegro's values (they are stored in level files with sprites).
enum : int { DRAW_FLIP_HORIZONTAL = 1, DRAW_FLIP_VERTICAL = 2 };
// Text alignment, Allegro's values.
enum : int { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTRE = 1, TEXT_ALIGN_RIGHT = 2 };

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color rgb(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  bool operator==(const Color&) const = default;
};

class RenderContext {
 public:
  // Draws onto `target` (null: the current Allegro target).
  explicit RenderContext(ALLEGRO_BITMAP* target = nullptr);
  ~RenderContext();

  ALLEGRO_BITMAP* target() const { return target_; }
  int width() const;
  int height() const;

  // Node-local to target-pixel transform of what is drawn next.
  void setMatrix(const Affine& m);
  const Affine& matrix() const { return matrix_; }
  // Draw order hint of the current node (its z order), for render functions that care.
  int depth = 0;
  // True while the director draws the HUD layer (screen-space nodes).
  bool inHud = false;

  void clear(Color c);
  void fillRect(double x1, double y1, double x2, double y2, Color c);
  void rect(double x1, double y1, double x2, double y2, Color c, double thickness = 1);
  void line(double x1, double y1, double x2, double y2, Color c, double thickness = 1);
  void circle(double cx, double cy, double r, Color c, double thickness = 1);
  void fillCircle(double cx, double cy, double r, Color c);

  // The region with its top-left corner at (x, y), scaled, tinted (white: as it is) and
  // flipped within its own box by DRAW_FLIP_* flags.
  void drawRegion(const BitmapRegion& r, double x, double y, double sx = 1, double sy = 1,
                  Color tint = {}, int flags = 0);
  // Fills the box (x, y, w, h) with copies of the region laid from the box's top-left corner,
  // each `scale` times its pixel size; the copies at the far edges are cut to fit. Flags
  // mirror the whole filled box.
  void drawTiled(const BitmapRegion& r, double x, double y, double w, double h, double scale = 1,
                 Color tint = {}, int flags = 0);
  // UTF-8 text at (x, y) aligned by TEXT_ALIGN_*; "\n" breaks lines.
  void drawText(const Font& font, Color c, double x, double y, int align, std::string_view utf8);

  // Culling: false when the local box (x1, y1)-(x2, y2) lies wholly outside the target.
  bool isVisible(double x1, double y1, double x2, double y2) const;

  // Counts of draw calls since construction (benchmarks and tests).
  uint64_t drawCalls() const { return drawCalls_; }

 private:
  void apply();
  ALLEGRO_BITMAP* target_;
  ALLEGRO_BITMAP* previousTarget_;
  Affine matrix_;
  bool applied_ = false;
  uint64_t drawCalls_ = 0;
};

}  // namespace quop
