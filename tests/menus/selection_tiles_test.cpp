// The tables of level selection against a real save record, and what a level tile shows:
// its kind, its item icons, its stars and what a press on a star does.
#include <gtest/gtest.h>

#include "level/level_specials.h"
#include "tests/menus/selection_fixture.h"

namespace quop::testing {
namespace {

using namespace selection;

// Each call makes a new item, so no row shares an item object with the row before it.
GenericItemPtr keyItem() { return GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE); }
GenericItemPtr bigCoin() { return GenericItem::create(ITEM_BIG_COIN, 1, TYPE_OTHER); }

// A record of (world, level), as a finished level leaves one.
void finish(int world, int level, int stars = 0) {
  // The last two arguments are fixed because nothing here reads them back. What the callers need
  // is that the level has a record at all.
  updateHighScoreAndStarCountAndTime(world, level, stars, 100, 30);
}

// A fresh record with the episode records that the start-up makes.
void freshRecord() {
  // The reload comes first because it replaces the record in memory, and marks made before it
  // would be lost.
  restoreSaveData();
  for (int e : {1, 2, 3, 4, CHRISTMAS_EPISODE_INDEX}) markEpisodeCutscenePlayed(e, false);
}

// Its tests ask the tables directly and build single tiles by hand, without opening the grid, so
// the record that a start-up would prepare has to be made in SetUp.
class SelectionTablesTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    freshRecord();
  }
};

TEST_F(SelectionTablesTest, TileKindsFollowTheSaveRecordUnlessEverythingIsOpen) {
  // `record` changes the fresh record before the question is asked, while `allClear` goes straight
  // to levelTileKind and opens a locked level whatever the record says.
  struct Row {
    const char* what;
    int world, level;
    std::function<void()> record;
    bool allClear;
    TileKind kind;
  };
  const auto none = [] {};
  // The rows sit on the borders. World 1 turns from open to coin-locked between 15 and 16 and
  // world 2 between 10 and 11, while world 3 is still open at 20. From 21 on a level wants a key
  // instead of coins.
  const Row rows[] = {
      {"last open level of world 1", 1, 15, none, false, TileKind::OpenNormal},
      {"first coin lock of world 1", 1, 16, none, false, TileKind::CoinLocked},
      {"world 1 lock bought", 1, 16, [] { unlockLevel(1, 16); }, false, TileKind::OpenNormal},
      {"world 1 lock, all clear", 1, 20, none, true, TileKind::OpenNormal},
      {"last open level of world 2", 2, 10, none, false, TileKind::OpenNormal},
      {"first coin lock of world 2", 2, 11, none, false, TileKind::CoinLocked},
      {"last coin lock of world 2", 2, 20, none, false, TileKind::CoinLocked},
      {"world 3 has no coin locks", 3, 20, none, false, TileKind::OpenNormal},
      {"extra level without a record", 1, 21, none, false, TileKind::KeyLocked},
      {"extra level opened by a key", 4, 25,
       [] {
         // The key is obtained before the unlock. The lock query is made for its effect, as its
         // result is dropped: asking about an extra level gives it a locked record, which the
         // unlock then opens.
         obtainItemWithoutMoney(keyItem());
         isExtraLevelLocked(4, 25);
         unlockExtraLevel(4, 25);
       },
       false, TileKind::OpenExtra},
      {"extra level, all clear", 2, 22, none, true, TileKind::OpenExtra},
      {"Christmas level 20", CHRISTMAS_EPISODE_INDEX, 20, none, false, TileKind::OpenNormal},
  };
  for (const Row& r : rows) {
    freshRecord();
    r.record();
    EXPECT_EQ(levelTileKind(r.world, r.level, r.allClear), r.kind) << r.what;
  }
  // Asking about an extra level gives it a locked record, so its icons can show once open.
  freshRecord();
  EXPECT_FALSE(isLevelPlayed(3, 23));
  // The returned kind is dropped here, since only the record that the call leaves behind is under
  // test.
  levelTileKind(3, 23, false);
  EXPECT_TRUE(isLevelPlayed(3, 23));
}

