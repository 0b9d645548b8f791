/*
 * Builds two clickable widgets out of engine parts. MultiStateButton makes a button for every
 * entry up front but hangs just one of them, the one at index_, under its own node; a click runs
 * that entry's handler, then showEntry swaps in the next and wraps at the end. MenuButton has a
 * single picture and hit box, driven by its three input callbacks.
 */
#include "ui/multi_state_button.h"

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "ui/pictures.h"

namespace quop {

MultiStateButton::MultiStateButton(std::optional<std::string> caption,
                                   const std::vector<Entry>& descInfoSet) {
  for (size_t i = 0; i < descInfoSet.size(); ++i) {
    auto button = std::make_shared<Button>(caption, descInfoSet[i].filename);
    ClickHandler own = descInfoSet[i].clickHandler;
    // The step counts from index_ as the entry's handler leaves it: with three entries, a handler
    // that calls setState(2) is followed by entry 0.
    button->clickHandler = guard<void>([this, own] {
      if (own) own();
      showEntry(index_ + 1);
    });
    buttonSet_.push_back(std::move(button));
  }
  if (!buttonSet_.empty() && node()) buttonSet_.front()->attachTo(*node());
  index_ = 0;
}

void MultiStateButton::showEntry(int index) {
  if (buttonSet_.empty()) return;
  const int n = static_cast<int>(buttonSet_.size());
  // The old entry leaves before index_ changes, because index_ alone tells which one hangs under
  // the node.
  buttonSet_[static_cast<size_t>(index_)]->detach();
  // A C++ remainder keeps the sign, so n is added: with 3 entries, -1 gives -1, then 2, while 3
  // gives 0.
  index_ = ((index % n) + n) % n;
  if (Node* own = node()) buttonSet_[static_cast<size_t>(index_)]->attachTo(*own);
}

void MultiStateButton::setState(int state) { showEntry(state); }

void MultiStateButton::enable(bool enabled) {
  enabled_ = enabled;
  // Detached entries get the flag too, so it holds for whichever is shown next.
  for (auto& b : buttonSet_) b->enable(enabled);
}

void MultiStateButton::press() {
  if (clickHandler) {
    // The copy keeps the running function alive if it replaces clickHandler.
    ClickHandler handler = clickHandler;
    handler();
  }
}

void MultiStateButton::cleanup() {
  if (!buttonSet_.empty()) buttonSet_[static_cast<size_t>(index_)]->detach();
  for (auto& b : buttonSet_) b->cleanup();
  UIWidget::cleanup();
}

MenuButton::MenuButton(std::optional<std::string>, const std::string& descFile) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  // Shown before contentSize is read below, so that the hit box fits this frame.
  showFrame("normal");
  input_ = go->add<EventReceiver>();
  Vec2 size = sprite_->contentSize();
  setRect(size.x, size.y);
  setPos(0, 0);
  // The pointer's button number on entering and leaving is the engine's: 2 is the right one.
  auto hover = [this](const char* frame, const char* what) {
    return guard<bool, EventReceiver&, const Event&>(
        [this, frame, what](EventReceiver&, const Event& e) {
          if (e.button == 2) showFrame(frame);
          logDebug("MenuButton: mouse ", what, " ", node() ? node()->describe() : "(freed)");
          return true;
        });
  };
  input_->onMouseEnter = hover("pushed", "enter");
  input_->onMouseLeave = hover("normal", "leave");
  input_->onMouse =
      guard<bool, EventReceiver&, const Event&>([this](EventReceiver&, const Event& e) {
        if (e.type == EventType::MouseButtonUp && !e.away) {
          // The frame is reset first, and no member is used after the handler, which may close the
          // screen.
          showFrame("normal");
          if (clickHandler) {
            ClickHandler handler = clickHandler;
            handler();
          }
        }
        return true;
      });
}

void MenuButton::showFrame(const char* frame) {
  if (BitmapSource* s = bitmapSource_.get()) showWidgetFrame(*s, frame);
}

void MenuButton::setRect(double width, double height) {
  // The box starts half its size below zero: 80 by 30 starts at -40, -15.
  if (EventReceiver* r = input_.get()) r->setBox(-width / 2, -height / 2, width, height);
}

Vec2 MenuButton::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

void MenuButton::press() {
  if (clickHandler) {
    ClickHandler handler = clickHandler;
    handler();
  }
}

}  // namespace quop
