// The earlier hero's controller as machinery: his sensors and their lists, turning, his body's
// contacts, and the per-step ladder and crawl checks.
#include "player.deprecated/player_controller.h"

#include <array>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "player.deprecated/player.h"
#include "player.deprecated/player_pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace player_fields;

namespace {

ActionState actionOf(const Table& r) { return static_cast<ActionState>(ACTION_STATE.get(r)); }

bool isClimbing(ActionState s) { return s == CLIMBUP || s == CLIMBDOWN; }
bool isCrawling(ActionState s) { return s == CRAWL || s == CRAWLHOLD; }

// --- The sensors' contact functions: each finds the hero through its own object.
using SensorRule = void (*)(UserComponent& hero, Fixture& other, bool begins);

void frontSensor(UserComponent& hero, Fixture& other, bool begins) {
  // Skipped at the begin and at the end alike, so the list stays paired.
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  Table& r = *hero.extraData();
  if (begins)
    listAppend(r, SENSORED_FIXTURES, Value(&other));
  else
    listRemoveFirst(r, SENSORED_FIXTURES, Value(&other));
}

// The crawl and head sensors list only solid fixtures of objects that are no actors.
bool listedBySmallSensors(const Fixture& other) {
  GameObject* go = other.gameObject();
  // A fixture without an object counts as solid scenery and is listed. The answer has to be the
  // same at the begin and the end of a contact, or an entry would stay in the list and keep
  // blocking or forcing a crawl.
  return !other.isSensor() && !(go && pawnGetType(*go) != 0);
}

void crawlSensor(UserComponent& hero, Fixture& other, bool begins) {
  if (!listedBySmallSensors(other)) return;
  Table& r = *hero.extraData();
  if (begins)
    listAppend(r, CRAWL_SENSOR_FIXTURES, Value(&other));
  else
    listRemoveFirst(r, CRAWL_SENSOR_FIXTURES, Value(&other));
}

void headSensor(UserComponent& hero, Fixture& other, bool begins) {
  if (!listedBySmallSensors(other)) return;
  Table& r = *hero.extraData();
  // Ends are handled before the climbing test, so a fixture listed before the climb is still
  // removed when it ends during it.
  if (!begins) {
    listRemoveFirst(r, CRAWL_HELPER_SENSOR_FIXTURES, Value(&other));
    return;
  }
  // What the head meets while climbing is never listed, so it starts no crawl afterwards.
  if (!isClimbing(actionOf(r))) listAppend(r, CRAWL_HELPER_SENSOR_FIXTURES, Value(&other));
}

void installSensor(Fixture& sensor, SensorRule rule) {
  // One rule serves both callbacks, told apart by the flag. The hero is found through the sensor's
  // object at each call, so no component pointer is kept.
  sensor.setBeginContact([rule](Fixture& self, Fixture& other, ContactPoints, double) {
    if (GameObject* go = self.gameObject())
      if (UserComponent* hero = heroComponent(*go)) rule(*hero, other, true);
  });
  sensor.setEndContact([rule](Fixture& self, Fixture& other, ContactPoints, double) {
    if (GameObject* go = self.gameObject())
      if (UserComponent* hero = heroComponent(*go)) rule(*hero, other, false);
  });
}

// The sensors endController has to silence; a new sensor with callbacks belongs here as well.
constexpr std::array<int, 3> kSensorTags = {PLAYER_SENSOR_TYPE, PLAYER_CRAWLSENSOR_TYPE,
                                            PLAYER_CRAWLHELPERSENSOR_TYPE};

}  // namespace

const ClassInfo& PlayerController::classInfoStatic() {
  static const ClassInfo info =
      unregisteredClass("PlayerController", &Controller::classInfoStatic());
  return info;
}

PlayerController::PlayerController(UserComponent& comp) : Controller(comp) {
  Table& r = *comp.extraData();
  // The front sensor's list exists from construction on, while the two crawl lists are made only
  // in startController.
  SENSORED_FIXTURES.set(r, Table::make());
  THROW_FORCE.set(r, makeVec({THROW_FORCE_X, THROW_FORCE_Y}));
}

UserComponent* heroComponent(const GameObject& go) {
  // Null both when the object has no such component and when that component is no UserComponent.
  return dynamic_cast<UserComponent*>(go.find(GAMEPLAY_PLAYER_TYPE));
}

