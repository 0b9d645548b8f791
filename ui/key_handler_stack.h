// The key-handler stack: one full-screen, invisible controller receives every key event and
// hands it to the handler on top of a stack; each key-driven screen pushes its handler when
// it opens and removes it, by the token the push gave, when it closes. So a dialog opened
// over a screen takes the keys until it closes and the screen below gets them back.
//
// The pad's key codes, OUYA_KEY_*, are the engine's (engine/scene/event.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/handle.h"
#include "engine/scene/event.h"
#include "ui/widget.h"

namespace quop {

class UserComponent;

// A key handler gets every key event (down, up and character) while it is on top.
using KeyEventCallback = std::function<void(const Event&)>;

// What a push gives back; it removes that handler and no other.
struct KeyHandlerToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const KeyHandlerToken&) const = default;
};

// The controller: a plain widget with a generic user-script component that a screen whose
// handler is on top may give an update function and fields (the stack never clears them),
// and a receiver over the whole design screen that takes every key event, whatever the
// pointer, and claims it, also while the stack is empty.
class OuyaController : public UIWidget {
 public:
  OuyaController();
  UserComponent* userScript() const { return userScript_.get(); }
  EventReceiver* input() const { return input_.get(); }
  bool activite = false;  // set, read by nothing

 private:
  Handle<UserComponent> userScript_;
  Handle<EventReceiver> input_;
};

// Makes the controller and attaches it under the HUD node at UDIM(0, 0); start-up calls it
// once on devices without a touch screen and on Android. A second call changes nothing.
void InitialController();
// Pushes a handler; from now on it alone gets key events, until it is removed or another is
// pushed over it.
KeyHandlerToken SetEventCallback(KeyEventCallback callbackFunc);
// Removes the handler that the push of this token put on the stack, wherever it lies, and
// nothing else; false when it is no longer there (a second removal does nothing).
bool RemoveEventCallback(KeyHandlerToken token);
// Empties the menu-item list, writes "[CleanMenuItem]" to the log and pops the top handler,
// whoever pushed it (nothing when the stack is empty).
void CleanMenuItem();
// The controller, or null when InitialController never ran (touch devices).
std::shared_ptr<OuyaController> GetOuyaController();
// Do nothing; nothing calls them.
void AddMenuItem(const std::shared_ptr<UIWidget>& menuItem);
void SetCurrentActiviteItem(int index);
// The number of handlers on the stack.
size_t keyHandlerDepth();

}  // namespace quop
