/*
 * Builds a clickable picture from three components on one game object: a picture source, a sprite
 * that draws it and an event receiver that takes the input. Mouse and touch events both lead to
 * pressDown and releaseUp, which share mouseTracking_ as the mark of a press under way. A
 * repeating button also gets a ticker on the press, which calls the same click handler until a
 * release or a loss of focus removes it. The text button lays a centred label over all this.
 */
#include "ui/button.h"

#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "ui/labels.h"
#include "ui/pictures.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

inline constexpr Field<double> ELAPSED_TIME{"elapsedTime"};

bool isTouch(const Event& e) {
  return e.type == EventType::TouchBegin || e.type == EventType::TouchEnd ||
         e.type == EventType::TouchMove || e.type == EventType::TouchCancel;
}

}  // namespace

Button::Button(std::optional<std::string>, const std::string& descFile, bool needRepeat)
    : needRepeat_(needRepeat) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::LeftTop);
  showFrame("normal");
  Vec2 size = sprite_->contentSize();
  input_ = go->add<EventReceiver>();
  input_->releaseAway = true;
  input_->setBox(0, 0, size.x, size.y);
  setPos(0, 0);
  setCursor(descFile);
  showCursor(false);
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return isTouch(e) ? onTouch(e) : onMouse(e); });
  input_->onLostFocus = guard<void, EventReceiver&>([this](EventReceiver&) { onLostFocus(); });
  if (!device().isTouchDevice()) {
    input_->onMouseEnter =
        guard<bool, EventReceiver&, const Event&>([this](EventReceiver&, const Event&) {
          if (auto handler = enterHandler) handler();
          return true;
        });
    input_->onMouseLeave =
        guard<bool, EventReceiver&, const Event&>([this](EventReceiver&, const Event&) {
          if (auto handler = leaveHandler) handler();
          return true;
        });
  }
}

void Button::showFrame(const char* frame) {
  if (BitmapSource* s = bitmapSource_.get()) showWidgetFrame(*s, frame);
}

void Button::pressDown() {
  mouseTracking_ = true;
  showFrame("pushed");
  if (needRepeat_) addRepeater();
}

// Gives true only when a click handler ran, with its answer in clickResult. A release without a
// press, one away from the button or one with no handler gives false and leaves clickResult as it
// was.
bool Button::releaseUp(const Event& e, bool& clickResult) {
  if (!mouseTracking_) return false;
  if (e.away) {
    // Dragged off and released elsewhere: the press is lost, as on a loss of focus.
    onLostFocus();
    return false;
  }
  // The press state is put back before the handler runs, because after the call the button may be
  // gone and no member may be touched.
  showFrame("normal");
  mouseTracking_ = false;
  if (needRepeat_) removeRepeater();
  if (!clickHandler) return false;
  ClickHandler handler = clickHandler;  // the handler may replace itself or free the button
  clickResult = handler();
  return true;
}

bool Button::onMouse(const Event& e) {
  if (!enabled_) return true;
  if (e.type == EventType::MouseButtonDown) {
    pressDown();
  } else if (e.type == EventType::MouseButtonUp) {
    bool result = false;
    // Only a click passes the handler's own answer on, so a handler that returns false leaves the
    // release unclaimed.
    if (releaseUp(e, result)) return result;
  }
  return true;
}

bool Button::onTouch(const Event& e) {
  if (!enabled_) return true;
  bool ignored = false;
  if (e.type == EventType::TouchBegin) pressDown();
  if (e.type == EventType::TouchEnd) releaseUp(e, ignored);
  return true;
}

void Button::onLostFocus() {
  if (enabled_) {
    mouseTracking_ = false;
    showFrame("normal");
  }
  // Outside the enabled test, so that a button disabled in mid-press still stops repeating.
  if (needRepeat_) removeRepeater();
}

void Button::press() {
  if (clickHandler) {
    ClickHandler handler = clickHandler;
    handler();
  }
}

void Button::enable(bool enabled) {
  enabled_ = enabled;
  showButtonLook(sprite_.get(), bitmapSource_.get(), enabled, mouseTracking_ ? "pushed" : "normal");
}

void Button::setRect(double width, double height) {
  if (EventReceiver* r = input_.get()) r->setBox(0, 0, width, height);
}

Vec2 Button::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

void Button::setRectProportional(double percent) {
  EventReceiver* r = input_.get();
  Sprite* s = sprite_.get();
  if (!r || !s) return;
  Vec2 size = s->contentSize();
  // For a 100 by 50 picture and percent 0.8, the box starts at (10, 5) and measures 80 by 40.
  r->setBox(size.x * (1 - percent) * 0.5, size.y * (1 - percent) * 0.5, size.x * percent,
            size.y * percent);
}

void Button::addRepeater() {
  GameObject* go = gameObject();
  // A repeater still in place is kept, so a second press does not restart the count.
  if (!go || repeater_) return;
  heldSteps_ = 0;
  UserComponent* c =
      addTicker(*go, EDITOR_BUTTON_REPEATER,
                [alive = std::weak_ptr<bool>(aliveCell()), this](UserComponent& self) {
                  auto cell = alive.lock();
                  // The alive cell comes first: it outlives the button, and no member may be read
                  // until it is known to hold true. The second test stops a ticker that
                  // removeRepeater has already let go.
                  if (!cell || !*cell || repeater_.get() != &self) return;
                  // Counted in whole steps, so that "above one second" falls on the same update
                  // always.
                  double elapsed = ++heldSteps_ * FIXED_UPDATE_INTERVAL;
                  ELAPSED_TIME.set(self.extraData(), elapsed);
                  // The small margin absorbs rounding in the product. If the interval were 0.02,
                  // step 50 would give 1.0 and stay silent, and step 51 would give 1.02 and click.
                  if (elapsed <= BUTTON_REPEAT_DELAY + 1e-9 || !clickHandler) return;
                  ClickHandler handler = clickHandler;
                  handler();
                });
  ELAPSED_TIME.set(c->extraData(), 0.0);
  repeater_ = c;
}

void Button::removeRepeater() {
  UserComponent* c = repeater_.get();
  repeater_.reset();
  // Freed at the end of the step; a tick before that finds it is no longer the button's.
  if (c && c->gameObject()) c->gameObject()->releaseComponent(c);
}

TextButton::TextButton(const std::string& descFile, std::shared_ptr<CustomFontLabel> l)
    : Button(std::nullopt, descFile, false), label(std::move(l)) {
  if (!label) return;
  Vec2 button = getRect(), text = label->getRect();
  // Half of the spare space goes on each side: a text 60 wide on a button 200 wide starts at 70.
  label->setOffset((button.x - text.x) / 2, (button.y - text.y) / 2);
  UIManager::lift_z_order_begin();
  UIManager::addWidget(label, node());
  UIManager::lift_z_order_end();
}

void TextButton::cleanup() {
  if (label && node()) UIManager::removeWidgetPurge(*label, node());
  Button::cleanup();
}

}  // namespace quop
