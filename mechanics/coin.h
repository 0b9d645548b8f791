// The coin: the common pickup. The hero takes it by touch; it pops where it was touched, in
// world space, and rings a coin sound whose pitch climbs while coins follow each other
// within two seconds of real time.
#pragma once

#include <string>

namespace quop {

class UserComponent;

// What the coin and the big coin share: their errors for broken level data and their pop.
inline constexpr const char* kCoinNoFixture = "No fixture component found. Coin cannot proceed";
inline constexpr const char* kCoinNoAnimation = "No animation component found. Coin cannot proceed";
std::string coinPopAnimation();

// An empty record; binds "onPreStart" and "onStart" (both run the start).
void initCoinComponent(UserComponent& comp);

// The pitch ladder shared by every coin of the program: the tag of the sound for a pickup
// at `realTime` seconds, moving the ladder on ("ITEM_getcoin_1" to "ITEM_getcoin_8").
std::string nextCoinSound(double realTime);
// Back to the first step for the next pickup (every coin's start does this).
void restartCoinLadder();

// Registers the coin's functions and their permanent ids. Calling it again changes nothing.
void setupCoin();

}  // namespace quop
