/*
 * Keeps one picture region with its alignment, flips, tint and tiling, and turns them into a
 * single draw call. A picture arrives through loadBitmap(), which makes the sprite its owner, or
 * through setRegion(), which borrows it; both let the draw size follow until setDrawSize() fixes
 * it. The setters for size and look first bring their input into range, then store it and report
 * the stored value through observedType(). render() gets the scale from pixelScaleFor(), asks
 * bounds() for the box and draws only if that box is visible.
 */
#include "engine/gfx/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/resources.h"
#include "engine/scene/field_values.h"
#include "engine/scene/game_object.h"

namespace quop {

// With a world unit of 2, a bitmap 10 pixels wide covers 5 units in the world and 10 in the HUD.
double pixelScaleFor(const RenderContext& ctx) {
  return ctx.inHud ? 1.0 : 1.0 / displayMetrics().worldUnit();
}

ObservedType& Sprite::observedType() {
  static ObservedType type{"Sprite", {}};
  return type;
}

bool Sprite::loadBitmap(std::string_view file) {
  filename_ = std::string(file);
  name_ = filename_;
  owns_ = true;
  // The first lookup decides the result, the second only what is shown. After a failure filename_
  // still holds the name asked for.
  BitmapPtr b = resources().bitmap(file);
  bool ok = b != nullptr;
  if (!b) b = resources().bitmapOrPlaceholder(file);
  region_ = BitmapRegion::whole(b);
  // A centre point is in pixels of the old picture, so the new one starts from its middle again.
  center_.reset();
  pictureChanged();
  observedType().writtenAs(*this, "bitmap_filename", [&] { return Value(filename_); });
  return ok;
}

void Sprite::setRegion(const BitmapRegion& region, std::string name) {
  region_ = region;
  name_ = std::move(name);
  owns_ = false;
  // Emptied so that the "bitmap_filename" field does not name a file that is no longer shown.
  filename_.clear();
  pictureChanged();
}

void Sprite::clearPicture() {
  region_ = {};
  name_.clear();
  filename_.clear();
  owns_ = false;
}

Vec2 Sprite::contentSize() const { return region_.valid() ? Vec2(region_.w, region_.h) : Vec2(); }

void Sprite::pictureChanged() {
  if (!drawSizeSet_) drawSize_ = contentSize();
}

void Sprite::setDrawSize(Vec2 s) {
  // Tested before the clamp below, which would let an infinite size through.
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
    logWarning("Sprite: refused a draw size that is not a number");
    return;
  }
  // Negative sizes become 0, and render() skips a tiled box without area.
  drawSize_ = {std::max(0.0, s.x), std::max(0.0, s.y)};
  drawSizeSet_ = true;
  observedType().writtenAs(*this, "draw_size", [&] { return pointValue(drawSize_); });
}

void Sprite::setTiling(bool on) {
  tiling_ = on;
  observedType().written(*this, "tiling", Value(on));
}

void Sprite::setAlignment(SpriteAlignment a) {
  // The enum can hold any int, so a number such as 7 can arrive here; it is stored and reported as
  // 0.
  int v = static_cast<int>(a);
  if (v < 0 || v > 2) {
    logWarning("Sprite: unknown alignment ", v, "; centred");
    a = SpriteAlignment::Center;
  }
  alignment_ = a;
  observedType().written(*this, "alignment", Value(static_cast<int>(a)));
}

void Sprite::setFlags(int f) {
  flags_ = f & (DRAW_FLIP_HORIZONTAL | DRAW_FLIP_VERTICAL);
  observedType().written(*this, "flag", Value(flags_));
}

void Sprite::setFlipHorizontal(bool on) {
  // Changes one bit and keeps the other; going through setFlags() also reports the change.
  setFlags(on ? flags_ | DRAW_FLIP_HORIZONTAL : flags_ & ~DRAW_FLIP_HORIZONTAL);
}
void Sprite::setFlipVertical(bool on) {
  setFlags(on ? flags_ | DRAW_FLIP_VERTICAL : flags_ & ~DRAW_FLIP_VERTICAL);
}

void Sprite::reportColor() {
  observedType().writtenAs(*this, "color", [&] { return colorValue(color_); });
}

void Sprite::setColor(Color c) {
  // Out-of-range parts are clamped (1.5 gives 1, -0.2 gives 0); NaN and infinities give 1.
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
  color_ = {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
  reportColor();
}

// Goes through setColor(), so alpha gets the same clamping and the whole colour is reported.
void Sprite::setAlpha(double a) {
  Color c = color_;
  c.a = static_cast<float>(a);
  setColor(c);
}

Box Sprite::bounds(double k) const {
  Vec2 size = tiling_ ? drawSize_ : contentSize();
  Vec2 origin;  // top-left of the picture box relative to the node, in bitmap pixels
  switch (alignment_) {
    case SpriteAlignment::LeftTop:
      break;
    case SpriteAlignment::RightTop:
      origin = {-size.x, 0};
      break;
    case SpriteAlignment::Center: {
      // A tiled box centres as a whole; a single picture puts its centre point on the node,
      // and a flip mirrors it about that point.
      Vec2 c = (!tiling_ && center_) ? *center_ : size / 2;
      // For a width of 10 and a centre at x = 3, the box runs from -3 to 7, and flipped from 3 -
      // 10 = -7 to 3.
      origin = {flippedHorizontally() ? c.x - size.x : -c.x,
                flippedVertically() ? c.y - size.y : -c.y};
      break;
    }
  }
  return {origin.x * k, origin.y * k, (origin.x + size.x) * k, (origin.y + size.y) * k};
}

void Sprite::render(RenderContext& ctx) {
  if (!region_.valid() || color_.a <= 0) return;
  double k = pixelScaleFor(ctx);
  Box b = bounds(k);
  if (b.width() <= 0 || b.height() <= 0 || !ctx.isVisible(b.x1, b.y1, b.x2, b.y2)) return;
  if (tiling_)
    ctx.drawTiled(region_, b.x1, b.y1, b.width(), b.height(), k, color_, flags_);
  else
    ctx.drawRegion(region_, b.x1, b.y1, k, k, color_, flags_);
}

void Sprite::onAttached() {
  // A bitmap source added before the sprite hands over its current frame now.
  if (GameObject* go = gameObject())
    if (auto* src = go->get<BitmapSource>()) src->showOnSprite();
}

// These names match the ones the setters report, so change both together. An unknown name gives an
// empty value.
Value Sprite::field(std::string_view name) const {
  if (name == "draw_size") return pointValue(drawSize_);
  if (name == "color") return colorValue(color_);
  if (name == "flag") return Value(flags_);
  if (name == "alignment") return Value(static_cast<int>(alignment_));
  if (name == "tiling") return Value(tiling_);
  if (name == "bitmap_filename") return Value(filename_);
  return {};
}

}  // namespace quop
