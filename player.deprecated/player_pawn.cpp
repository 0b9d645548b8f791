// The earlier hero's pawn: his rules and entry effects, his contacts and his prompt.
#include "player.deprecated/player_pawn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/constants.h"
#include "core/display.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "level/game_arbiter.h"
#include "player.deprecated/player.h"
#include "player.deprecated/player_controller.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace player_fields;

namespace {

// Row i serves tutorial index i + 1, so index 2 gives the ladder prompt. The order is part of the
// level data's meaning: a file inserted in the middle shifts each index after it. The length 12 is
// repeated in the range test of tutorialFilename, and both must change together.
constexpr std::array<const char*, 12> kTutorialFiles = {
    "Prompt/prompt_flipper.yaml",      "Prompt/prompt_ladder.yaml",
    "Prompt/prompt_fragileboard.yaml", "Prompt/prompt_bumper.yaml",
    "Prompt/prompt_flipboard.yaml",    "Prompt/prompt_spike.yaml",
    "Prompt/prompt_hammer.yaml",       "Prompt/prompt_rollingstone.yaml",
    "Prompt/prompt_portal.yaml",       "Prompt/prompt_hole.yaml",
    "Prompt/prompt_speed.yaml",        "Prompt/prompt_ghostplatform.yaml",
};

ActionState actionOf(const Table& r) { return static_cast<ActionState>(ACTION_STATE.get(r)); }

bool isDeath(ActionState s) {
  return s == SMASHDIE || s == SPIKEDIE || s == ATTACKFRONTDIE || s == ATTACKBACKDIE;
}
bool isClimbing(ActionState s) { return s == CLIMBUP || s == CLIMBDOWN; }
bool isCrawling(ActionState s) { return s == CRAWL || s == CRAWLHOLD; }

UserComponent* userComponentOf(const GameObject* go, int type) {
  return go ? dynamic_cast<UserComponent*>(go->find(type)) : nullptr;
}

// Predicate for listAny over the contact list. An entry that is no fixture simply counts as no
// bush.
bool isBush(const Value& v) {
  const auto* f = dynamic_cast<const Fixture*>(v.asComponent());
  return f && f->collisionId() == BUSH_COLLISION_TYPE;
}

void setVelocityX(Table& r, double x) { setVec(r, VELOCITY, {x, vec(r, VELOCITY).y}); }
// Gives exactly 1 or -1: a missing or zero direction counts as right, so a speed multiplied by it
// is never lost.
double facing(const Table& r) { return DIRECTION.get(r, 1) < 0 ? -1 : 1; }

Node* nodeIn(const Table& r, const Field<Value>& field) { return field.get(r).asNode(); }

// A prompt node in the current scene, at its origin.
Node* addPromptNode(Node& scene, const std::string& file) {
  // The prompt hangs under the scene and not under the hero, so it does not move with him by
  // itself; trailPrompt places it, and dismissTutorialBubble has to remove it.
  Node* n = scene.addChild(Node::create("legacy prompt"));
  n->setZOrder(PLAYER_Z_ORDER);
  GameObject& go = *n->gameObject();
  go.add<Sprite>();
  go.add<BitmapSource>()->load(displayConstants().BITMAP_FOLDER + file);
  return n;
}

void putAtWorld(Node& n, Vec2 world) {
  n.setPosition(n.parent() ? n.parent()->worldToLocal(world) : world);
}

}  // namespace

std::string_view tutorialFilename(int index) {
  return index >= 1 && index <= 12 ? kTutorialFiles[index - 1] : std::string_view();
}

const ClassInfo& PlayerPawn::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("PlayerPawn", &Pawn::classInfoStatic());
  return info;
}

// The speeds go into the record, and the entry effects below read them from there at each
// transition. TUTORIAL_NODE is emptied because isTutorialBubblePop takes any node in it as a
// prompt on show.
PlayerPawn::PlayerPawn(UserComponent& comp, const std::vector<std::string>& animationSet)
    : Pawn(comp, animationSet) {
  Table& r = *comp.extraData();
  WALK_SPEED.set(r, PLAYER_WALK_SPEED);
  RUN_SPEED.set(r, PLAYER_RUN_SPEED);
  JUMP_SPEED.set(r, PLAYER_JUMP_SPEED);
  HOLD_WALK_SPEED.set(r, PLAYER_HOLDWALK_SPEED);
  CRAWL_SPEED.set(r, PLAYER_CRAWL_SPEED);
  JUMP_HORIZONTAL_SPEED.set(r, PLAYER_JUMP_HORIZONTAL_SPEED);
  TUTORIAL_NODE.clear(r);
}

