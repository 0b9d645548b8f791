// Drawing context handed to render functions: primitives in node-local space through the
// current node's transform, drawn onto the current target bitmap.
#pragma once

#include <cstdint>

#include "engine/geometry.h"

struct ALLEGRO_BITMAP;

namespace quop {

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

  void clear(Color c);
  void fillRect(double x1, double y1, double x2, double y2, Color c);
  void rect(double x1, double y1, double x2, double y2, Color c, double thickness = 1);
  void line(double x1, double y1, double x2, double y2, Color c, double thickness = 1);
  void circle(double cx, double cy, double r, Color c, double thickness = 1);
  void fillCircle(double cx, double cy, double r, Color c);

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