TEST_F(SelectionTablesTest, NamesChestsAndSlots) {
  EXPECT_STREQ(episodeThumb(CHRISTMAS_EPISODE_INDEX, false)->name, "CHRISTMAS");
  EXPECT_STREQ(episodeThumb(CHRISTMAS_EPISODE_INDEX, true)->name, "圣诞节");
  EXPECT_STREQ(episodeThumb(4, true)->thumbnail, "UI/stage/world_4.yaml");
  // A world without an entry gives a result that tests false, so a caller has to check it before
  // reading a name or a thumbnail.
  EXPECT_FALSE(episodeThumb(5, false));
  EXPECT_EQ(level2ItemId(3, 21), 4);
  EXPECT_EQ(level2ItemId(1, 24), 1);
  // No entry is a normal answer, both for a level of a world that has entries elsewhere (1-21
  // against 1-24) and for a world number that has none.
  EXPECT_FALSE(level2ItemId(1, 21));
  EXPECT_FALSE(level2ItemId(901, 24));
  // Five to a row; the extra row 128/768 below the fourth.
  EXPECT_EQ(levelSlot(6, false).x, levelSlot(1, false).x);
  // Slots are fractions of the screen, not units. Tiles 1 and 5 are four steps of 182/1024 apart,
  // about 0.71 of the width.
  EXPECT_DOUBLE_EQ(levelSlot(5, false).x - levelSlot(1, false).x, 4 * 182.0 / 1024);
  EXPECT_DOUBLE_EQ(levelSlot(21, false).y - levelSlot(16, false).y, 128.0 / 768);
  // The second argument moves tile 16 by 3/1366 to the left but leaves tile 21 where it is, so the
  // shift belongs to the coin-locked levels and not to the extra row.
  EXPECT_DOUBLE_EQ(levelSlot(16, false).x - levelSlot(16, true).x, 3.0 / 1366);
  EXPECT_EQ(levelSlot(21, true).x, levelSlot(21, false).x);
  EXPECT_DOUBLE_EQ(episodeBoundaryLeftFor(4), -1634.0 / 1024);
  EXPECT_EQ(LockedEpisodeButton::getPrice(3), 4000);
  EXPECT_EQ(LockedEpisodeButton::getPrice(4), 5400);
  // World 2 and level 3-5 report 0 instead of failing, so a price of 0 has to be read as nothing
  // to pay.
  EXPECT_EQ(LockedEpisodeButton::getPrice(2), 0);
  EXPECT_EQ(LevelButton::getPrice(2, 11), 200);
  EXPECT_EQ(LevelButton::getPrice(3, 5), 0);
}

// The icons' x in design units, right to left.
std::vector<std::pair<std::string, double>> icons(const LevelButton& t) {
  // The pairs keep the order of the tile's own list, so a comparison checks which icon comes first
  // as well as where each one stands.
  std::vector<std::pair<std::string, double>> out;
  for (const auto& w : t.widgets) out.push_back({w->descFilename(), w->getPos().x});
  return out;
}

TEST_F(SelectionTablesTest, ItemIconsShowWhatAPlayedLevelStillHolds) {
  const std::string K = "UI/stage/stage_ico_key.yaml", B = "UI/stage/stage_ico_coin.yaml",
                    C = "UI/stage/stage_ico_cloth.yaml";
  struct Row {
    const char* what;
    int world, level;
    std::function<void()> record;
    bool locked;
    std::vector<std::pair<std::string, double>> expected;
  };
  // Icons close up to the right. The first stands at 130 and the second at 95, so once the key is
  // found the coin moves from 95 to 130 and leaves no gap.
  const Row rows[] = {
      {"no record", 3, 14, [] {}, false, {}},
      {"played, nothing found", 3, 14, [] { finish(3, 14); }, false, {{K, 130}, {B, 95}}},
      {"the key found",
       3,
       14,
       [] {
         finish(3, 14);
         updateSpecialItemIngame(3, 14, keyItem());
       },
       false,
       {{B, 130}}},
      {"both found",
       3,
       14,
       [] {
         finish(3, 14);
         updateSpecialItemIngame(3, 14, keyItem());
         updateSpecialItemIngame(3, 14, bigCoin());
       },
       false,
       {}},
      {"chest unopened", 1, 24, [] { finish(1, 24); }, false, {{C, 130}}},
      {"its costume bought in the shop",
       1,
       24,
       [] {
         // level2ItemId(1, 24) is 1, so this is the costume that the chest holds. Owning it takes
         // the chest's icon away although the chest was not opened.
         finish(1, 24);
         obtainItemWithoutMoney(GenericItem::create(ITEM_SUIT, 1, TYPE_EQUIPMENT));
       },
       false,
       {}},
      {"locked, with a record", 1, 16, [] { finish(1, 16); }, true, {}},
  };
  for (const Row& r : rows) {
    freshRecord();
    r.record();
    // The specials go in whether the tile is locked or not. Level 1-16 does hold a key and has a
    // record in the last row, so only the locked flag keeps its icon away.
    auto t = std::make_shared<LevelButton>(
        r.locked ? tileDescFile(TileKind::CoinLocked) : tileDescFile(TileKind::OpenNormal),
        r.locked, levelSpecials(r.world, r.level), r.world, r.level);
    EXPECT_EQ(icons(*t), r.expected) << r.what;
    // Icons stand over the number and the stars.
    for (const auto& w : t->widgets) EXPECT_GT(w->getZ(), t->levelText->getZ()) << r.what;
    // The tile was not handed to UIManager, so the test has to clean it up itself.
    t->cleanup();
  }
}