// Null when the component has no pawn or its pawn is of another class.
std::shared_ptr<PlayerPawn> playerPawnOf(const UserComponent& comp) {
  return std::dynamic_pointer_cast<PlayerPawn>(pawnOf(comp));
}

void PlayerPawn::startPawn(UserComponent& comp) {
  Pawn::startPawn(comp);
  act(FALLING);
  IN_BUSH.set(*comp.extraData(), false);
}

void PlayerPawn::endPawn(UserComponent& comp) {
  // The prompt nodes belong to the scene, so they would stay on show after he is gone if they were
  // not taken down here.
  dismissTutorialBubble();
  Pawn::endPawn(comp);
}

// --- Rules and entry effects.

bool PlayerPawn::isActionTransitionAllowed(UserComponent& comp, ActionState next) {
  const Table& r = *comp.extraData();
  ActionState now = actionOf(r);
  // FINISH is final: not even a death gets him out of it.
  if (now == FINISH) return false;
  // The base rule can veto first; the rules after it only narrow what it allows.
  if (!Pawn::isActionTransitionAllowed(comp, next)) return false;
  // HOLDWALKING is let through because animationEnd asks for it once the pick-up animation is
  // over. A throw may cut that animation short.
  if (now == PICKUP) return isDeath(next) || next == THROW || next == HOLDWALKING;
  if (now == HOLDWALKING) return isDeath(next) || next == THROW;
  if (isCrawling(now) && next == WALKING && !ableToChangeCrawl(comp)) return false;
  // In a jump or a fall he may go into a crawl only with a bush in the contact list, so brushing a
  // low obstacle in the air does not fold his body.
  if ((now == JUMP || now == FALLING) && isCrawling(next))
    return listAny(r, CONTACTING_FIXTURES, isBush);
  return true;
}

void PlayerPawn::actionTransition(UserComponent& comp, ActionState next) {
  Pawn::actionTransition(comp, next);
  // ACTION_STATE must still hold the old state here, after the base call. If it already held the
  // new one, a change from CRAWL to WALKING would read as WALKING to WALKING and the standing body
  // would not come back.
  ActionState from = actionOf(*comp.extraData());
  // CRAWL and CRAWLHOLD share the low body, so going between them leaves the fixtures alone;
  // leaving the pair for another state restores the standing shapes.
  if ((from == CRAWL && next != CRAWLHOLD) || (from == CRAWLHOLD && next != CRAWL))
    changeFromCrawlFixture();
  using Effect = void (PlayerPawn::*)(UserComponent&, ActionState);
  // Built once, on first use. A state without an entry stays null and gets no more than the base
  // transition.
  static const std::array<Effect, legacy::ACTION_STATE_COUNT> effects = [] {
    std::array<Effect, legacy::ACTION_STATE_COUNT> t{};
    t[PICKUP] = t[THROW] = t[CRAWLHOLD] = t[FINISH] = &PlayerPawn::actionTransition_still;
    t[HOLDWALKING] = &PlayerPawn::actionTransition_holdwalking;
    t[CRAWL] = &PlayerPawn::actionTransition_crawl;
    t[JUMP] = &PlayerPawn::actionTransition_jump;
    return t;
  }();
  if (next >= 0 && next < legacy::ACTION_STATE_COUNT)
    if (Effect effect = effects[next]) (this->*effect)(comp, from);
}

void PlayerPawn::actionTransition_still(UserComponent& comp, ActionState) {
  setVelocityX(*comp.extraData(), 0);
}

void PlayerPawn::actionTransition_holdwalking(UserComponent& comp, ActionState) {
  Table& r = *comp.extraData();
  setVelocityX(r, HOLD_WALK_SPEED.get(r) * facing(r));
}

void PlayerPawn::actionTransition_crawl(UserComponent& comp, ActionState from) {
  Table& r = *comp.extraData();
  setVelocityX(r, CRAWL_SPEED.get(r) * facing(r));
  // Coming from CRAWLHOLD the body is already low, so only the speed has to be set again.
  if (from != CRAWLHOLD) changeToCrawlFixture();
}

void PlayerPawn::actionTransition_jump(UserComponent& comp, ActionState) {
  Table& r = *comp.extraData();
  setVelocityX(r, JUMP_HORIZONTAL_SPEED.get(r) * facing(r));
  // Only the first stone in the list counts, higher than him or not.
  TablePtr contacts = CONTACTING_FIXTURES.get(r);
  Node* hero = node();
  // The horizontal speed is set by now, so leaving here still gives a plain jump.
  if (!contacts || !hero) return;
  for (const Value& v : contacts->listValues()) {
    const auto* f = dynamic_cast<const Fixture*>(v.asComponent());
    GameObject* go = f ? f->gameObject() : nullptr;
    if (!go || !go->find(GAMEPLAY_ROLLINGSTONE_TYPE)) continue;
    Node* stone = go->node();
    // World y grows downwards, so the larger y is the lower one. With him at 300 and the stone at
    // 250 the stone is above him and his vertical speed is multiplied; with him at 200 it is left
    // as it is.
    if (stone && hero->worldPosition().y > stone->worldPosition().y) {
      Vec2 v2 = vec(r, VELOCITY);
      setVec(r, VELOCITY, {v2.x, v2.y * ROLLING_STONE_JUMP_BOOST});
    }
    return;
  }
}

