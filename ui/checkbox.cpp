/*
 * Keeps a yes-or-no state and draws it by choosing a frame from that state and from whether a
 * press is under way. A pointer press and release flips the state in onPointer, while code and
 * press() go through setChecked; both end by telling the click handler the new state. Losing the
 * focus, or releasing away from the box, drops the press without a flip.
 */
#include "ui/checkbox.h"

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "ui/labels.h"
#include "ui/pictures.h"

namespace quop {

Checkbox::Checkbox(std::optional<std::string> caption, const std::string& descFile) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::LeftTop);
  showFrame("unchecked_normal");
  Vec2 size = sprite_->contentSize();
  input_ = go->add<EventReceiver>();
  input_->releaseAway = true;
  input_->setBox(0, 0, size.x, size.y);
  setPos(0, 0);
  setCursor(descFile);
  showCursor(false);
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onPointer(e); });
  input_->onLostFocus = guard<void, EventReceiver&>([this](EventReceiver&) { onLostFocus(); });
  if (caption) {
    label = std::make_shared<Label>(caption);
    label->setPos(size.x, 0);
    label->attachTo(*node());
  }
}

void Checkbox::showFrame(const char* frame) {
  if (BitmapSource* s = bitmapSource_.get()) showWidgetFrame(*s, frame);
}

void Checkbox::refresh() {
  if (mouseTracking_)
    showFrame(checked_ ? "checked_pushed" : "unchecked_pushed");
  else
    showFrame(checked_ ? "checked_normal" : "unchecked_normal");
}

bool Checkbox::onPointer(const Event& e) {
  if (!enabled_) return true;
  bool down = e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
  bool up = e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd;
  if (down) {
    mouseTracking_ = true;
    refresh();
  } else if (up && mouseTracking_) {
    if (e.away) {
      onLostFocus();  // dragged off: no toggle
      return true;
    }
    // State and press mark both change before refresh, which reads the two: an unchecked box goes
    // from "unchecked_pushed" straight to "checked_normal".
    checked_ = !checked_;
    mouseTracking_ = false;
    refresh();
    if (clickHandler) {
      auto handler = clickHandler;
      handler(checked_);
    }
  }
  return true;
}

void Checkbox::onLostFocus() {
  if (!enabled_) return;
  mouseTracking_ = false;
  refresh();
}

void Checkbox::setChecked(bool checked) {
  if (preventRecursiveFlag_) return;
  std::shared_ptr<bool> alive = aliveCell();  // the handler may drop the check box
  preventRecursiveFlag_ = true;
  checked_ = checked;
  // Going through enable redraws the box by its current flag, so a disabled one keeps its
  // "disabled" picture while its state changes underneath.
  enable(enabled_);
  if (clickHandler) {
    auto handler = clickHandler;
    handler(checked_);
  }
  // The copied cell stays readable after the box is gone, so the flag is written only if the box
  // still exists.
  if (*alive) preventRecursiveFlag_ = false;
}

void Checkbox::enable(bool enabled) {
  enabled_ = enabled;
  BitmapSource* source = bitmapSource_.get();
  if (!source) return;
  // A disabled box without a "disabled" frame keeps the picture it had.
  if (enabled)
    refresh();
  else if (source->hasFrame("disabled"))
    showFrame("disabled");
}

void Checkbox::setRect(double width, double height) {
  if (EventReceiver* r = input_.get()) r->setBox(0, 0, width, height);
}

Vec2 Checkbox::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

void Checkbox::press() { setChecked(!checked_); }

}  // namespace quop