void PlayerController::startController(UserComponent& comp) {
  Controller::startController(comp);
  GameObject* go = comp.gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  Table& r = *comp.extraData();
  if (body) {
    // All three sensors are placed for a hero facing right; onDirectionChange mirrors them for the
    // left.
    auto* front = go->add<Fixture>(body);
    front->setCircle(SENSOR_RADIUS, {SENSOR_OFFSET_X, SENSOR_OFFSET_Y});
    front->setTag(PLAYER_SENSOR_TYPE);
    front->setCollisionId(PLAYER_SENSOR_TYPE);
    installSensor(*front, &frontSensor);
    auto* crawl = go->add<Fixture>(body);
    shapeCrawlSensorStanding(*crawl);
    crawl->setTag(PLAYER_CRAWLSENSOR_TYPE);
    crawl->setCollisionId(PLAYER_CRAWLSENSOR_TYPE);
    installSensor(*crawl, &crawlSensor);
    // The head sensor keeps the default collision id.
    auto* head = go->add<Fixture>(body);
    head->setBox(CRAWLHELPER_WIDTH, CRAWLHELPER_HEIGHT,
                 {CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y});
    head->setTag(PLAYER_CRAWLHELPERSENSOR_TYPE);
    installSensor(*head, &headSensor);
    for (Fixture* sensor : {front, crawl, head}) {
      // Sensors report touches without colliding, and density 0 keeps them from adding to the
      // body's mass.
      sensor->setSensor(true);
      sensor->setDensity(0);
    }
  }
  // Made even when there is no body, so the crawl checks find empty lists.
  CRAWL_SENSOR_FIXTURES.set(r, Table::make());
  CRAWL_HELPER_SENSOR_FIXTURES.set(r, Table::make());
  // Turning waits until the sensors are on the object, because a direction change looks them up by
  // tag.
  if (INIT_DIRECTION.get(r) < 0)
    if (auto pawn = pawnOf(comp)) pawn->flipWalkingDirection(comp);
}

void PlayerController::endController(UserComponent& comp) {
  Controller::endController(comp);
  GameObject* go = comp.gameObject();
  // Without the started mark there is nothing to silence. The sensor fixtures themselves stay on
  // the body; only their callbacks go.
  if (!go || !STARTED.get(*comp.extraData())) return;
  for (int tag : kSensorTags) {
    if (Fixture* sensor = findFixtureByTag(*go, tag)) {
      sensor->setBeginContact({});
      sensor->setEndContact({});
    }
  }
}

void PlayerController::onDirectionChange(UserComponent& comp, int direction) {
  Controller::onDirectionChange(comp, direction);
  Handle<GameObject> hero(comp.gameObject());
  // Box2D does not allow fixtures to be reshaped during a step, so the mirroring waits for its
  // end. The carried things are flipped relative to where they are: x = 20 becomes -20, and a
  // second call would bring it back to 20. So this must run once per real turn.
  whenWorldFree([hero, direction] {
    if (!hero) return;
    if (Fixture* front = findFixtureByTag(*hero, PLAYER_SENSOR_TYPE))
      front->setCircle(SENSOR_RADIUS,
                       {direction > 0 ? SENSOR_OFFSET_X : -SENSOR_OFFSET_X, SENSOR_OFFSET_Y});
    // The offset is multiplied by the direction, which therefore has to be 1 or -1. The crawl
    // sensor needs no mirroring, since its horizontal offset is 0.
    if (Fixture* head = findFixtureByTag(*hero, PLAYER_CRAWLHELPERSENSOR_TYPE))
      head->setBox(CRAWLHELPER_WIDTH, CRAWLHELPER_HEIGHT,
                   {direction * CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y});
    // What he carries moves to his new front.
    if (Node* n = hero->node())
      for (const auto& child : n->children())
        child->setPosition({-child->position().x, child->position().y});
  });
}

void PlayerController::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                                    double separation) {
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  auto controller = this->self();
  Table* r = record();
  if (!controller || !r) return;
  // While crawling, the ground rules are skipped, but the special things are still handled. Both
  // go through the record's controller, so that overrides apply.
  if (!isCrawling(actionOf(*r)))
    controller->beginContactWithGround(self, other, points, separation);
  controller->beginContactWithSpecialThings(self, other, points, separation);
}

void PlayerController::updateController(UserComponent& comp) {
  Controller::updateController(comp);
  if (!STARTED.get(*comp.extraData())) return;
  // The ladder check comes first, and updateCrawl reads the action state afresh, so it judges the
  // state the ladder check leaves.
  processLadderUpdate(comp);
  updateCrawl(comp);
}

