// Drawing in design pixels onto an Allegro memory bitmap: a transform stack, filled and
// outlined polygons, ellipses, rounded boxes, strokes, gradients and text. Every shape is
// turned into a polygon in target pixels here, so line widths and text sizes follow the
// scale of the display class and of the supersampling.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/color.h"

struct ALLEGRO_BITMAP;
struct ALLEGRO_FONT;

namespace quop::art {

struct Pt {
  double x = 0, y = 0;
};

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  Pt apply(Pt p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine then(const Affine& o) const;  // this first, then o
  double scale() const;                // mean length scale
};

// Fill, outline colour and outline width (design pixels) of a shape.
struct Style {
  Rgba fill{0, 0, 0, 0};
  Rgba line{0, 0, 0, 0};
  double width = 0;
};

enum class FontFace { Regular, Bold, Serif, Cjk };

class Fonts {
 public:
  ~Fonts();
  ALLEGRO_FONT* get(FontFace face, int pixels);

 private:
  std::map<std::pair<int, int>, ALLEGRO_FONT*> cache_;
};

class Canvas {
 public:
  // `pixels` target pixels per design pixel.
  Canvas(ALLEGRO_BITMAP* target, double pixels, Fonts& fonts);

  void push();
  void pop();
  void translate(double x, double y);
  void rotate(double degrees);
  void scale(double sx, double sy);
  void multiplyAlpha(double a);
  double alpha() const { return states_.back().alpha; }

  // Shapes in the current transform, filled and then outlined.
  void polygon(const std::vector<Pt>& pts, const Style& s);
  void ellipse(double cx, double cy, double rx, double ry, const Style& s);
  void roundRect(double x, double y, double w, double h, double r, const Style& s);
  // An open (or closed) line of `width` with round ends and joins.
  void stroke(const std::vector<Pt>& pts, Rgba color, double width, bool closed = false);
  // A thick line with an outline: limbs, ropes, sticks.
  void capsule(const std::vector<Pt>& pts, double width, const Style& s);
  // A box filled with a gradient from `from` to `to` (top to bottom, or left to right).
  void gradient(double x, double y, double w, double h, Rgba from, Rgba to, bool horizontal);
  // Text with its anchor at (x, y): align -1 left, 0 centre, 1 right; valign likewise
  // (-1 top, 0 middle, 1 baseline-bottom). An outline of `s.width` when `s.line` is set.
  void text(const std::string& utf8, double x, double y, double size, FontFace face, int align,
            int valign, const Style& s);
  // Width of a text in design pixels at `size`.
  double textWidth(const std::string& utf8, double size, FontFace face);

  static std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, int n);
  static std::vector<Pt> roundRectPoints(double x, double y, double w, double h, double r);
  int segmentsFor(double radius) const;

 private:
  struct State {
    Affine m;
    double alpha = 1;
  };
  std::vector<Pt> toTarget(const std::vector<Pt>& pts) const;
  void fillTarget(const std::vector<Pt>& t, Rgba c);
  void strokeTarget(const std::vector<Pt>& t, Rgba c, double width, bool closed);

  ALLEGRO_BITMAP* target_;
  Fonts& fonts_;
  std::vector<State> states_;
};

}  // namespace quop::art