TEST_F(SelectionTablesTest, UnlockingALevelShowsItsIconsAtOnceAndSaves) {
  // This is exactly the price of level 1-16, so the balance of 0 at the end shows that it was paid
  // once.
  updateCoinCount(100);
  auto t = std::make_shared<LevelButton>(tileDescFile(TileKind::CoinLocked), true,
                                         levelSpecials(1, 16), 1, 16);
  // Setting the icons again on a locked tile must still give none.
  t->setWidgets(levelSpecials(1, 16), 1, 16);
  EXPECT_TRUE(t->widgets.empty());
  // One call does the whole purchase: it pays, opens the tile, builds its icons and saves. A level
  // without a record shows no icons, so the one that appears here means that the unlock also left
  // a record for 1-16.
  t->unlockNormalLevel(1, 16);
  EXPECT_FALSE(t->isLocked());
  EXPECT_EQ(icons(*t).size(), 1u) << "1-16 holds a key";
  // The checks below come after the save is read back, so they cover what reached the file and not
  // just the memory.
  ASSERT_TRUE(savedRecord());
  EXPECT_FALSE(isLevelLocked(1, 16));
  EXPECT_EQ(getCoinCount(), 0);
  t->cleanup();
}

TEST_F(SelectionTablesTest, StarsAreReplacedAndAReleaseOnOneClicksTheTile) {
  auto t = std::make_shared<LevelButton>(tileDescFile(TileKind::OpenNormal), false, nullptr, 1, 1);
  t->setPos(100, 100);
  // The tile has to be registered before the events further down, as they go through the director
  // and not to the tile directly.
  UIManager::addWidget(t);
  int clicks = 0;
  t->clickHandler = [&clicks] {
    ++clicks;
    return true;
  };
  t->setCollectionCount(3);
  ASSERT_EQ(t->colletableWidgets.size(), 3u);
  EXPECT_EQ(t->colletableWidgets[0]->getPos().x, 90);
  EXPECT_EQ(t->colletableWidgets[2]->getPos().x, 130);
  // Going from three stars to one must leave one and not four, since a new count replaces the old
  // stars.
  t->setCollectionCount(1);
  EXPECT_EQ(t->colletableWidgets.size(), 1u);
  // A release on the star, the press having begun elsewhere.
  Event e;
  e.type = EventType::MouseButtonUp;
  // The event carries screen coordinates while a star's position is relative to its tile, so the
  // first star at x 90 on a tile at 100 is hit at 190.
  e.x = 100 + 90;
  e.y = 100 + 41;
  e.button = 1;
  director().dispatchEvent(e);
  EXPECT_EQ(clicks, 1);
  // A whole click on the star clicks once.
  click({100 + 90, 100 + 41});
  // The count goes from 1 to 2. If the star and the tile both answered the same release, it would
  // be 3.
  EXPECT_EQ(clicks, 2);
  t->setCollectionCount(0);
  EXPECT_TRUE(t->colletableWidgets.empty());
  // The handler refers to the local counter, so the tile must leave the manager before this
  // function returns.
  UIManager::removeWidgetPurge(*t);
}

}  // namespace
}  // namespace quop::testing
