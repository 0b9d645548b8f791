// The shipped level descriptions against the tables the rest of the game reads about them:
// the special items the level selection shows and the big-coin card is chosen by must stand
// in exactly those levels, and every chest must hold a costume a player can still gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "level/level_specials.h"
#include "persist/economy.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_source.h"

namespace quop::levels {
namespace {

using datatest::sourceDir;

std::vector<LevelSource> shippedLevels() {
  std::vector<LevelSource> out;
  for (const auto& e : std::filesystem::directory_iterator(sourceDir() / "content/levels"))
    if (e.path().extension() == ".yaml" && e.path().stem() != "cheat")
      out.push_back(loadLevelSource(e.path().string()));
  return out;
}

std::string itemName(int category) {
  switch (category) {
    case ITEM_KEY: return "key";
    case ITEM_BIG_COIN: return "bigcoin";
    case ITEM_SUIT: return "chest";
  }
  return "?";
}

// On a fresh engine, so that the costumes asked about are a new player's, not those a level
// played earlier in this process has booked.
class ShippedLevelsTest : public EngineTest {};

TEST_F(ShippedLevelsTest, SpecialItemsStandExactlyWhereTheTableSaysAndChestsOfferNewCostumes) {
  auto levels = shippedLevels();
  ASSERT_GE(levels.size(), 120u) << "content/levels under " << sourceDir();
  std::set<std::string> seen;
  std::set<int> suits;
  for (const LevelSource& src : levels) {
    std::map<std::string, int> want, have;
    if (const auto* items = levelSpecials(src.episode, src.level))
      for (int category : *items) ++want[itemName(category)];
    for (const char* kind : {"key", "bigcoin", "chest"})
      if (int n = static_cast<int>(src.ofKind(kind).size())) have[kind] = n;
    EXPECT_EQ(have, want) << src.file << ": its keys, big coins and chests";
    for (const Entry* chest : src.ofKind("chest")) {
      int suit = static_cast<int>(chest->number("suit", 0));
      EXPECT_TRUE(suit > 0 && suit < SUIT_COUNT && !hasItemById(ITEM_SUIT, suit))
          << src.file << ":" << chest->line << ": costume " << suit
          << " is one a new player owns or none at all; the chest would never show";
      EXPECT_TRUE(suits.insert(suit).second)
          << src.file << ":" << chest->line << ": another chest already holds costume " << suit;
    }
    seen.insert(src.name());
  }
  // Every level the table names is shipped.
  for (int e = 1; e <= EPISODE_COUNT; ++e)
    for (int l = 1; l <= LEVEL_COUNT; ++l)
      if (levelSpecials(e, l)) {
        EXPECT_TRUE(seen.count(levelName(e, l))) << levelName(e, l);
      }
}

}  // namespace
}  // namespace quop::levels
