// The big coin: a special item worth BIG_COIN_EX_RATE coins, shown in its level until the
// level is cleared with it taken. Taken and popped like a coin, without the pitch ladder.
#pragma once

namespace quop {

class UserComponent;

// An empty record; binds "onPreStart" and "onStart" (both run the start).
void initBigCoinComponent(UserComponent& comp);

// Registers the big coin's functions and their permanent ids. Calling it again changes
// nothing.
void setupBigCoin();

}  // namespace quop
