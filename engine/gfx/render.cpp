/*
 * Draws shapes, bitmap regions and text onto one Allegro bitmap while a context lives. The
 * constructor makes the target current and the destructor hands back the one before it. setMatrix
 * only stores a transform; the shape, region and text methods call apply(), which passes it to
 * Allegro once per change, and then count the call. Without a target, drawing does nothing and
 * both sizes are zero.
 */
#include "engine/gfx/render.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/font.h"

namespace quop {
namespace {
ALLEGRO_COLOR toAllegro(Color c) {
  // Allegro blends with premultiplied alpha.
  return al_map_rgba_f(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}
}  // namespace

RenderContext::RenderContext(ALLEGRO_BITMAP* target)
    : target_(target ? target : al_get_target_bitmap()), previousTarget_(al_get_target_bitmap()) {
  if (target_ && target_ != previousTarget_) al_set_target_bitmap(target_);
}

RenderContext::~RenderContext() {
  if (!target_) return;
  // Allegro keeps the transform with the target bitmap, so the identity has to be set while
  // target_ is still current; after the switch below it would land on the previous bitmap.
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  al_use_transform(&identity);
  if (previousTarget_ && previousTarget_ != target_) al_set_target_bitmap(previousTarget_);
}

int RenderContext::width() const { return target_ ? al_get_bitmap_width(target_) : 0; }
int RenderContext::height() const { return target_ ? al_get_bitmap_height(target_) : 0; }

void RenderContext::setMatrix(const Affine& m) {
  matrix_ = m;
  applied_ = false;
}

void RenderContext::apply() {
  // applied_ says that Allegro already has matrix_. Code that sets an Allegro transform itself
  // while a context is in use has to call setMatrix again before drawing through it.
  if (applied_ || !target_) return;
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  t.m[0][0] = static_cast<float>(matrix_.a);
  t.m[0][1] = static_cast<float>(matrix_.b);
  t.m[1][0] = static_cast<float>(matrix_.c);
  t.m[1][1] = static_cast<float>(matrix_.d);
  t.m[3][0] = static_cast<float>(matrix_.tx);
  t.m[3][1] = static_cast<float>(matrix_.ty);
  al_use_transform(&t);
  applied_ = true;
}

void RenderContext::clear(Color c) {
  if (!target_) return;
  al_clear_to_color(toAllegro(c));
}

void RenderContext::fillRect(double x1, double y1, double x2, double y2, Color c) {
  if (!target_) return;
  apply();
  ++drawCalls_;
  al_draw_filled_rectangle(x1, y1, x2, y2, toAllegro(c));
}

void RenderContext::rect(double x1, double y1, double x2, double y2, Color c, double thickness) {
  if (!target_) return;
  apply();
  ++drawCalls_;
  al_draw_rectangle(x1, y1, x2, y2, toAllegro(c), thickness);
}

void RenderContext::line(double x1, double y1, double x2, double y2, Color c, double thickness) {
  if (!target_) return;
  apply();
  ++drawCalls_;
  al_draw_line(x1, y1, x2, y2, toAllegro(c), thickness);
}

void RenderContext::circle(double cx, double cy, double r, Color c, double thickness) {
  if (!target_) return;
  apply();
  ++drawCalls_;
  al_draw_circle(cx, cy, r, toAllegro(c), thickness);
}

void RenderContext::fillCircle(double cx, double cy, double r, Color c) {
  if (!target_) return;
  apply();
  ++drawCalls_;
  al_draw_filled_circle(cx, cy, r, toAllegro(c));
}

void RenderContext::drawRegion(const BitmapRegion& r, double x, double y, double sx, double sy,
                               Color tint, int flags) {
  if (!target_ || !r.valid()) return;
  // A page not drawn before decodes here; one that cannot is not drawn (it says so once).
  ALLEGRO_BITMAP* raw = r.bitmap->raw();
  if (!raw) return;
  apply();
  ++drawCalls_;
  al_draw_tinted_scaled_rotated_bitmap_region(raw, r.x, r.y, r.w, r.h, toAllegro(tint), 0, 0, x, y,
                                              sx, sy, 0, flags);
}

void RenderContext::drawTiled(const BitmapRegion& r, double x, double y, double w, double h,
                              double scale, Color tint, int flags) {
  if (!target_ || !r.valid() || !(w > 0) || !(h > 0) || !(scale > 0)) return;
  const double tw = r.w * scale, th = r.h * scale;
  // A huge box of tiny tiles would stall the frame: such data is drawn stretched instead.
  if (std::ceil(w / tw) * std::ceil(h / th) > 4096) {
    drawRegion(r, x, y, w / r.w, h / r.h, tint, flags);
    return;
  }
  // The margin of 1e-9 keeps rounding in the summed offsets from adding a sliver of a tile at the
  // far edge. A box 100 wide with tiles 32 wide gets pieces at 0, 32, 64 and 96, the last 4 wide.
  for (double oy = 0; oy < h - 1e-9; oy += th) {
    double ph = std::min(th, h - oy);
    for (double ox = 0; ox < w - 1e-9; ox += tw) {
      double pw = std::min(tw, w - ox);
      BitmapRegion piece = r;
      // The cut is made in source pixels: a rest 10 wide at scale 2 takes 5 of them. A very thin
      // rest still takes one.
      piece.w = std::max(1, static_cast<int>(std::lround(pw / scale)));
      piece.h = std::max(1, static_cast<int>(std::lround(ph / scale)));
      // Mirroring the whole box puts each piece at the mirrored place, itself flipped.
      double px = (flags & DRAW_FLIP_HORIZONTAL) ? x + w - ox - pw : x + ox;
      // With a box 100 high and tiles 32 high, the first piece lands at y + 68 and the last, 4
      // high, at y.
      double py = (flags & DRAW_FLIP_VERTICAL) ? y + h - oy - ph : y + oy;
      drawRegion(piece, px, py, scale, scale, tint, flags);
    }
  }
}

void RenderContext::drawText(const Font& font, Color c, double x, double y, int align,
                             std::string_view utf8) {
  if (!target_ || !font.raw() || utf8.empty()) return;
  apply();
  ++drawCalls_;
  // Lines break at "\n" only (Allegro's own multi-line drawing also breaks at spaces).
  const ALLEGRO_COLOR colour = toAllegro(c);
  const int lineHeight = al_get_font_line_height(font.raw());
  size_t start = 0;
  // Empty pieces draw nothing but still take up a line, so a blank line between two others leaves
  // a gap. After the last piece start is past size(), which ends the loop.
  for (int line = 0; start <= utf8.size(); ++line) {
    size_t end = std::min(utf8.find('\n', start), utf8.size());
    std::string text(utf8.substr(start, end - start));
    if (!text.empty())
      al_draw_text(font.raw(), colour, x, y + line * lineHeight, align, text.c_str());
    start = end + 1;
  }
}

bool RenderContext::isVisible(double x1, double y1, double x2, double y2) const {
  if (!target_) return false;
  // All four corners are needed because a rotation can make any of them the outermost. The test
  // uses the upright box around the turned shape, so it may report true for something just off a
  // corner of the target.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (Vec2 p : {Vec2(x1, y1), Vec2(x2, y1), Vec2(x1, y2), Vec2(x2, y2)}) {
    Vec2 q = matrix_.apply(p);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  return maxX >= 0 && maxY >= 0 && minX <= width() && minY <= height();
}

}  // namespace quop