void PlayerPawn::changeToCrawlFixture() {
  // A transition can start inside a contact callback, as with a bush in beginContact, when the
  // physics world does not allow shapes to change. The work therefore waits until the world is
  // free, and the handle covers a hero who is gone by then.
  Handle<GameObject> hero(gameObject());
  whenWorldFree([hero] {
    if (!hero) return;
    // Tag 0 is the body fixture. Body and crawl sensor change in the same step because the sensor
    // has to cover the shape the body does not have.
    if (Fixture* body = findFixtureByTag(*hero, 0))
      body->setBox(PLAYER_CRAWL_WIDTH, PLAYER_CRAWL_HEIGHT, {CRAWL_OFFSET_X, CRAWL_OFFSET_Y});
    if (Fixture* sensor = findFixtureByTag(*hero, PLAYER_CRAWLSENSOR_TYPE))
      shapeCrawlSensorCrawling(*sensor);
  });
}

void PlayerPawn::changeFromCrawlFixture() {
  Handle<GameObject> hero(gameObject());
  whenWorldFree([hero] {
    if (!hero) return;
    if (Fixture* body = findFixtureByTag(*hero, 0)) body->setBox(PLAYER_WIDTH, PLAYER_HEIGHT);
    if (Fixture* sensor = findFixtureByTag(*hero, PLAYER_CRAWLSENSOR_TYPE))
      shapeCrawlSensorStanding(*sensor);
  });
}

void PlayerPawn::animationEnd(UserComponent& comp) {
  Pawn::animationEnd(comp);
  ActionState now = actionOf(*comp.extraData());
  if (now == THROW) {
    // Called through the virtual method, so a throw that ends in a bush leads to CRAWL and not to
    // the base choice.
    if (auto pawn = self()) pawn->changeActionToFitCircumstance(comp);
  } else if (now == PICKUP) {
    act(HOLDWALKING);
  } else if (isDeath(now)) {
    // The game is told of the death only when the death animation has ended, not when the death
    // state begins.
    GameArbiter::die();
  }
}

void PlayerPawn::changeActionToFitCircumstance(UserComponent& comp) {
  if (listAny(*comp.extraData(), CONTACTING_FIXTURES, isBush))
    act(CRAWL);
  else
    Pawn::changeActionToFitCircumstance(comp);
}

void PlayerPawn::updateVelocity(UserComponent& comp) {
  if (!isClimbing(actionOf(*comp.extraData()))) Pawn::updateVelocity(comp);
}

void PlayerPawn::updatePawn(UserComponent& comp) {
  Pawn::updatePawn(comp);
  trailPrompt();
}

// --- Contacts.

bool PlayerPawn::filterContactObject(Fixture& self, Fixture& other, ContactPoints points,
                                     double separation) {
  Table* r = record();
  if (r && isClimbing(actionOf(*r))) return true;
  return Pawn::filterContactObject(self, other, points, separation);
}

void PlayerPawn::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                              double separation) {
  Table* r = record();
  GameObject* go = other.gameObject();
  if (!r) return;
  // The goal comes first: once he is in FINISH, the CRAWL that a bush asks for further down is
  // refused.
  if (go && go->find(GAMEPLAY_GOAL_TYPE)) reachGoal(*go);
  // One prompt at a time: while one is up, a new area is passed over here, and presolve tries
  // again as long as he touches it.
  if (UserComponent* area = userComponentOf(go, GAMEPLAY_TUTORIAL_AREA_TYPE))
    if (!isTutorialBubblePop())
      popTutorialBubble(static_cast<int>(paramNumber(*area->extraData(), TUTORIAL_INDEX.name)));
  if (other.collisionId() == BUSH_COLLISION_TYPE) {
    act(CRAWL);
    IN_BUSH.set(*r, true);  // whether or not he could crawl
  }
  Pawn::beginContact(self, other, points, separation);
}

