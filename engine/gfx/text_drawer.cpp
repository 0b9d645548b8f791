/*
 * Measures one text and draws it at its offset: render() works out the box from width() and
 * height(), skips it when out of view, and scales the matrix where a pixel is not one node unit.
 */
#include "engine/gfx/text_drawer.h"

#include "engine/base/log.h"
#include "engine/gfx/sprite.h"

namespace quop {

void TextDrawer::loadFont(std::string_view name, int size) {
  fontName_ = std::string(name);
  fontSize_ = size > 0 ? size : 0;
  font_ = quop::loadFont(name, fontSize_);
}

void TextDrawer::setAlignment(int align) {
  if (align != TEXT_ALIGN_LEFT && align != TEXT_ALIGN_CENTRE && align != TEXT_ALIGN_RIGHT) {
    logWarning("TextDrawer: unknown alignment ", align, "; left-aligned");
    align = TEXT_ALIGN_LEFT;
  }
  alignment_ = align;
}

double TextDrawer::width() const { return font_ ? font_->textWidth(text_) : 0; }
double TextDrawer::height() const { return font_ ? font_->textHeight(text_) : 0; }

void TextDrawer::render(RenderContext& ctx) {
  if (!font_ || text_.empty() || color_.a <= 0) return;
  double k = pixelScaleFor(ctx);
  double w = width(), h = height();
  // Needed only for the visibility test, as drawText() gets the alignment itself. A text 40 wide
  // at offset 10 starts at -10 when centred and at -30 when right-aligned.
  double left = alignment_ == TEXT_ALIGN_CENTRE  ? offset_.x - w / 2
                : alignment_ == TEXT_ALIGN_RIGHT ? offset_.x - w
                                                 : offset_.x;
  if (!ctx.isVisible(left * k, offset_.y * k, (left + w) * k, (offset_.y + h) * k)) return;
  if (k == 1) {
    ctx.drawText(*font_, color_, offset_.x, offset_.y, alignment_, text_);
    return;
  }
  // The scale goes into the matrix, so the offset is passed in pixels. The old matrix must come
  // back, or later drawing would be scaled too.
  Affine saved = ctx.matrix();
  ctx.setMatrix(saved * Affine::scale(k, k));
  ctx.drawText(*font_, color_, offset_.x, offset_.y, alignment_, text_);
  ctx.setMatrix(saved);
}

}  // namespace quop
