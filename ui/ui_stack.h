// The menu-state stack: menu states (MS_* of core/constants.h) with four callbacks each, with
// which the front-end menus animate their sub-menus in and out. It lives for the whole run;
// start-up pushes MS_TITLE as its bottom entry.
#pragma once

#include <functional>
#include <optional>

namespace quop::UIStack {

// A callback gets the state of the entry on the other side of the change, or nothing when
// there is none (a push on an empty stack, a pop of the last entry).
using Callback = std::function<void(std::optional<int>)>;

// Calls the old top's lost-top callback with the new state (the stack still shows the old
// top), appends the entry, then calls its pushed callback with the previous top's state.
void push(int state, Callback pushedCallback = {}, Callback popedCallback = {},
          Callback gainTopCallback = {}, Callback lostTopCallback = {});
// Removes the top entry, calls its popped callback with the new top's state, then the new
// top's gain-top callback with the popped state. On an empty stack: nothing, logged.
void pop();
// The top entry's state; nothing (logged) on an empty stack.
std::optional<int> getTop();
size_t depth();

// A menu state the next title entry opens instead of the one on top of the stack (the results
// and pause screens set MS_SHOP before they leave a level for the shop); 0 means none, and the
// title resets it to 0 when it reads it.
int overrideOnTitleState();
void setOverrideOnTitleState(int state);

}  // namespace quop::UIStack
