// A user component that runs a native function once per fixed update: the repeat of a held
// button, the drift of a swipe strip, the blink of a caret. The function lives in the
// component's native data, so it goes with the component and is never stored.
#pragma once

#include <functional>

namespace quop {

class GameObject;
class UserComponent;

using TickFn = std::function<void(UserComponent&)>;

// Adds a user component of `type` to the game object whose update calls `tick` with it.
UserComponent* addTicker(GameObject& go, int type, TickFn tick);

}  // namespace quop
