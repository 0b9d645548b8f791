/*
 * Wraps engine text and sprite components as widgets. Both text labels own a TextDrawer through a
 * handle, load the font before any text and measure themselves through textSize(). ImageLabel
 * chooses frames in a BitmapSource and animates its node with a queued action sequence, using
 * movingLock_ to keep pops from overlapping.
 */
#include "ui/labels.h"

#include "core/execution.h"
#include "core/visual_actions.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "ui/pictures.h"

namespace quop {
namespace {

// Without a drawer or a font the size is zero, so layouts can measure a label at any time.
Vec2 textSize(const TextDrawer* t) {
  if (!t || !t->hasFont()) return {};
  return {t->width(), t->height()};
}

}  // namespace

Label::Label(std::optional<std::string> caption) {
  textDrawer_ = gameObject()->add<TextDrawer>();
  textDrawer_->loadFont(LABEL_FONT);
  if (caption) setText(caption, LABEL_RED);
}

void Label::setText(const std::optional<std::string>& text, Color color) {
  TextDrawer* t = textDrawer_.get();
  // An absent text leaves the old text and colour alone, whereas an empty string does clear the
  // label.
  if (!text || !t) return;
  t->setText(*text);
  t->setColor(color);
  t->setAlignment(TEXT_ALIGN_LEFT);
}

void Label::setOffset(double x, double y) {
  if (TextDrawer* t = textDrawer_.get()) t->setOffset({x, y});
}

Vec2 Label::getRect() const { return textSize(textDrawer_.get()); }

CustomFontLabel::CustomFontLabel(std::optional<std::string> caption, const std::string& font) {
  textDrawer_ = gameObject()->add<TextDrawer>();
  textDrawer_->loadFont(font);
  if (caption) setText(caption, Color{1, 1, 1, 1});
}

void CustomFontLabel::setText(const std::optional<std::string>& text, Color color, int align) {
  TextDrawer* t = textDrawer_.get();
  if (!text || !t) return;
  t->setText(*text);
  t->setColor(color);
  t->setAlignment(align);
  // Reached only when the drawer took the text, so the caption doesn't run ahead of what is drawn.
  caption_ = *text;
}

void CustomFontLabel::setOffset(double x, double y) {
  if (TextDrawer* t = textDrawer_.get()) t->setOffset({x, y});
}

Vec2 CustomFontLabel::getRect() const { return textSize(textDrawer_.get()); }

ImageLabel::ImageLabel(const std::string& descFile, std::string imgName)
    : imgName_(std::move(imgName)) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  // With an empty file name the source stays without a description.
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::LeftTop);
  showWidgetFrame(*bitmapSource_, imgName_);
  setPos(0, 0);
}

void ImageLabel::show(bool isShow) {
  BitmapSource* source = bitmapSource_.get();
  Node* n = node();
  if (!source || !n) return;
  if (!isShow) {
    // Only the frame is taken away; the node stays attached and a running pop goes on.
    source->showFrame(-1);
    return;
  }
  showWidgetFrame(*source, imgName_);
  // During a pop the node sits at the picture's centre, so starting another would take that for
  // its home position and leave the picture displaced.
  if (movingLock_) return;
  Vec2 at = n->position();
  Vec2 size = sprite_ ? sprite_->contentSize() : Vec2{};
  GameObject* go = gameObject();
  // Scaling works about the node's origin, so the node moves to the picture's centre and the
  // anchor changes with it, which leaves the picture where it was. At (100, 50) with size 40 x 20
  // the node goes to (120, 60).
  auto grow = guarded([this, at, size] {
    setPos(at.x + size.x / 2, at.y + size.y / 2);
    if (Sprite* s = sprite_.get()) s->setAlignment(SpriteAlignment::Center);
    movingLock_ = true;
  });
  // Puts back the position captured before the move, not one computed from the current place, so
  // repeated pops cause no drift.
  auto settle = guarded([this, at] {
    setPos(at);
    if (Sprite* s = sprite_.get()) s->setAlignment(SpriteAlignment::LeftTop);
    movingLock_ = false;
  });
  // The order matters: grow must move the anchor before the scaling starts, and settle must follow
  // it to restore the anchor and release the lock.
  director().actions().push(std::make_unique<SequenceExecution>(
      go, executionList(std::make_unique<CallbackExecution>(go, grow),
                        std::make_unique<PopExecution>(go, 0.2, 1.1),
                        std::make_unique<CallbackExecution>(go, settle))));
}

}  // namespace quop
