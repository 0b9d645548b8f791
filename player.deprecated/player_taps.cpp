// The earlier hero's one button: what a press and a release do in each action state, and the
// ladder, switch, hammer, grab and throw that a press may lead to.
#include <array>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "mechanics/switch.h"
#include "player.deprecated/player_controller.h"
#include "player.deprecated/player_pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace player_fields;

namespace {

ActionState actionOf(const Table& r) { return static_cast<ActionState>(ACTION_STATE.get(r)); }

// What a press does in a state.
enum class Press {
  General,    // ladder, switch, hammer or grab, else the state's jump
  Throw,      // carrying: the throw, and nothing more
  HoldStill,  // crawling: lie still while the button is held
  Nothing,    // at the goal or dead: the pawn refuses every change, and nothing is touched
};

// One row per action state: the press, the jump a general press asks for when nothing
// blocks it (INVALID: none), and the state a release asks for (INVALID: none).
struct TapRow {
  Press press = Press::General;
  ActionState jump = JUMP;
  ActionState release = INVALID;
};

constexpr std::array<TapRow, legacy::ACTION_STATE_COUNT> kTapRules = [] {
  std::array<TapRow, legacy::ACTION_STATE_COUNT> t;
  t.fill(TapRow{});
  t[JUMP].release = JUMPFALLING;
  t[JUMPFALLING].jump = TRAMPLE;
  t[TRAMPLE].release = FALLING;
  t[REJUMP].release = FALLING;
  t[FALLING].jump = INVALID;
  t[BUMPERJUMP].jump = INVALID;
  t[STANDING].release = WALKING;
  t[CRAWL].press = Press::HoldStill;
  t[CRAWLHOLD].release = CRAWL;
  t[PICKUP].press = Press::Throw;
  t[HOLDWALKING].press = Press::Throw;
  for (ActionState s : {FINISH, SMASHDIE, SPIKEDIE, ATTACKFRONTDIE, ATTACKBACKDIE})
    t[s].press = Press::Nothing;
  return t;
}();

const TapRow& rowOf(ActionState s) {
  static const TapRow none{};
  return s >= 0 && s < legacy::ACTION_STATE_COUNT ? kTapRules[s] : none;
}

// The hero's component once his pawn has started; null otherwise.
UserComponent* startedHero(GameObject* go) {
  UserComponent* hero = go ? heroComponent(*go) : nullptr;
  return hero && STARTED.get(*hero->extraData()) && pawnOf(*hero) ? hero : nullptr;
}

double worldY(const Node* n) { return n ? n->worldPosition().y : 0; }

void processLadderTapDown(UserComponent& hero, Fixture& ladder) {
  auto pawn = pawnOf(hero);
  ActionState now = actionOf(*hero.extraData());
  if (now == CLIMBUP)
    pawn->act(CLIMBDOWN);
  else if (now == CLIMBDOWN)
    pawn->act(CLIMBUP);
  else
    pawn->act(worldY(ladder.node()) < worldY(hero.node()) ? CLIMBUP : CLIMBDOWN);
}

// A hammer above him holds him standing, and the press does not jump.
bool processHammerTapDown(UserComponent& hero, Fixture& hammer) {
  if (!(worldY(hammer.node()) - worldY(hero.node()) < 0)) return false;
  pawnOf(hero)->act(STANDING);
  return true;
}

// Steps 4 to 7 of a press: ladders and switches he touches, then what the front sensor
// holds, then the jump.
void generalPress(UserComponent& hero, GameObject& go, const TapRow& row) {
  Table& r = *hero.extraData();
  bool blocked = false;
  if (TablePtr contacts = CONTACTING_FIXTURES.get(r)) {
    for (const Value& v : contacts->listValues()) {
      auto* f = dynamic_cast<Fixture*>(v.asComponent());
      if (!f) continue;
      if (f->collisionId() == LADDER_COLLISION_TYPE) {
        processLadderTapDown(hero, *f);
      } else if (f->collisionId() == SWITCH_COLLISION_TYPE) {
        toggleSwitch(*f);
      } else {
        continue;
      }
      blocked = true;
      break;
    }
  }
  GameObject* thing = nullptr;
  if (TablePtr sensed = SENSORED_FIXTURES.get(r)) {
    for (const Value& v : sensed->listValues()) {
      auto* f = dynamic_cast<Fixture*>(v.asComponent());
      if (!f) continue;
      GameObject* object = f->gameObject();
      if (object && object->find(GAMEPLAY_HAMMER_TYPE) && processHammerTapDown(hero, *f))
        blocked = true;
      if (checkSomethingAvailable(go, *f)) {
        thing = object;
        break;
      }
    }
  }
  if (thing) {
    playerGrabSomething(*thing, hero);
    blocked = true;
  }
  if (!blocked && row.jump != INVALID) pawnOf(hero)->act(row.jump);
  BUTTON_HOLDING.set(r, true);
}

UserComponent* carriedComponent(const GameObject* go) {
  if (!go) return nullptr;
  if (auto* box = dynamic_cast<UserComponent*>(go->find(GAMEPLAY_BOX_TYPE))) return box;
  return dynamic_cast<UserComponent*>(go->find(GAMEPLAY_EXPLOSION_TYPE));
}

}  // namespace

