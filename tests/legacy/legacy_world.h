// Small physics levels for the earlier actors' tests: the built data tree mounted (their
// animation sets and prompts name its art), ground and walls, the earlier hero and red apple,
// boxes and explosives to carry, and short ways to tap, step and read the actors.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "player.deprecated/enemy.h"
#include "player.deprecated/player.h"
#include "player.deprecated/player_controller.h"
#include "player.deprecated/player_pawn.h"
#include "player.deprecated/redapple.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;

inline std::filesystem::path builtDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

// An actor type of the tests' own for an actor that no component kind owns (the pineapple).
inline constexpr int TEST_ACTOR_TYPE = AI_TYPE_START + 60;

class LegacyWorldTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ASSERT_TRUE(mountDataFolder(builtDataTree())) << "no data tree at " << builtDataTree();
  }

  // --- The level.
  // A static box centred at `centre`, with a collision id.
  Node* addBlock(Vec2 centre, double w, double h, int collisionId = 0) {
    Node* n = addBox(centre, w, h, BodyType::Static);
    fixture(n)->setCollisionId(collisionId);
    return n;
  }
  // Ground from x0 to x1 whose top is at `top`.
  Node* addGround(double x0, double x1, double top, int collisionId = 0) {
    return addBlock({(x0 + x1) / 2, top + 50}, x1 - x0, 100, collisionId);
  }
  // A level object: a static box with a user component of `type` and that record.
  Node* addObject(Vec2 centre, double w, double h, int type, TablePtr record = Table::make()) {
    Node* n = addBlock(centre, w, h);
    addUserComponent(*n->gameObject(), type)->setExtraData(std::move(record));
    return n;
  }
  // A box (or an explosive) to carry: a dynamic body of 30 x 30.
  Node* addCarryable(Vec2 centre, int type = GAMEPLAY_BOX_TYPE) {
    Node* n = addBox(centre, 30, 30, BodyType::Dynamic);
    addUserComponent(*n->gameObject(), type);
    return n;
  }

  // --- The hero.
  // Made under the scene with createPlayer and started (FALLING).
  Node* makeHero(Vec2 at, int direction = 1) {
    hero = createPlayer(*scene, at.x, at.y, direction);
    heroComp = heroComponent(*hero->gameObject());
    heroComp->call("onStart");
    return hero;
  }
  // Standing on ground whose top is at `top`, walking (one step lands him).
  Node* makeWalkingHero(double x, double top, int direction = 1) {
    makeHero({x, top - PLAYER_HEIGHT / 2 - 0.5}, direction);
    steps(2);
    EXPECT_EQ(heroState(), WALKING);
    return hero;
  }
  Table& heroRecord() const { return *heroComp->extraData(); }
  PlayerPawn& heroPawn() const { return *playerPawnOf(*heroComp); }
  ActionState heroState() const { return pawnGetCurrentAction(*hero->gameObject()); }
  void setHeroState(ActionState s) { ACTION_STATE.set(heroRecord(), s); }
  Vec2 heroVelocity() const { return vec(heroRecord(), VELOCITY); }
  void tap() { playerControllerTapDown(hero->gameObject()); }
  void release() { playerControllerTapUp(hero->gameObject()); }
  // What the bitmap source says when a once-animation ends.
  static void animationEnds(Node* actor) { actor->gameObject()->sendMessage(MSG_ANIMATION_END); }

  // --- The red apple: a 40 x 60 box, mirrored (facing left) when asked.
  Node* makeRedApple(Vec2 at, bool facingLeft = false, bool start = true) {
    Node* n = scene->addChild(Node::create("legacy red apple"));
    n->setPosition(at);
    GameObject& go = *n->gameObject();
    go.add<Sprite>()->setFlipHorizontal(facingLeft);
    go.add<BitmapSource>();
    auto* b = go.add<Body>();
    b->setType(BodyType::Dynamic);
    go.add<Fixture>(b)->setBox(40, 60);
    initRedAppleComponent(*addUserComponent(go, GAMEPLAY_REDAPPLE_TYPE));
    if (start) appleOf(n)->call("onStart");
    return n;
  }
  static UserComponent* appleOf(Node* n) {
    return dynamic_cast<UserComponent*>(n->gameObject()->find(GAMEPLAY_REDAPPLE_TYPE));
  }
  static Table& recordOf(Node* actor) { return *actorComponent(*actor->gameObject())->extraData(); }
  static ActionState stateOf(Node* actor) { return pawnGetCurrentAction(*actor->gameObject()); }

  // Steps until the actor is in `state`, at most `limit` steps; the steps taken, -1 if never.
  int stepsUntil(Node* actor, ActionState state, int limit) {
    for (int i = 0; i <= limit; ++i) {
      if (stateOf(actor) == state) return i;
      if (i < limit) steps(1);
    }
    return -1;
  }

  Node* hero = nullptr;
  UserComponent* heroComp = nullptr;
};

}  // namespace quop::legacy_actor::testing
