/*
 * Checks the inventory item on its own: what makes two items equal, what a new or cloned item
 * starts with, what using it does, and whether it survives being stored. Identity rests on
 * category and id, which is what lets the inventory stack items. Use acts by type but leaves the
 * count alone, so spending is up to the caller. The last test sends a list of items through a
 * buffer and expects real item objects back.
 */
#include "persist/generic_item.h"

#include "core/constants.h"
#include "persist/economy.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

class GenericItemTest : public PersistTest {};

TEST_F(GenericItemTest, ItemsAreEqualByCategoryAndIdAlone) {
  auto key = GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "a key", 500);
  struct Case {
    const char* name;
    GenericItemPtr other;
    bool equal;
  };
  // Shares only category and id with the first key; type, description and price differ, and its
  // count is 2.
  auto stacked = GenericItem::create(ITEM_KEY, 1, TYPE_PERMANENT);
  stacked->increaseCount();
  const Case cases[] = {
      {"other type, count, description and price", stacked, true},
      {"same id, other category", GenericItem::create(ITEM_BOMB, 1, TYPE_CONSUMABLE), false},
      {"same category, other id", GenericItem::create(ITEM_KEY, 2, TYPE_CONSUMABLE), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Equality is asked from both sides and through the lookup by category and id, since all three
    // must agree.
    EXPECT_EQ(key->equalTo(*c.other), c.equal);
    EXPECT_EQ(c.other->equalTo(*key), c.equal);
    EXPECT_EQ(key->equalToById(c.other->getCategory(), c.other->getId()), c.equal);
  }
}

TEST_F(GenericItemTest, DefaultsCountsAndNames) {
  auto suit = GenericItem::create(ITEM_SUIT, 3, TYPE_EQUIPMENT);
  EXPECT_EQ(suit->getCount(), 1);
  EXPECT_EQ(suit->getPrice(), 0);
  EXPECT_EQ(suit->getDescription(), "TODO: add description");
  // File names are built from category and id, so category 200 with id 3 gives 200-3.
  EXPECT_EQ(suit->getThumbFilename(), "200-3_thumb.yaml");
  EXPECT_EQ(suit->getCardFilename(), "200-3_preview.yaml");
  auto key = GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "", 500);
  EXPECT_EQ(key->getThumbFilename(), "400-1_thumb.yaml");
  EXPECT_EQ(key->getCardFilename(), "400-1_preview.yaml");
  EXPECT_EQ(key->getDescription(), "");
  EXPECT_EQ(key->getPrice(), 500);

  key->increaseCount();
  key->increaseCount();
  // A clone keeps category, id, type and price but starts again at a count of 1, although the
  // source holds 3.
  auto copy = key->clone();
  EXPECT_EQ(key->getCount(), 3);
  EXPECT_EQ(copy->getCount(), 1);
  EXPECT_TRUE(copy->equalTo(*key));
  EXPECT_EQ(copy->getPrice(), 500);
  EXPECT_EQ(copy->getType(), TYPE_CONSUMABLE);

  auto empty = GenericItem::create(ITEM_BIG_COIN, 0, TYPE_PERMANENT);
  // Goes from 1 to 0 to -1. The item does not stop at zero, so code that spends items has to check
  // the count itself.
  empty->decreaseCount();
  empty->decreaseCount();
  EXPECT_EQ(empty->getCount(), -1) << "no lower bound";
}

TEST_F(GenericItemTest, UseActsByTypeAndLeavesTheCount) {
  struct Case {
    int type;
    const char* line;
    int costume;  // worn afterwards
  };
  const Case cases[] = {{TYPE_EQUIPMENT, "Equip costume: 5", 5},
                        {TYPE_CONSUMABLE, "Use consumable x1!", 0},
                        {TYPE_PERMANENT, "Use permanent", 0},
                        {TYPE_OTHER, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Takes off what the equipment case put on; otherwise costume 5 would carry over into the
    // cases that expect 0.
    changeCostume(0);
    auto item = GenericItem::create(ITEM_SUIT, 5, c.type);
    // Capturing starts after the costume change and the creation, so only lines logged from here
    // on count.
    LogCapture log;
    item->use();
    EXPECT_EQ(item->getCount(), 1);
    EXPECT_EQ(getCurrentCostume(), c.costume);
    // A null line means that use must log nothing at all, as for a type it has no action for.
    if (c.line)
      EXPECT_TRUE(log.contains(c.line));
    else
      EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(GenericItemTest, AStoredItemComesBackAsAnItemOfTheRunningProgram) {
  auto record = Table::make();
  auto items = Table::make();
  auto key = GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "Opens an extra level", 500);
  key->increaseCount();
  items->push(key);
  items->push(GenericItem::create(ITEM_SUIT, 2, TYPE_EQUIPMENT));
  record->set("itemList", items);
  auto bytes = PlutoPersist::saveToBuffer({}, record);
  ASSERT_TRUE(bytes);
  LoadedImage loaded = PlutoPersist::loadRecordFromBuffer(*bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  TablePtr back = loaded.root.asTable()->getTable("itemList");
  // Stops the test here on a wrong length, because the lines below read both entries.
  ASSERT_EQ(back->length(), 2u);
  // List positions start at 1, so this is the key that was pushed first.
  auto loadedKey = back->at(1).asInstanceOf<GenericItem>();
  ASSERT_TRUE(loadedKey);
  // The loaded object must carry the running program's class, or typed access to it would fail.
  EXPECT_TRUE(loadedKey->isA(GenericItem::classInfoStatic()));
  EXPECT_TRUE(loadedKey->equalTo(*GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE)));
  // One from creation plus one increase; unlike a clone, a stored item keeps its count.
  EXPECT_EQ(loadedKey->getCount(), 2);
  EXPECT_EQ(loadedKey->getPrice(), 500);
  EXPECT_EQ(loadedKey->getDescription(), "Opens an extra level");
  auto suit = back->at(2).asInstanceOf<GenericItem>();
  EXPECT_EQ(suit->getPrice(), 0) << "an item stored without price has none";
  EXPECT_EQ(suit->getType(), TYPE_EQUIPMENT);
}

}  // namespace
}  // namespace quop
