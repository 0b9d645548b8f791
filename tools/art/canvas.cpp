/*
 * Maps shapes from design pixels through the top state of a transform stack into target pixels and
 * hands them to Allegro. Public shape methods build point lists, which are transformed and then
 * filled and stroked with premultiplied colours, so the caller must have set a matching blender.
 * Drawing goes to Allegro's current target bitmap, which must therefore be set before any shape is
 * drawn. Text takes its fonts from a cache shared by reference, which must outlive the canvas.
 */
#include "tools/art/canvas.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quop::art {
namespace {

// Opaque red at half alpha becomes (0.5, 0, 0, 0.5). The alpha is clamped before multiplying, so
// colour and alpha stay consistent.
ALLEGRO_COLOR premul(Rgba c, double alpha) {
  float a = static_cast<float>(std::clamp(c.a * alpha, 0.0, 1.0));
  return al_map_rgba_f(c.r * a, c.g * a, c.b * a, a);
}

// Debian's font packages (fonts-dejavu-core, fonts-wqy-microhei).
std::string fontFile(FontFace face) {
  const char* name = "DejaVuSans.ttf";
  if (face == FontFace::Bold) name = "DejaVuSans-Bold.ttf";
  if (face == FontFace::Serif) name = "DejaVuSerif-Bold.ttf";
  if (face == FontFace::Cjk) name = "wqy-microhei.ttc";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/wqy/",
                          "/usr/share/fonts/truetype/"}) {
    std::string p = std::string(dir) + name;
    if (std::filesystem::exists(p)) return p;
  }
  throw RecipeError(std::string("font file ") + name +
                    " is missing (install fonts-dejavu-core and fonts-wqy-microhei)");
}

}  // namespace

// The order matters: a move by 10 followed by a doubling gives tx = 20, while the doubling
// followed by the move gives 10.
Affine Affine::then(const Affine& o) const {
  Affine r;
  r.a = o.a * a + o.c * b;
  r.b = o.b * a + o.d * b;
  r.c = o.a * c + o.c * d;
  r.d = o.b * c + o.d * d;
  r.tx = o.a * tx + o.c * ty + o.tx;
  r.ty = o.b * tx + o.d * ty + o.ty;
  return r;
}

// The square root of the area factor, so scaling by 2 and 8 counts as 4. fabs keeps it positive
// for mirrored transforms.
double Affine::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

Fonts::~Fonts() {
  for (auto& [key, font] : cache_) al_destroy_font(font);
}

// The cache owns the font and the destructor frees it, so callers must not destroy it or keep it
// beyond this object. Sizes are clamped before the lookup, so requests for 1 and 4 pixels share
// one entry.
ALLEGRO_FONT* Fonts::get(FontFace face, int pixels) {
  pixels = std::clamp(pixels, 4, 1024);
  auto key = std::make_pair(static_cast<int>(face), pixels);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  std::string file = fontFile(face);
  // Allegro reads a negative size as the em size, and a positive one as the full height of the
  // font.
  ALLEGRO_FONT* f = al_load_ttf_font(file.c_str(), -pixels, 0);
  if (!f) throw RecipeError("cannot load the font " + file);
  cache_[key] = f;
  return f;
}

Canvas::Canvas(ALLEGRO_BITMAP* target, double pixels, Fonts& fonts)
    : target_(target), fonts_(fonts) {
  State s;
  s.m.a = s.m.d = pixels;
  states_.push_back(s);
}

// Copies transform and alpha together, so the matching pop undoes changes to either.
void Canvas::push() { states_.push_back(states_.back()); }

void Canvas::pop() {
  // The base state is never removed, because the other methods use states_.back() without
  // checking.
  if (states_.size() > 1) states_.pop_back();
}

void Canvas::translate(double x, double y) {
  Affine t;
  t.tx = x;
  t.ty = y;
  // The new step comes before the existing transform, so it works in the current local units:
  // after a scale by 2, a move by 10 shifts the drawing by 20. rotate and scale combine the same
  // way.
  states_.back().m = t.then(states_.back().m);
}

void Canvas::rotate(double degrees) {
  // With y pointing down, positive degrees turn clockwise on the screen.
  double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  Affine t;
  t.a = c;
  t.b = s;
  t.c = -s;
  t.d = c;
  states_.back().m = t.then(states_.back().m);
}

