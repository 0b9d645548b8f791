/*
 * Turns pointer events into separate press and release calls, changing the picture's frame along
 * with them. The constructor ties the three parts together: the bitmap source supplies the frames,
 * the sprite draws them and the event receiver feeds onPointer. The enabled state is a flag of the
 * button's own, which onPointer checks before anything else.
 */
#include "ui/action_button.h"

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "ui/pictures.h"

namespace quop {

ActionButton::ActionButton(std::optional<std::string>, const std::string& descFile) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::LeftTop);
  showFrame("normal");
  // Measured once "normal" is showing, since the hit box takes its size from that frame.
  const Vec2 size = sprite_->contentSize();
  input_ = go->add<EventReceiver>();
  input_->setBox(0, 0, size.x, size.y);
  setPos(0, 0);
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onPointer(e); });
}

bool ActionButton::onPointer(const Event& e) {
  // A disabled button still claims the event, so it does not pass through to what lies behind.
  if (!enabled_) return true;
  const bool down = e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
  const bool up = e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd;
  if (down) {
    showFrame("pushed");
    if (auto handler = pushHandler) handler();
  } else if (up) {
    showFrame("normal");
    // No press is remembered, so a release runs this handler even if the press began elsewhere.
    // The handler is copied first, so it may replace itself while running.
    if (auto handler = releaseHandler) handler();
  }
  return true;
}

void ActionButton::showFrame(const char* frame) {
  if (BitmapSource* s = bitmapSource_.get()) showWidgetFrame(*s, frame);
}

void ActionButton::enable(bool enabled) {
  enabled_ = enabled;
  showButtonLook(sprite_.get(), bitmapSource_.get(), enabled, "normal");
}

void ActionButton::setRect(double width, double height) {
  // Changes the hit box alone; the picture keeps its size.
  if (EventReceiver* r = input_.get()) r->setBox(0, 0, width, height);
}

Vec2 ActionButton::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

// Neither call looks at enabled_, so they change the frame of a disabled button too.
void ActionButton::setToPushed() { showFrame("pushed"); }
void ActionButton::setToReleased() { showFrame("normal"); }

void ActionButton::dropOpacity() {
  Sprite* s = sprite_.get();
  if (!s) return;
  const double a = s->alpha();
  if (a <= 0) return;
  const double next = a - 0.2;
  s->setAlpha(next < 1e-6 ? 0.0 : next);  // five steps from 1 end at 0, not a float's crumb
}

}  // namespace quop
