// The red apple in a small level built by the test, with the hero of actor/player beside it
// when a test wants him: the game's in-level sound set, stand-ins for the level
// objects it uses (stars, lever and hold switches, a ghost platform), and short ways to make,
// step and read it.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor/enemy/enemy_controller.h"
#include "actor/enemy/redapple/redapple.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/enemy/redapple/redapple_controller.h"
#include "actor/enemy/redapple/redapple_knobs.h"
#include "actor/enemy/redapple/redapple_pawn.h"
#include "core/helpers.h"
#include "engine/gfx/bitmap_source.h"
#include "tests/actor/hero_world.h"

namespace quop::actor::testing {

namespace ra = enemy::redapple;

class RedAppleTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    ra::setupRedApple();
    levelCalls.record("dropStar");
  }

  // A red apple object as a level holds it: sprite (flipped to face left), bitmap source,
  // dynamic body, one fixture, and the script red apple's component, not yet started.
  Node* placeApple(Vec2 at, int direction = 1, int type = GAMEPLAY_REDAPPLE_TYPE) {
    Node* n = scene->addChild(Node::create("redApple"));
    n->setPosition(at);
    GameObject& go = *n->gameObject();
    go.add<Sprite>()->setFlipHorizontal(direction < 0);
    go.add<BitmapSource>();
    auto* body = go.add<Body>();
    body->setType(BodyType::Dynamic);
    go.add<Fixture>(body)->setBox(10, 10);
    UserComponent* c = addUserComponent(go, type);
    if (type == GAMEPLAY_REDAPPLE_TYPE) ra::initRedAppleComponent(*c);
    apple = n;
    appleComp = c;
    return n;
  }
  // The same, started: it falls.
  Node* makeApple(Vec2 at, int direction = 1, int type = GAMEPLAY_REDAPPLE_TYPE) {
    placeApple(at, direction, type);
    appleComp->call("onStart");
    return apple;
  }
  // An apple standing on ground whose top is at `top`, started and walking.
  Node* walkingApple(double x, double top, int direction = 1) {
    makeApple({x, top - (ra::REDAPPLE_HEIGHT / 2 + ra::REDAPPLE_COLLISION_OFFSET_Y) - 1},
              direction);
    EXPECT_GE(appleUntil("walk", 30), 0);
    return apple;
  }

  ra::RedApplePawn& applePawn() const { return *ra::redApplePawnOf(*apple->gameObject()); }
  ra::RedAppleController& appleController() const {
    return *ra::redAppleControllerOf(*apple->gameObject());
  }
  Table& appleRecord() const { return *appleComp->extraData(); }
  std::string appleState() const { return applePawn().getState().asText(); }
  int appleAnim() const { return applePawn().getCurrentAnimation(); }
  Vec2 applePos() const { return apple->position(); }
  int appleFacing() const { return applePawn().getWalkingDirection(); }
  void appleAnimationEnds() { apple->gameObject()->sendMessage(MSG_ANIMATION_END); }
  // Steps until the apple is in `state`, at most `limit` steps; the steps taken, -1 if never.
  int appleUntil(std::string_view state, int limit) {
    return stepsUntilState(*apple, state, limit);
  }
  // The apple's sounds played so far; the two chase sounds read as "ENEMY_RED_chase_*".
  static std::vector<std::string> appleSounds() {
    std::vector<std::string> out;
    for (std::string s : played())
      if (s.rfind("ENEMY_RED_", 0) == 0)
        out.push_back(s.rfind("ENEMY_RED_chase_", 0) == 0 ? "ENEMY_RED_chase_*" : s);
    return out;
  }
  // A hero walking on the ground whose top is at `top`, facing `direction`.
  Node* walkingHero(double x, double top, int direction = 1) {
    makeHero({x, top - PLAYER_HEIGHT / 2 - 1}, direction);
    EXPECT_GT(stepsUntil("walk", 30), -1);
    return hero;
  }

  // A star as the level's star takes itself: a sensor that an actor's body (not the hero's,
  // not a sensor) touches hands the star to that actor and marks it held.
  Node* addStar(Vec2 at) {
    Node* star = addBlock(at, 30, 30);
    fixture(star)->setSensor(true);
    UserComponent* c = addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE);
    c->extraData()->set("hold", false);
    c->extraData()->set("pop", false);
    fixture(star)->setBeginContact([c](Fixture&, Fixture& other, ContactPoints, double) {
      if (c->extraData()->getBool("hold") || isRealPlayerFixture(other) || other.isSensor() ||
          isAdditionalSensor(other.tag()))
        return;
      PawnHandle taker = get_pawn(other.gameObject());
      if (!taker) return;
      pawn_takestar(taker, c);
      c->extraData()->set("hold", true);
    });
    return star;
  }

  // A hold switch: a sensor with the hold switch's collision id and component; its
  // responder is the component in its record's `responder`.
  Node* addHoldSwitch(Vec2 at, UserComponent* responder) {
    Node* s = addBlock(at, 20, 60, BodyType::Static, HOLDSWITCH_COLLISION_TYPE);
    fixture(s)->setSensor(true);
    UserComponent* c = addUserComponent(*s->gameObject(), GAMEPLAY_HOLDSWITCH_TYPE);
    if (responder) c->extraData()->set("responder", Value(responder));
    return s;
  }
  // The hold switch's begin and end as the level object has them: its responder is told at
  // once, inside the caller's call.
  void defineHoldSwitch() {
    auto tell = [](const char* what) {
      return [what](CallArgs args) -> Value {
        GameObject* go = arg(args, 0).asGameObject();
        auto* sw = go ? static_cast<UserComponent*>(go->find(GAMEPLAY_HOLDSWITCH_TYPE)) : nullptr;
        if (!sw) return {};
        sw->extraData()->set("state", std::string(what) == "onTriggerOn");
        if (auto* r = sw->extraData()->get("responder").asComponentOf<UserComponent>())
          r->call(what);
        return {};
      };
    };
    levelCalls.define("beginHoldSwitch", tell("onTriggerOn"));
    levelCalls.define("endHoldSwitch", tell("onTriggerOff"));
  }

  // What a ghost platform's responder saw when it was told to switch its body.
  struct GhostCall {
    std::string what;
    bool worldBusy;
    bool box2dEnabledAfterCall;
  };
  // A ghost platform: a solid block whose "onTriggerOn" and "onTriggerOff" switch its body at
  // the moment they are called, as the level object does.
  UserComponent* addGhostPlatform(Vec2 at, bool solid) {
    Node* g = addBlock(at, 200, 20);
    body(g)->setEnabled(solid);
    ghost = g;
    UserComponent* c = addUserComponent(*g->gameObject(), GAMEPLAY_GHOSTPLATFORM_TYPE);
    auto define = [this](const char* what, bool on) {
      std::string name = std::string("test.ghost.") + what;
      levelCalls.define(name, [this, what, on](CallArgs) {
        Body* b = body(ghost);
        b->setEnabled(on);
        ghostCalls.push_back(
            {what, physicsWorld().busy(), b->box2d() != nullptr && b->box2d()->IsEnabled()});
        return Value();
      });
      return functions().find(name);
    };
    c->setFunction("onTriggerOn", define("onTriggerOn", true));
    c->setFunction("onTriggerOff", define("onTriggerOff", false));
    return c;
  }

  Node* apple = nullptr;
  UserComponent* appleComp = nullptr;
  Node* ghost = nullptr;
  std::vector<GhostCall> ghostCalls;
};

}  // namespace quop::actor::testing
