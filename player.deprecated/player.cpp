// The earlier hero's component: its record, its wiring, and his creation and removal.
#include "player.deprecated/player.h"

#include <memory>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "player.deprecated/player_controller.h"
#include "player.deprecated/player_pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace player_fields;

namespace {

// The body fixture: the first one of tag 0 (the sensors carry their own tags).
Fixture& requireBodyFixture(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  // Tag 0 is set by createPlayer; a hero built another way needs such a fixture too.
  Fixture* fixture = go ? findFixtureByTag(*go, 0) : nullptr;
  if (!fixture) throw ProgrammingError("No fixture found, Pawn failed");
  return *fixture;
}

// The hero component on the object of the fixture whose callback runs.
UserComponent* heroOf(Fixture& self) {
  // The contact callbacks are plain functions without a bound component, so the hero is looked up
  // at each call.
  GameObject* go = self.gameObject();
  return go ? heroComponent(*go) : nullptr;
}

}  // namespace

const std::vector<std::string>& playerAnimationSet() {
  // The order is the contract: loadAnimation picks by state number, so state 1 uses the first name
  // and state 10 the tenth, "climb2.yaml". Inserting a name in the middle would shift every later
  // state.
  static const std::vector<std::string> set = {
      "data/gfx/walking.yaml",       "data/gfx/jump2.yaml",
      "data/gfx/jump3.yaml",         "data/gfx/death-by-pursh.yaml",
      "data/gfx/death-by-stab.yaml", "data/gfx/running2.yaml",
      "data/gfx/end.yaml",           "data/gfx/death-by-hit1.yaml",
      "data/gfx/death-by-hit2.yaml", "data/gfx/climb2.yaml",
      "data/gfx/climb2.yaml",        "",
      "data/gfx/pick-up.yaml",       "data/gfx/holding-walking.yaml",
      "data/gfx/throw.yaml",         "data/gfx/jump3.yaml",
      "data/gfx/crawl2.yaml",        "data/gfx/crawl_hold.yaml",
      "data/gfx/hang.yaml",          "data/gfx/end.yaml",
      "data/gfx/relax-1.yaml",       "data/gfx/relax-2.yaml",
      "data/gfx/jump3.yaml",         "data/gfx/jump2.yaml",
      "data/gfx/jump_twice.yaml",    "data/gfx/jump2.yaml",
  };
  return set;
}

void initPlayerComponent(UserComponent& comp) {
  // The record must exist first, since the constructors of the pawn and the controller write their
  // fields into it. Calling this again replaces the whole record, pawn and controller included.
  comp.setExtraData(Table::make());
  Table& r = *comp.extraData();
  PAWN.set(r, Value(std::make_shared<PlayerPawn>(comp, playerAnimationSet())));
  CONTROLLER.set(r, Value(std::make_shared<PlayerController>(comp)));
  comp.setFunction("onStart", boundFunction("startPlayer", &startPlayer));
  comp.setFunction("onEnd", boundFunction("endPlayer", &endPlayer));
  comp.setFunction("onUpdate", boundFunction("updatePlayer", &updatePlayer));
  comp.setRenderFunction(&renderPlayer);
}

Node* createPlayer(Node& parent, double x, double y, int direction) {
  // The position given is in the parent's space, not the world's.
  Node* hero = parent.addChild(Node::create("legacy hero"));
  hero->setZOrder(PLAYER_Z_ORDER);
  GameObject& go = *hero->gameObject();
  go.add<Sprite>();
  go.add<BitmapSource>();
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  auto* fixture = go.add<Fixture>(body);
  fixture->setBox(PLAYER_WIDTH, PLAYER_HEIGHT);
  fixture->setCollisionId(PLAYER_COLLISION_TYPE);
  // requireBodyFixture and the ladder check find the body box by this tag, and the sensors added
  // later carry tags of their own.
  fixture->setTag(0);
  initPlayerComponent(*addUserComponent(go, GAMEPLAY_PLAYER_TYPE));
  hero->setPosition({x, y});
  // Only noted here. The controller turns him at its start, and only for a negative value; he
  // faces right otherwise.
  INIT_DIRECTION.set(*heroComponent(go)->extraData(), direction);
  return hero;
}

void destroyPlayer(Node& parent, Node* node) {
  if (!node) return;
  if (node->parent() != &parent)
    logWarning("Legacy hero: ", node->describe(), " is not under ", parent.describe(),
               "; freed all the same");
  // The node is taken from the parent it really has, which may differ from the one passed in. A
  // node without any parent gets only the warning.
  if (Node* owner = node->parent()) owner->removeChild(node);
}

void startPlayer(UserComponent& comp) {
  // The pawn starts before the controller, whose start may already ask the pawn to turn around.
  if (auto pawn = pawnOf(comp)) pawn->startPawn(comp);
  if (auto controller = controllerOf(comp)) controller->startController(comp);
  // The contact functions are set last, so body contacts reach the pawn and the controller only
  // after both have started.
  Fixture& fixture = requireBodyFixture(comp);
  fixture.setBeginContact(&playerBeginContact);
  fixture.setEndContact(&playerEndContact);
  fixture.setPreSolve(&playerPresolve);
}

void endPlayer(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->endPawn(comp);
  if (auto controller = controllerOf(comp)) controller->endController(comp);
  // Clearing the functions stops body contacts from reaching parts that have ended; the sensors'
  // functions are cleared by endController.
  Fixture& fixture = requireBodyFixture(comp);
  fixture.setBeginContact({});
  fixture.setEndContact({});
  fixture.setPreSolve({});
}

void updatePlayer(UserComponent& comp) {
  // Both are fetched before either runs, so replacing one in the record during the update takes
  // effect at the next step, and neither is destroyed while its update runs.
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  // The pawn goes first, so the controller's ladder and crawl checks see the position and state
  // this step has produced.
  if (pawn) pawn->updatePawn(comp);
  if (controller) controller->updateController(comp);
}

void renderPlayer(UserComponent& comp, RenderContext& ctx) {
  if (auto pawn = pawnOf(comp)) pawn->renderPawn(comp, ctx);
}

void playerBeginContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* hero = heroOf(self);
  if (!hero) return;
  auto pawn = pawnOf(*hero);
  auto controller = controllerOf(*hero);
  // The pawn goes first here too: it has listed the fixture as touching and slowed the fall before
  // the controller's rules look at the contact.
  if (pawn) pawn->beginContact(self, other, points, separation);
  if (controller) controller->beginContact(self, other, points, separation);
}

void playerEndContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* hero = heroOf(self);
  if (!hero) return;
  // Only the pawn keeps a list of the body's contacts, so the controller is not told of their end.
  if (auto pawn = pawnOf(*hero)) pawn->endContact(self, other, points, separation);
}

bool playerPresolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* hero = heroOf(self);
  // Without a hero component the contact stays enabled, as it does for a hero without a pawn.
  if (!hero) return false;
  auto pawn = pawnOf(*hero);
  auto controller = controllerOf(*hero);
  bool disable = pawn && pawn->presolve(self, other, points, separation);
  // The controller's landing and wall rules run too; only the pawn's answer counts.
  if (controller) controller->presolve(self, other, points, separation);
  return disable;
}

}  // namespace quop::legacy_actor
