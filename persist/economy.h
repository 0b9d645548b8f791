// Coins, inventory and costume, the bomb's cooldown, tutorial, hint and explore flags, the
// death and play-time counters and the sound settings of the current save record. Only
// deadMan and deadFromHammer save; the callers save after the other changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quop {

class GenericItem;

// --- Coins.
int64_t getCoinCount();
// Adds `delta`; the balance never falls below 0. Above 2000 "coin_1001" is reported.
void updateCoinCount(int64_t delta);

// --- Inventory and costume. Costume 0 is always owned, and in the standard edition
// costume 4 and the bomb too.
bool hasItem(const GenericItem& item);
bool hasItemById(int category, int id);
// The count of the first key entry; 0 without one.
int getKeyCount();
bool hasBombItem();
// Buys `item` (a fresh copy of the shop's) for its price; nothing when the balance is short.
void obtainItem(const std::shared_ptr<GenericItem>& item);
// Adds an item found in a level.
void obtainItemWithoutMoney(const std::shared_ptr<GenericItem>& item);
// Equips a costume or spends a consumable of the inventory.
void useItem(const GenericItem& item);
void changeCostume(int id);
int getCurrentCostume();
// "data/gfx/hero_<costume>/".
std::string getCurrentCostumeFolder();

// --- Bomb: usable again 30 minutes after its last use.
inline constexpr double bombCooldownTime = 1800;
void updateBombUsage();
// 1.0 when never used; else the time since the last use over the cooldown, not clamped.
double getBombCooldownPercentage();

// --- Tutorials, hints and explore mode.
bool isTutorialPlayed(int index);
void setTutorialPlayed(int index, bool played);
// Nothing until it was set.
std::optional<bool> isActionButtonTutorialCompleted();
void setActionButtonTutorialCompleted(bool completed);
void hintCostumeAvailable();
void hintHalloweenCostumeAvailable();
int getHintCostumeAvailableCount();
int getHintHalloweenCostumeAvailableCount();
void enteredExploreMode();
bool isFirstTimeEnterExploreMode();

// --- Deaths and play time.
// A game over: counted towards the next thousand, then saved with the cloud.
void deadMan();
// A hammer death: counted towards the next hundred, then saved with the cloud.
void deadFromHammer();
// Play time summed at level clears; one and three hours report achievements.
void updatePassedTime(double seconds);

// --- Sound settings (kept in the file root, so they are saved on every device).
void enableBGM(bool on);
void enableSFX(bool on);
bool isBGMEnabled();
bool isSFXEnabled();
// Coins collected in a level count twice on the results screen (not in the desktop
// editions).
bool isDoubleCoinAvailable();

}  // namespace quop
