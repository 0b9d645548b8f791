/*
 * Shows a picture and turns a press followed by a release into a click. The constructor and
 * changeAnimation both load a description, size the hit box from the picture and fit the scale to
 * the limits. onPointer keeps the press in mouseTracking_ between events, and losing focus clears
 * it. The setters pass straight to the sprite or the bitmap source and do nothing once that part
 * is gone.
 */
#include "ui/animation_widget.h"

#include <algorithm>

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "ui/pictures.h"

namespace quop {

AnimationWidget::AnimationWidget(std::optional<std::string>, const std::string& descFile,
                                 std::optional<double> limitW, std::optional<double> limitH)
    : limitWidth(limitW), limitHeight(limitH), descFilename_(descFile) {
  GameObject* go = gameObject();
  sprite_ = go->add<Sprite>();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  Vec2 size = sprite_->contentSize();
  autoFit();
  input_ = go->add<EventReceiver>();
  // Has releases outside the hit box delivered too, marked as away, so that onPointer can end the
  // press.
  input_->releaseAway = true;
  setRect(size.x, size.y);
  setPos(0, 0);
  auto handler = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onPointer(e); });
  input_->onMouse = handler;
  input_->onLostFocus =
      guard<void, EventReceiver&>([this](EventReceiver&) { mouseTracking_ = false; });
}

bool AnimationWidget::onPointer(const Event& e) {
  bool down = e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
  bool up = e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd;
  if (down) {
    mouseTracking_ = true;
    // Left unclaimed, so widgets behind this one can see the press as well.
    return false;
  }
  if (!up) return false;
  // A release away from the widget ends the press like a loss of focus: no click.
  bool click = mouseTracking_ && !e.away && clickHandler;
  // Cleared before the handler runs, so one press gives at most one click.
  mouseTracking_ = false;
  if (!click) return false;
  ClickHandler handler = clickHandler;  // the handler may replace itself
  return handler();
}

// Clicks from code: no press or release is needed, and the handler's answer is dropped.
void AnimationWidget::press() {
  if (clickHandler) {
    ClickHandler handler = clickHandler;
    handler();
  }
}

void AnimationWidget::autoFit() {
  Sprite* s = sprite_.get();
  Transform* t = transform();
  if (!limitWidth || !limitHeight || !s || !t) return;
  Vec2 size = s->contentSize();
  if (size.x <= 0 || size.y <= 0) return;  // nothing to measure: the scale stays
  // The tighter side decides. A 200 x 100 picture in a 100 x 80 box gives min(0.5, 0.8) = 0.5 and
  // shows at 100 x 50. Small pictures are enlarged: 50 x 50 in the same box gives 1.6.
  double scale = std::min(*limitWidth / size.x, *limitHeight / size.y);
  t->setScale(scale);
}

void AnimationWidget::enable(bool enabled) { UIWidget::enable(enabled); }

void AnimationWidget::changeAnimation(const std::string& descFile) {
  BitmapSource* source = bitmapSource_.get();
  // Without a source nothing changes, and descFilename_ keeps naming the old description.
  if (!source) return;
  source->load(descFile.empty() ? std::string() : uiDescription(descFile));
  Vec2 size = sprite_ ? sprite_->contentSize() : Vec2{};
  // A picture without a size leaves an empty hit box, while autoFit below keeps the previous
  // scale.
  setRect(size.x, size.y);
  descFilename_ = descFile;
  autoFit();
}

Vec2 AnimationWidget::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

void AnimationWidget::setRect(double width, double height) {
  // Starting at minus half the size puts the node in the middle: 60 x 40 spans -30 to 30 and -20
  // to 20.
  if (EventReceiver* r = input_.get()) r->setBox(-width / 2, -height / 2, width, height);
}

void AnimationWidget::pauseAnimation(bool pause) {
  if (BitmapSource* s = bitmapSource_.get()) s->setPaused(pause);
}

void AnimationWidget::setAnimationPercent(double percent) {
  if (BitmapSource* s = bitmapSource_.get()) s->setAnimationPercent(percent);
}

void AnimationWidget::setAlignmentLeftTop() {
  if (Sprite* s = sprite_.get()) s->setAlignment(SpriteAlignment::LeftTop);
}
void AnimationWidget::setAlignmentRightTop() {
  if (Sprite* s = sprite_.get()) s->setAlignment(SpriteAlignment::RightTop);
}
void AnimationWidget::setAlignmentCenter() {
  if (Sprite* s = sprite_.get()) s->setAlignment(SpriteAlignment::Center);
}

void AnimationWidget::setAlpha(double alpha) {
  if (Sprite* s = sprite_.get()) s->setAlpha(alpha);
}

void AnimationWidget::setColor(double r, double g, double b, double alpha) {
  // Replaces the alpha together with the tint, so an earlier setAlpha does not survive this call.
  if (Sprite* s = sprite_.get())
    s->setColor(Color{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                      static_cast<float>(alpha)});
}

}  // namespace quop