void PlayerController::processLadderUpdate(UserComponent& comp) {
  Table& r = *comp.extraData();
  GameObject* go = comp.gameObject();
  Node* hero = go ? go->node() : nullptr;
  Fixture* bodyFixture = go ? findFixtureByTag(*go, 0) : nullptr;
  TablePtr contacts = CONTACTING_FIXTURES.get(r);
  auto pawn = pawnOf(comp);
  if (!hero || !bodyFixture || !contacts || !pawn) return;
  for (const Value& v : contacts->listValues()) {
    auto* ladder = dynamic_cast<Fixture*>(v.asComponent());
    // The contact list holds everything the body touches; only ladder fixtures that have a node
    // matter here.
    if (!ladder || ladder->collisionId() != LADDER_COLLISION_TYPE || !ladder->node()) continue;
    // The node's origin is the centre of the standing body and y grows downwards, so the feet lie
    // half a height below it.
    double feet = hero->worldPosition().y + bodyFixture->halfHeight();
    double ladderY = ladder->node()->worldPosition().y, h = ladder->halfHeight();
    // Read again for each ladder, so once the pawn is falling a second ladder does not ask for it
    // again.
    ActionState now = actionOf(r);
    // A ladder centred at y = 300 with half height 100 spans 200 to 400. Climbing up, he lets go
    // when his feet reach 199, above its top; climbing down, at 401, below its bottom. Exactly on
    // an edge he still holds on.
    if ((now == CLIMBUP && feet < ladderY - h) || (now == CLIMBDOWN && feet > ladderY + h))
      pawn->act(FALLING);
  }
}

void PlayerController::updateCrawl(UserComponent& comp) {
  Table& r = *comp.extraData();
  auto pawn = pawnOf(comp);
  if (!pawn) return;
  ActionState now = actionOf(r);
  // A crawl starts when something is at head height and the crawling box is free, as in front of a
  // low gap. It ends once the head sensor's list is empty, in the action that fits his contacts.
  // CRAWLHOLD matches neither branch, so this check leaves it alone.
  if (now == CRAWL) {
    if (ableToChangeCrawl(comp)) pawn->changeActionToFitCircumstance(comp);
  } else if (now != CRAWLHOLD && !listEmpty(r, CRAWL_HELPER_SENSOR_FIXTURES) &&
             ableToChangeCrawl(comp)) {
    debugLine("HEY! I can crawl under this!");
    pawn->act(CRAWL);
  }
}

void shapeCrawlSensorStanding(Fixture& sensor) {
  // The crawling box runs from y = 5 to 35 around the hero's centre. Less the skin and raised by
  // the lift, the sensor runs from 5 - lift to 35 - lift - skin, so its bottom stays above his
  // feet at 35 and the floor he stands on is not listed.
  sensor.setBox(PLAYER_CRAWL_WIDTH, PLAYER_CRAWL_HEIGHT - PHYSICS_SKIN,
                {CRAWL_OFFSET_X, CRAWL_OFFSET_Y - CRAWLSENSOR_LIFT - PHYSICS_SKIN / 2});
}

void shapeCrawlSensorCrawling(Fixture& sensor) {
  // The same trimming applied to the standing box, -35 to 35: the sensor runs from -35 - lift to
  // 35 - lift - skin, with its bottom edge where the other shape has it.
  sensor.setBox(PLAYER_WIDTH, PLAYER_HEIGHT - PHYSICS_SKIN,
                {0, -CRAWLSENSOR_LIFT - PHYSICS_SKIN / 2});
}

bool isRealPlayerFixture(const Fixture& fixture) {
  int tag = fixture.tag();
  // Any other fixture on the hero's object counts as his, whatever its tag.
  if (tag == PLAYER_SENSOR_TYPE || tag == PLAYER_CRAWLSENSOR_TYPE ||
      tag == PLAYER_CRAWLHELPERSENSOR_TYPE)
    return false;
  GameObject* go = fixture.gameObject();
  return go && heroComponent(*go);
}

bool ableToChangeCrawl(UserComponent& comp) {
  const Table& r = *comp.extraData();
  // The state picks the list: a crawling hero, CRAWLHOLD included, asks whether the space at his
  // head is free to rise, any other whether the space for the crawling box is free.
  return isCrawling(actionOf(r)) ? listEmpty(r, CRAWL_HELPER_SENSOR_FIXTURES)
                                 : listEmpty(r, CRAWL_SENSOR_FIXTURES);
}

}  // namespace quop::legacy_actor
