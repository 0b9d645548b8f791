/*
 * Keeps the player's possessions and progress as fields of the record that SaveData() returns; the
 * sound settings go to the file root instead. Nothing is cached here, so the getters read what the
 * setters stored. A purchase runs from obtainItem through the balance check and updateCoinCount to
 * addToInventory, which stacks the item or appends it; useItem goes the other way and drops a
 * consumable's entry when its count runs out. Ownership is asked of the edition first and of the
 * inventory second, so an item can be owned without an entry.
 */
#include "persist/economy.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "persist/achievements.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "persist/save_record_fields.h"

namespace quop {
using namespace save_record_fields;
using namespace file_root_fields;
namespace {

constexpr int STANDARD_EDITION_COSTUME = 4;
constexpr int64_t COIN_ACHIEVEMENT_BALANCE = 2000;

// Owned without an inventory entry: the default costume, and in the standard edition
// costume 4 and the bomb.
bool ownedByEdition(int category, int id) {
  if (category == ITEM_SUIT && id == 0) return true;
  if (!isStandardEdition()) return false;
  // The bomb is matched by category alone, so the id that hasBombItem passes does not matter here.
  return (category == ITEM_SUIT && id == STANDARD_EDITION_COSTUME) || category == ITEM_BOMB;
}

GenericItemPtr entryEqualTo(const GenericItem& item) {
  return findInventoryItem([&item](const GenericItem& entry) { return entry.equalTo(item); });
}

// Every costume but the default one owned: "item_1005".
void checkSuits() {
  // Costume 0 is left out because ownedByEdition always grants it, hence the comparison with
  // SUIT_COUNT - 1.
  int owned = 0;
  for (int id = 1; id < SUIT_COUNT; ++id)
    if (hasItemById(ITEM_SUIT, id)) ++owned;
  if (owned == SUIT_COUNT - 1) updateAchievement("item_1005", 100);
}

// Stacks `item` on an equal entry, or appends it.
void addToInventory(const GenericItemPtr& item) {
  if (GenericItemPtr entry = entryEqualTo(*item)) {
    // The existing entry keeps its own price and description and grows by one; the passed item is
    // not stored, whatever its count.
    entry->increaseCount();
    return;
  }
  itemList(true)->push(item);
  // Stacking adds no new costume, so the check for the full set is needed only after an append.
  if (item->getCategory() == ITEM_SUIT) checkSuits();
}

int64_t counter(const Field<double>& field) { return wholeField(*SaveData(), field); }

// Counts towards a cycle: at `cycle` the counter starts again and `achievement` is reported.
void countTowards(const Field<double>& field, int64_t cycle, const char* achievement) {
  // With cycle 100 a stored 98 becomes 99; a stored 99 reaches 100, is written back as 0 and
  // reports the achievement. A stored value beyond the cycle also ends in 0.
  int64_t n = counter(field) + 1;
  bool full = n >= cycle;
  field.set(*SaveData(), full ? 0 : n);
  persistSaveData();
  if (full) updateAchievementAndSave(achievement, 100);
}

}  // namespace

int64_t getCoinCount() { return counter(COIN_COUNT); }

void updateCoinCount(int64_t delta) {
  int64_t balance = std::max<int64_t>(0, getCoinCount() + delta);
  COIN_COUNT.set(*SaveData(), balance);
  if (balance > COIN_ACHIEVEMENT_BALANCE) updateAchievement("coin_1001", 100);
}

bool hasItem(const GenericItem& item) { return hasItemById(item.getCategory(), item.getId()); }

bool hasItemById(int category, int id) {
  return ownedByEdition(category, id) || findInventoryItem([=](const GenericItem& entry) {
           return entry.equalToById(category, id);
         });
}

int getKeyCount() {
  GenericItemPtr key = firstItemOfCategory(ITEM_KEY);
  return key ? key->getCount() : 0;
}

bool hasBombItem() { return ownedByEdition(ITEM_BOMB, 1) || firstItemOfCategory(ITEM_BOMB); }

void obtainItem(const GenericItemPtr& item) {
  if (!item) return;
  itemList(true);
  // Checked before paying, because updateCoinCount stops at 0 and would let a short balance pass
  // as payment. A balance equal to the price is enough.
  if (getCoinCount() < item->getPrice()) return;
  updateCoinCount(-static_cast<int64_t>(item->getPrice()));
  // Ownership has to be asked before addToInventory, after which the item would count as owned and
  // no first purchase would be reported.
  if (!hasItem(*item)) {
    if (item->getCategory() == ITEM_SUIT && item->getId() == 1) updateAchievement("item_1001", 100);
    if (item->getCategory() == ITEM_BOMB) updateAchievement("item_1002", 100);
    if (item->getCategory() == ITEM_KEY) updateAchievement("item_1003", 100);
  }
  addToInventory(item);
}

void obtainItemWithoutMoney(const GenericItemPtr& item) {
  if (!item) return;
  itemList(true);
  if (item->getCategory() == ITEM_SUIT && item->getId() == 1 && !hasItem(*item))
    updateAchievement("item_1001", 100);
  if (item->getCategory() == ITEM_KEY && getKeyCount() <= 0) updateAchievement("item_1003", 100);
  addToInventory(item);
}

void useItem(const GenericItem& item) {
  itemList(true);
  bool suit = item.getCategory() == ITEM_SUIT;
  int id = item.getId();
  // These costumes need no inventory entry: the passed item itself is used and no count changes.
  if (suit && (id == 6 || id == 7 || ownedByEdition(ITEM_SUIT, id))) {
    item.use();
    return;
  }
  GenericItemPtr entry = entryEqualTo(item);
  if (!entry) return;
  entry->use();
  if (entry->getType() == TYPE_CONSUMABLE) {
    entry->decreaseCount();
    // A count of 1 drops to 0 and the entry goes; the shared pointer held here keeps the item
    // alive during the removal.
    if (entry->getCount() <= 0) removeInventoryEntry(*entry);
  }
}

void changeCostume(int id) { COSTUME.set(*SaveData(), id); }

int getCurrentCostume() { return static_cast<int>(counter(COSTUME)); }

std::string getCurrentCostumeFolder() { return concat("data/gfx/hero_", getCurrentCostume(), "/"); }

void updateBombUsage() { LAST_BOMB_TIME.set(*SaveData(), calendarSeconds()); }

double getBombCooldownPercentage() {
  // NAN marks a bomb that was never used, which a default of 0 could not tell from a stored time.
  double last = realField(*SaveData(), LAST_BOMB_TIME, NAN);
  if (std::isnan(last)) return 1.0;
  // 900 seconds after the last use gives 0.5, 2700 seconds gives 1.5.
  return (static_cast<double>(calendarSeconds()) - last) / bombCooldownTime;
}

bool isTutorialPlayed(int index) {
  TablePtr played = TUTORIAL_PLAYED.get(*SaveData());
  return played && played->get(index).asBool(false);
}

void setTutorialPlayed(int index, bool played) {
  TUTORIAL_PLAYED.ensure(*SaveData())->set(index, played);
}

std::optional<bool> isActionButtonTutorialCompleted() {
  Value v = ACTION_BUTTON_TUTORIAL_COMPLETED.get(*SaveData());
  return v.isBool() ? std::optional<bool>(v.asBool()) : std::nullopt;
}

void setActionButtonTutorialCompleted(bool completed) {
  ACTION_BUTTON_TUTORIAL_COMPLETED.set(*SaveData(), completed);
}

void hintCostumeAvailable() {
  HINT_COSTUME_AVAILABLE.set(*SaveData(), counter(HINT_COSTUME_AVAILABLE) + 1);
}
void hintHalloweenCostumeAvailable() {
  HINT_HALLOWEEN_COSTUME_AVAILABLE.set(*SaveData(), counter(HINT_HALLOWEEN_COSTUME_AVAILABLE) + 1);
}
int getHintCostumeAvailableCount() { return static_cast<int>(counter(HINT_COSTUME_AVAILABLE)); }
int getHintHalloweenCostumeAvailableCount() {
  return static_cast<int>(counter(HINT_HALLOWEEN_COSTUME_AVAILABLE));
}

void enteredExploreMode() { ENTERED_EXPLORE_MODE.set(*SaveData(), true); }
bool isFirstTimeEnterExploreMode() { return !ENTERED_EXPLORE_MODE.in(*SaveData()); }

void deadMan() { countTowards(DEAD_COUNT, 1000, "ingame_1004"); }
void deadFromHammer() { countTowards(DEAD_FROM_HAMMER_COUNT, 100, "ingame_1009"); }

void updatePassedTime(double seconds) {
  double total = realField(*SaveData(), PASSED_TIME) + seconds;
  PASSED_TIME.set(*SaveData(), total);
  // Exactly 3600 seconds is not enough. Nothing here remembers a report, so each later call past
  // the mark reports again.
  if (total > 3600) updateAchievement("ingame_1013", 100);
  if (total > 60 * 60 * 3) updateAchievement("ingame_1014", 100);
}

void enableBGM(bool on) { ENABLE_BGM.set(*saveFileRoot(), on); }
void enableSFX(bool on) { ENABLE_SFX.set(*saveFileRoot(), on); }
bool isBGMEnabled() { return ENABLE_BGM.get(*saveFileRoot(), true); }
bool isSFXEnabled() { return ENABLE_SFX.get(*saveFileRoot(), true); }

bool isDoubleCoinAvailable() { return isStandardEdition(); }

}  // namespace quop
