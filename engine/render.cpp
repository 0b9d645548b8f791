/*
 * Draws plain coloured shapes into an Allegro bitmap through a current matrix. The constructor
 * makes the target current, and the destructor resets its transform and brings the previous target
 * back. setMatrix() only stores the matrix; the next shape drawn hands it to Allegro through
 * apply(). Without a target, drawing does nothing.
 */
#include "engine/render.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

namespace quop {
namespace {
// Half-transparent red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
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
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  // Allegro keeps the transform with the target bitmap, so it is reset before the target is
  // switched back.
  al_use_transform(&identity);
  if (previousTarget_ && previousTarget_ != target_) al_set_target_bitmap(previousTarget_);
}

int RenderContext::width() const { return target_ ? al_get_bitmap_width(target_) : 0; }
int RenderContext::height() const { return target_ ? al_get_bitmap_height(target_) : 0; }

void RenderContext::setMatrix(const Affine& m) {
  matrix_ = m;
  applied_ = false;
}

// Loads the matrix once per change. A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty;
// Allegro keeps the translation in row 3. With a = d = 2, b = c = 0, tx = 10 and ty = 0, (3, 4)
// lands on (16, 8).
void RenderContext::apply() {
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
  // Clearing ignores the transform, so apply() is not needed.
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

}  // namespace quop