void PlayerPawn::reachGoal(GameObject& goal) {
  act(FINISH);
  Node* goalNode = goal.node();
  auto* goalComp = userComponentOf(&goal, GAMEPLAY_GOAL_TYPE);
  if (goalNode && goalComp) {
    // A missing direction counts as 1. For a goal at x 400, direction 1 puts him at 450, while -1
    // or 0 puts him at 350.
    double side = paramNumber(*goalComp->extraData(), GOAL_DIRECTION.name, 1) > 0 ? 50 : -50;
    placeAtWorld(goalNode->worldPosition() + Vec2{side, 0});
  }
  pause(true);
}

void PlayerPawn::endContact(Fixture& self, Fixture& other, ContactPoints points,
                            double separation) {
  // The base call goes first, so the choice of state below reads the contact list as the base
  // leaves it.
  Pawn::endContact(self, other, points, separation);
  UserComponent* comp = component();
  auto pawn = this->self();
  if (!comp || !pawn) return;
  if (other.collisionId() == BUSH_COLLISION_TYPE) {
    pawn->changeActionToFitCircumstance(*comp);
    IN_BUSH.set(*comp->extraData(), false);
  } else if (other.collisionId() == LADDER_COLLISION_TYPE) {
    pawn->changeActionToFitCircumstance(*comp);
  }
  // Leaving a tutorial area takes the prompt down whichever area raised it. If he still touches
  // another one, its next presolve brings up that area's own prompt.
  if (userComponentOf(other.gameObject(), GAMEPLAY_TUTORIAL_AREA_TYPE)) dismissTutorialBubble();
}

bool PlayerPawn::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (UserComponent* area = userComponentOf(other.gameObject(), GAMEPLAY_TUTORIAL_AREA_TYPE))
    if (!isTutorialBubblePop())
      popTutorialBubble(static_cast<int>(paramNumber(*area->extraData(), TUTORIAL_INDEX.name)));
  return Pawn::presolve(self, other, points, separation);
}

// --- The tutorial prompt.

bool PlayerPawn::isTutorialBubblePop() const {
  // TUTORIAL_NODE alone says whether a prompt is up, so it has to be set and cleared together with
  // the two bubbles.
  Table* r = record();
  return r && nodeIn(*r, TUTORIAL_NODE);
}

// Callers check isTutorialBubblePop first. A second call while a prompt is up would overwrite the
// three fields, and the earlier nodes would stay in the scene with nothing left to remove them by.
void PlayerPawn::popTutorialBubble(int index) {
  Table* r = record();
  Node* scene = director().currentScene();
  std::string_view file = tutorialFilename(index);
  if (!r || !scene) return;
  if (file.empty()) {
    // A tutorial area left at its default index 0 is common; it shows nothing.
    logDebug("Legacy hero: tutorial area index ", index, " names no prompt");
    return;
  }
  TUTORIAL_NODE.set(*r, Value(addPromptNode(*scene, std::string(file))));
  BUBBLE1.set(*r, Value(addPromptNode(*scene, PROMPT_BUBBLE_1)));
  BUBBLE2.set(*r, Value(addPromptNode(*scene, PROMPT_BUBBLE_2)));
}

void PlayerPawn::dismissTutorialBubble() {
  Table* r = record();
  if (!r || !isTutorialBubblePop()) return;
  for (const Field<Value>* field : {&TUTORIAL_NODE, &BUBBLE1, &BUBBLE2}) {
    if (Node* n = nodeIn(*r, *field))
      if (Node* parent = n->parent()) parent->removeChild(n);
    // Cleared even when the node had no parent, so that trailPrompt stops and the next area can
    // show its prompt.
    field->clear(*r);
  }
}

void PlayerPawn::trailPrompt() {
  Table* r = record();
  Node* hero = node();
  Node* prompt = r ? nodeIn(*r, TUTORIAL_NODE) : nullptr;
  if (!hero || !prompt) return;
  Vec2 at = hero->worldPosition();
  double dx = prompt->worldPosition().x - at.x;
  // The prompt keeps its x until he is more than 150 away, then gets dragged along. With the
  // prompt at 500 and him at 400, dx is 100 and it stays; with him at 300, dx is cut from 200 to
  // 150 and it moves to 450.
  if (std::abs(dx) > TAILING_DISTANCE) dx = std::copysign(TAILING_DISTANCE, dx);
  Vec2 promptAt{at.x + dx, at.y - PROMPT_HEIGHT};
  putAtWorld(*prompt, promptAt);
  // The bubbles lie on the line from him to the prompt, a quarter and two fifths of the way. With
  // him at y 600 the prompt is at 440 and the bubbles at 560 and 536.
  if (Node* b = nodeIn(*r, BUBBLE1)) putAtWorld(*b, interpolateVec2(at, promptAt, 0.25));
  if (Node* b = nodeIn(*r, BUBBLE2)) putAtWorld(*b, interpolateVec2(at, promptAt, 0.4));
}

}  // namespace quop::legacy_actor