void playerControllerTapDown(GameObject* go) {
  UserComponent* hero = startedHero(go);
  if (!hero) return;
  const TapRow& row = rowOf(actionOf(*hero->extraData()));
  switch (row.press) {
    case Press::Throw:
      playerThrowSomething(*hero);
      return;
    case Press::HoldStill:
      pawnOf(*hero)->act(CRAWLHOLD);
      return;
    case Press::Nothing:
      return;
    case Press::General:
      generalPress(*hero, *go, row);
      return;
  }
}

void playerControllerTapUp(GameObject* go) {
  UserComponent* hero = startedHero(go);
  if (!hero) return;
  Table& r = *hero->extraData();
  ActionState target = rowOf(actionOf(r)).release;
  if (target != INVALID) pawnOf(*hero)->act(target);
  BUTTON_HOLDING.set(r, false);
}

bool playerControllerIsHolding(GameObject* go) {
  UserComponent* hero = go ? heroComponent(*go) : nullptr;
  return hero && BUTTON_HOLDING.get(*hero->extraData());
}

bool checkSomethingAvailable(GameObject& hero, Fixture& fixture) {
  GameObject* go = fixture.gameObject();
  UserComponent* comp = heroComponent(hero);
  Node* thing = go ? go->node() : nullptr;
  Node* self = hero.node();
  if (!comp || !thing || !self || !carriedComponent(go)) return false;
  debugLine("Yes! Something!");
  Vec2 d = thing->worldPosition() - self->worldPosition();
  debugLine(concat("dx is ", d.x, "and dy is ", d.y));
  double ahead = d.x * pawnGetWalkingDirection(*comp);
  return 20 < ahead && ahead < 70 && 0 < d.y && d.y < 30;
}

void playerGrabSomething(GameObject& thing, UserComponent& hero) {
  auto pawn = pawnOf(hero);
  if (pawn) pawn->act(PICKUP);
  Handle<Node> thingNode(thing.node());
  Handle<Node> heroNode(hero.node());
  int d = pawnGetWalkingDirection(hero);
  whenWorldFree([thingNode, heroNode, d] {
    if (!thingNode || !heroNode) return;
    thingNode->reparent(heroNode.get());
    if (GameObject* go = thingNode->gameObject())
      if (Body* body = go->get<Body>()) body->setEnabled(false);
    thingNode->setPosition({CARRY_OFFSET_X * d, CARRY_OFFSET_Y});
  });
}

void playerThrowSomething(UserComponent& hero) {
  Node* heroNode = hero.node();
  if (!heroNode) return;
  Node* thing = nullptr;
  for (const auto& child : heroNode->children()) {
    if (carriedComponent(child->gameObject())) {
      thing = child.get();
      break;
    }
  }
  debugLine(concat("I have child node ", heroNode->childCount()));
  Node* scene = director().currentScene();
  if (!thing || !scene) return;
  debugLine("I'd like to throw something");
  int d = pawnGetWalkingDirection(hero);
  Table& r = *hero.extraData();
  Vec2 force = vec(r, THROW_FORCE);
  Vec2 world = heroNode->localToWorld(thing->position()) + Vec2{10.0 * d, 0};
  Handle<Node> thrown(thing);
  whenWorldFree([thrown, scene = Handle<Node>(scene), world, force, d] {
    if (!thrown || !scene) return;
    Body* body = thrown->gameObject() ? thrown->gameObject()->get<Body>() : nullptr;
    if (body) body->setEnabled(true);
    thrown->reparent(scene.get());
    thrown->setPosition(scene->worldToLocal(world));
    if (body) body->applyForceToCenter({force.x * d, force.y});
  });
  if (auto pawn = pawnOf(hero)) pawn->act(THROW);
}

}  // namespace quop::legacy_actor