void Canvas::scale(double sx, double sy) {
  Affine t;
  t.a = sx;
  t.d = sy;
  states_.back().m = t.then(states_.back().m);
}

// Nested calls multiply, so 0.5 inside 0.5 draws at 0.25, and the clamp means an inner call can
// never undo an outer fade.
void Canvas::multiplyAlpha(double a) { states_.back().alpha *= std::clamp(a, 0.0, 1.0); }

std::vector<Pt> Canvas::toTarget(const std::vector<Pt>& pts) const {
  std::vector<Pt> out;
  out.reserve(pts.size());
  for (const Pt& p : pts) out.push_back(states_.back().m.apply(p));
  return out;
}

// Curves get more corners as they grow on the target: a radius of 10 target pixels gives 17
// segments, and one of 200 is capped at 160.
int Canvas::segmentsFor(double radius) const {
  double px = radius * states_.back().m.scale();
  // Clamped before the conversion: a huge (or NaN) radius has no int.
  return static_cast<int>(std::clamp(std::isnan(px) ? 0.0 : px * 0.9 + 8, 12.0, 160.0));
}

std::vector<Pt> Canvas::ellipsePoints(double cx, double cy, double rx, double ry, int n) {
  std::vector<Pt> pts;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

std::vector<Pt> Canvas::roundRectPoints(double x, double y, double w, double h, double r) {
  // The radius is limited to half the shorter side, so a 100 x 20 box with r = 30 gets r = 10 and
  // round ends.
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  std::vector<Pt> pts;
  const int n = 8;
  Pt centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  // Each corner adds 9 points over a quarter turn, starting at the top right and going clockwise
  // on screen. The order of the centres must follow the angles, or the outline would cross itself.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= n; ++i) {
      double a = (k - 1) * M_PI / 2 + (M_PI / 2) * i / n;
      pts.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
    }
  return pts;
}

void Canvas::fillTarget(const std::vector<Pt>& t, Rgba c) {
  if (c.none() || t.size() < 3) return;
  // Allegro's triangulation fills only polygons wound one way; mirrored shapes and the
  // other winding are turned round first.
  double area = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const Pt& a = t[i];
    const Pt& b = t[(i + 1) % t.size()];
    // Sums up twice the signed area. A square listed clockwise on screen comes out positive and is
    // reversed below.
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<float> v;
  v.reserve(t.size() * 2);
  for (size_t k = 0; k < t.size(); ++k) {
    const Pt& p = area > 0 ? t[t.size() - 1 - k] : t[k];
    v.push_back(static_cast<float>(p.x));
    v.push_back(static_cast<float>(p.y));
  }
  al_draw_filled_polygon(v.data(), static_cast<int>(t.size()), premul(c, alpha()));
}

void Canvas::strokeTarget(const std::vector<Pt>& t, Rgba c, double width, bool closed) {
  if (c.none() || width <= 0 || t.size() < 2) return;
  std::vector<float> v;
  for (const Pt& p : t) {
    v.push_back(static_cast<float>(p.x));
    v.push_back(static_cast<float>(p.y));
  }
  // Lines thinner than 0.6 target pixels are widened to that, so fine outlines do not vanish in
  // the small classes.
  float w = static_cast<float>(std::max(width, 0.6));
  ALLEGRO_COLOR col = premul(c, alpha());
  int n = static_cast<int>(t.size());
  // Two points cannot enclose anything, so they are drawn as an open line even when closed is
  // asked for.
  if (closed && n >= 3)
    al_draw_polygon(v.data(), n, ALLEGRO_LINE_JOIN_ROUND, col, w, 1);
  else
    al_draw_polyline(v.data(), 2 * sizeof(float), n, ALLEGRO_LINE_JOIN_ROUND,
                     ALLEGRO_LINE_CAP_ROUND, col, w, 1);
}

void Canvas::polygon(const std::vector<Pt>& pts, const Style& s) {
  auto t = toTarget(pts);
  fillTarget(t, s.fill);
  // The outline width uses the mean scale, so it stays even all round when x and y are scaled
  // differently.
  strokeTarget(t, s.line, s.width * states_.back().m.scale(), true);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, const Style& s) {
  polygon(ellipsePoints(cx, cy, rx, ry, segmentsFor(std::max(rx, ry))), s);
}

