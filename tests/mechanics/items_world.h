// Builders of the collectables, the star timer, the goal and the spawn point, each placed as
// a designer places it: a sensor box with its art and, for the kinds that pop, the keyframe
// animation that plays the pop.
#pragma once

#include "core/user_data_desc.h"
#include "mechanics/big_coin.h"
#include "mechanics/coin.h"
#include "mechanics/goal.h"
#include "mechanics/key.h"
#include "mechanics/spawn_point.h"
#include "mechanics/star.h"
#include "mechanics/star_timer.h"
#include "mechanics/treasure_chest.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {

class ItemsTest : public MechanicsTest {
 protected:
  Node* addStar(Vec2 at, Node* parent = nullptr) {
    return addPopping(at, "data/gfx/Item/star.yaml", 30, GAMEPLAY_STAR_TYPE, initStarComponent,
                      parent);
  }
  Node* addCoin(Vec2 at, Node* parent = nullptr) {
    return addPopping(at, "data/gfx/Item/coin.yaml", 30, GAMEPLAY_COIN_TYPE, initCoinComponent,
                      parent);
  }
  Node* addBigCoin(Vec2 at) {
    return addPopping(at, "data/gfx/Item/big_coin.yaml", 60, GAMEPLAY_BIG_COIN_TYPE,
                      initBigCoinComponent);
  }
  // The key and the chest carry the collision ids by which the hero knows what he got.
  Node* addKey(Vec2 at) {
    Node* n = addObject(at, "data/gfx/Item/key.yaml", 40);
    fixture(n)->setCollisionId(ITEM_COLLISION_KEY);
    add(n, GAMEPLAY_KEY_TYPE, initKeyComponent);
    return n;
  }
  Node* addChest(Vec2 at, Value suit) {
    Node* n = addObject(at, "data/gfx/Item/treasurechest.yaml", 50);
    fixture(n)->setCollisionId(ITEM_COLLISION_TRCHEST);
    add(n, GAMEPLAY_TREASURE_CHEST_TYPE, initChestComponent)->extraData()->set("suitIndex", suit);
    return n;
  }
  // A clock guarding `star` (none when null) for `dismissTime` seconds.
  Node* addStarTimer(Vec2 at, Node* star, double dismissTime = 8.0) {
    Node* n = scene->addChild(Node::create("timer"));
    n->setPosition(at);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/Item/bone_timer_thumb.yaml");
    Table& r = *add(n, GAMEPLAY_STAR_TIMER_TYPE, initStarTimerComponent)->extraData();
    r.get("dismissTime").asInstanceOf<UserDataDesc>()->set(dismissTime);
    if (star) r.get("linkedStar").asInstanceOf<UserDataDesc>()->set(comp(star, GAMEPLAY_STAR_TYPE));
    return n;
  }
  // The girl: a sensor as tall as the hero, mirrored to face left when `flipped`.
  Node* addGoal(Vec2 at, bool flipped = false) {
    Node* n = addBox(at, 40, 100, BodyType::Static);
    fixture(n)->setSensor(true);
    GameObject& go = *n->gameObject();
    go.add<Sprite>()->setFlipHorizontal(flipped);
    go.add<BitmapSource>()->load("data/gfx/girl/bear_waiting_0.yaml");
    add(n, GAMEPLAY_GOAL_TYPE, initGoalComponent);
    return n;
  }
  Node* addSpawnPoint(Vec2 at, double direction) {
    Node* n = scene->addChild(Node::create("spawn"));
    n->setPosition(at);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/hero_0/walking2.yaml");
    add(n, GAMEPLAY_SPAWNPOINT_TYPE, initSpawnPointComponent)
        ->extraData()
        ->set("direction", direction);
    return n;
  }

 private:
  Node* addPopping(Vec2 at, const char* art, double size, int type, void (*init)(UserComponent&),
                   Node* parent = nullptr) {
    Node* n = addObject(at, art, size, parent);
    addPopAnimation(n);
    add(n, type, init);
    return n;
  }
};

}  // namespace quop::testing
