// The hero in a small level built by the test: the game's in-level sound set, the
// level objects' functions he calls recorded, and short ways to tap, step and read him.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "actor/player/player.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_controller.h"
#include "actor/player/player_pawn.h"
#include "core/constants.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "tests/actor/actor_world.h"

namespace quop::actor::testing {

using namespace player;

class HeroTest : public ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
    setupPlayer();
    loadLevelSounds();
    for (const char* name :
         {"toggleSwitch", "beginHoldSwitch", "endHoldSwitch", "beginKickAss", "endKickAss",
          "GameArbiter.die", "initThrowStarComponent", "throwStar", "playFlipMarkerAnimation"})
      levelCalls.record(name);
  }

  // Makes the hero under the scene and starts him (AIR, falling picture, no speed).
  Node* makeHero(Vec2 at, int direction = 1) {
    hero = create_player(scene, at.x, at.y, direction, false);
    comp = heroComponent(*hero->gameObject());
    comp->call("onStart");
    return hero;
  }

  PlayerPawn& pawn() const { return *playerPawnOf(*hero->gameObject()); }
  PlayerController& controller() const { return *playerControllerOf(*hero->gameObject()); }
  Table& record() const { return *comp->extraData(); }
  std::string heroState() const { return pawn().getState().asText(); }
  int anim() const { return pawn().getCurrentAnimation(); }
  Vec2 at() const { return hero->position(); }
  void tap() { playerControllerTapDown(hero->gameObject()); }
  void release() { playerControllerTapUp(hero->gameObject()); }
  void tapAndRelease() {
    tap();
    release();
  }
  // What the bitmap source would say when the current animation ends (no art in tests).
  void animationEnds() { hero->gameObject()->sendMessage(MSG_ANIMATION_END); }
  // Steps until the hero is in `state`, at most `limit` steps; the steps taken.
  int stepsUntil(std::string_view state, int limit) { return stepsUntilState(*hero, state, limit); }
  // The hero's sounds played so far, jump and hang variants read as "HERO_jump_*" ...
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (std::string s : played()) {
      for (const char* family : {"HERO_jump_", "HERO_hang_", "HERO_special_item_"})
        if (s.rfind(family, 0) == 0) s = std::string(family) + "*";
      out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> callNames() const {
    std::vector<std::string> out;
    for (const auto& c : levelCalls.calls()) out.push_back(c.name);
    return out;
  }
  void clearRecords() {
    levelCalls.clear();
    audio().clearRecords();
  }
  // Hangs the started hero from the ledge object, by the corner and far end given in its
  // local space.
  void hangFrom(Node* ledge, Vec2 pin = {}, Vec2 ref = {10, 0}) {
    auto info = Table::make();
    info->set("game_object", Value(ledge->gameObject()));
    info->set("pinPoint", makeVec(pin));
    info->set("refPoint", makeVec(ref));
    pawn().gotoState(state(HANG), Value(info));
  }
  // A ground box whose top is at `top`, from x0 to x1.
  Node* addGround(double x0, double x1, double top, int collisionId = 0) {
    return addBlock({(x0 + x1) / 2, top + 50}, x1 - x0, 100, BodyType::Static, collisionId);
  }

  CallRecorder levelCalls;
  Node* hero = nullptr;
  UserComponent* comp = nullptr;
};

}  // namespace quop::actor::testing
