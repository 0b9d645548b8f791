/*
 * Runs a receiver's handlers and keeps the list of living receivers. Each handle method calls the
 * stored function first, then the native one; for mouse and key events a true answer from the
 * first ends the matter. A handler may free its receiver, so a handle taken beforehand is checked
 * before a native member is touched.
 */
#include "engine/scene/event.h"

#include <algorithm>

#include "engine/gfx/render.h"

namespace quop {

const ClassInfo& EventValue::classInfo() const {
  static const ClassInfo info{0, "InputEvent", nullptr, nullptr};
  return info;
}

const Event* eventOf(const Value& v) {
  // The result points into the instance that v holds, so it must not outlive that instance.
  auto ev = v.asInstanceOf<EventValue>();
  return ev ? &ev->event : nullptr;
}

namespace {
bool callStored(const Function* f, EventReceiver& r, const Event* e) {
  // An unset slot counts as not taken, which lets the native handler have its turn.
  if (!f) return false;
  // The event is copied, so a handler that keeps the value does not depend on the caller's event.
  if (e) return f->operator()({Value(&r), Value(std::make_shared<EventValue>(*e))}).truthy();
  return f->operator()({Value(&r)}).truthy();
}
}  // namespace

namespace {
// Never destroyed: receivers held by statics (the director's trees) go after it at exit.
std::vector<EventReceiver*>& aliveReceivers() {
  static auto* all = new std::vector<EventReceiver*>();
  return *all;
}
}  // namespace

EventReceiver::EventReceiver() : Component(TYPE) { aliveReceivers().push_back(this); }

EventReceiver::~EventReceiver() {
  auto& all = aliveReceivers();
  if (auto it = std::find(all.begin(), all.end(), this); it != all.end()) all.erase(it);
}

const std::vector<EventReceiver*>& EventReceiver::alive() { return aliveReceivers(); }

bool EventReceiver::handleMouse(const Event& e) {
  Handle<EventReceiver> self(this);
  bool taken = callStored(mouseHandler, *this, &e);
  if (!taken && self && onMouse) taken = onMouse(*this, e);
  return taken;
}

bool EventReceiver::handleKey(const Event& e) {
  Handle<EventReceiver> self(this);
  bool taken = callStored(keyHandler, *this, &e);
  if (!taken && self && onKey) taken = onKey(*this, e);
  return taken;
}

void EventReceiver::handleEnter(const Event& e) {
  Handle<EventReceiver> self(this);
  // The answer is dropped here: the native handler runs even when the stored one returned true.
  callStored(mouseEnterHandler, *this, &e);
  if (self && onMouseEnter) onMouseEnter(*this, e);
}

void EventReceiver::handleLeave(const Event& e) {
  Handle<EventReceiver> self(this);
  callStored(mouseLeaveHandler, *this, &e);
  if (self && onMouseLeave) onMouseLeave(*this, e);
}

void EventReceiver::handleLostFocus() {
  Handle<EventReceiver> self(this);
  callStored(lostFocusHandler, *this, nullptr);
  if (self && onLostFocus) onLostFocus(*this);
}

void EventReceiver::render(RenderContext& ctx) {
  if (outline) ctx.rect(x, y, x + width, y + height, Color{1, 1, 0, 1}, 1);
}

void EventReceiver::handleHittest() {
  Handle<EventReceiver> self(this);
  callStored(hittestHandler, *this, nullptr);
  if (self && onHittest) onHittest(*this);
}

}  // namespace quop