void Canvas::roundRect(double x, double y, double w, double h, double r, const Style& s) {
  polygon(roundRectPoints(x, y, w, h, r), s);
}

void Canvas::stroke(const std::vector<Pt>& pts, Rgba color, double width, bool closed) {
  strokeTarget(toTarget(pts), color, width * states_.back().m.scale(), closed);
}

void Canvas::capsule(const std::vector<Pt>& pts, double width, const Style& s) {
  // The outline is a wider line laid underneath: width 10 with an outline of 2 draws 14 first,
  // then 10 on top, leaving 2 visible on each side. The order must stay, or the outline would
  // cover the fill.
  if (!s.line.none() && s.width > 0) stroke(pts, s.line, width + 2 * s.width);
  stroke(pts, s.fill, width);
}

void Canvas::gradient(double x, double y, double w, double h, Rgba from, Rgba to, bool horizontal) {
  const int bands = 24;
  std::vector<ALLEGRO_VERTEX> v;
  for (int i = 0; i <= bands; ++i) {
    double f = static_cast<double>(i) / bands;
    Rgba c = mixColors(from, to, f);
    Pt p1 = horizontal ? Pt{x + w * f, y} : Pt{x, y + h * f};
    Pt p2 = horizontal ? Pt{x + w * f, y + h} : Pt{x + w, y + h * f};
    // Each step adds the two ends of one cross line, and the triangle strip joins it to the
    // previous pair, so the pairs must keep the same side first. Transforming the corners here
    // lets the box turn with the canvas.
    for (Pt p : {p1, p2}) {
      Pt q = states_.back().m.apply(p);
      ALLEGRO_VERTEX vx{};
      vx.x = static_cast<float>(q.x);
      vx.y = static_cast<float>(q.y);
      vx.color = premul(c, alpha());
      v.push_back(vx);
    }
  }
  al_draw_prim(v.data(), nullptr, nullptr, 0, static_cast<int>(v.size()),
               ALLEGRO_PRIM_TRIANGLE_STRIP);
}

double Canvas::textWidth(const std::string& utf8, double size, FontFace face) {
  double k = states_.back().m.scale();
  ALLEGRO_FONT* f = fonts_.get(face, static_cast<int>(std::lround(size * k)));
  // Measured with the rounded font size that text() would use, then divided back to design pixels.
  // The lower bound avoids dividing by zero when the canvas is scaled to nothing.
  return al_get_text_width(f, utf8.c_str()) / std::max(k, 1e-6);
}

void Canvas::text(const std::string& utf8, double x, double y, double size, FontFace face,
                  int align, int valign, const Style& s) {
  double k = states_.back().m.scale();
  ALLEGRO_FONT* f = fonts_.get(face, static_cast<int>(std::lround(size * k)));
  // Only the anchor and the size follow the transform; the letters themselves stay upright on a
  // rotated canvas.
  Pt at = states_.back().m.apply({x, y});
  int flags = align < 0   ? ALLEGRO_ALIGN_LEFT
              : align > 0 ? ALLEGRO_ALIGN_RIGHT
                          : ALLEGRO_ALIGN_CENTRE;
  double asc = al_get_font_ascent(f), desc = al_get_font_descent(f);
  double top = valign < 0 ? at.y : valign > 0 ? at.y - asc : at.y - (asc + desc) / 2;
  auto draw = [&](double dx, double dy, Rgba c) {
    al_draw_text(f, premul(c, alpha()), static_cast<float>(at.x + dx), static_cast<float>(top + dy),
                 flags, utf8.c_str());
  };
  // The anchor is already in target pixels, so Allegro's own transform is set to identity for the
  // drawing and put back afterwards. It is kept as a copy, since the pointer refers to the live
  // transform.
  ALLEGRO_TRANSFORM keep = *al_get_current_transform(), identity;
  al_identity_transform(&identity);
  al_use_transform(&identity);
  if (!s.line.none() && s.width > 0) {
    double r = s.width * k;
    // The outline is made of 16 copies of the text set in a circle, with the fill drawn last over
    // their middle.
    for (int i = 0; i < 16; ++i) {
      double a = 2 * M_PI * i / 16;
      draw(r * std::cos(a), r * std::sin(a), s.line);
    }
  }
  draw(0, 0, s.fill);
  al_use_transform(&keep);
}

}  // namespace quop::art
