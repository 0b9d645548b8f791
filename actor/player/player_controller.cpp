// The hero's controller as machinery: construction, the four sensors and their lists, turning,
// the body's contacts, the ledge test, and the tests level objects use to know the hero.
#include "actor/player/player_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "actor/player/player.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor::player {
namespace {

// Appends to the list in the record, or takes its first equal entry out.
void listAdd(Table& r, const Field<TablePtr>& list, const Fixture& f) {
  list.ensure(r)->push(Value(const_cast<Fixture*>(&f)));
}

// The return value tells whether the fixture was listed at all. A fixture listed twice loses one
// entry per call: [A, B, A] without A becomes [B, A], so the other entry and the order of the rest
// stay.
bool listRemoveFirst(Table& r, const Field<TablePtr>& list, const Fixture& f) {
  TablePtr t = list.ensure(r);
  std::vector<Value> items = t->listValues();
  auto it = std::find(items.begin(), items.end(), Value(const_cast<Fixture*>(&f)));
  if (it == items.end()) return false;
  items.erase(it);
  // The same table is emptied and refilled rather than replaced, so whoever holds a pointer to it
  // sees the shortened list.
  t->clear();
  for (Value& v : items) t->push(std::move(v));
  return true;
}

bool hasHammer(const Fixture& f) {
  GameObject* go = f.gameObject();
  return go && go->find(GAMEPLAY_HAMMER_TYPE);
}

// The crawl, crawl-helper and jump-bottom sensors list only solid fixtures of non-actors.
bool listedBySmallSensors(const Fixture& other) {
  // A fixture without a game object cannot belong to an actor, so it is listed as long as it is
  // solid.
  GameObject* go = other.gameObject();
  return !other.isSensor() && !(go && pawnGetType(*go) != 0);
}

using SensorFn = void (*)(UserComponent& hero, Fixture& other, bool begins);

// Keeps the front list and the hammer count in step. The walk turns sneaky when the count goes
// from 0 to 1 and back to normal when it goes from 1 to 0; a second hammer in between changes the
// count alone.
void frontSensor(UserComponent& hero, Fixture& other, bool begins) {
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  Table& r = *hero.extraData();
  auto pawn = std::dynamic_pointer_cast<PlayerPawn>(pawnOf(hero));
  // Walking decides just the animation. The count is kept in every state, so it is right when he
  // walks again.
  bool walking = pawn && isState(pawn->getState(), WALK);
  int hammers = static_cast<int>(HAMMER_SENSORED.get(r, 0));
  if (begins) {
    listAdd(r, SENSORED_FIXTURES, other);
    if (!hasHammer(other)) return;
    if (walking && hammers == 0) pawn->showAnimation(ANIM_WALK_SNEAKY);
    HAMMER_SENSORED.set(r, hammers + 1);
  } else {
    // An end for a fixture that is not listed stops here. After resumeController has emptied the
    // lists, a late end of an earlier contact therefore cannot push the count below zero.
    if (!listRemoveFirst(r, SENSORED_FIXTURES, other) || !hasHammer(other)) return;
    HAMMER_SENSORED.set(r, hammers - 1);
    if (walking && hammers - 1 == 0) pawn->showAnimation(ANIM_WALK);
  }
}

// The list is a template argument, so each instance is a plain function that fits SensorFn and
// needs no captured state.
template <const Field<TablePtr>& List>
void smallSensor(UserComponent& hero, Fixture& other, bool begins) {
  if (!listedBySmallSensors(other)) return;
  if (begins)
    listAdd(*hero.extraData(), List, other);
  else
    listRemoveFirst(*hero.extraData(), List, other);
}

// One row ties a sensor's tag to the list it keeps and the function that keeps it. Starting,
// ending and resuming all walk these rows, so a new sensor needs a row here and a shape in
// startController.
struct SensorKind {
  int tag;
  const Field<TablePtr>& list;
  SensorFn fn;
};
constexpr std::array<SensorKind, 4> kSensors = {{
    {PLAYER_SENSOR_TYPE, SENSORED_FIXTURES, &frontSensor},
    {PLAYER_CRAWLSENSOR_TYPE, CRAWL_SENSOR_FIXTURES, &smallSensor<CRAWL_SENSOR_FIXTURES>},
    {PLAYER_CRAWLHELPERSENSOR_TYPE, CRAWL_HELPER_SENSOR_FIXTURES,
     &smallSensor<CRAWL_HELPER_SENSOR_FIXTURES>},
    {PLAYER_JUMPBOTTOMSENSOR_TYPE, JUMP_BOTTOM_SENSOR_FIXTURES,
     &smallSensor<JUMP_BOTTOM_SENSOR_FIXTURES>},
}};

// A sensor's contact functions find the hero through the sensor's own game object.
void installSensor(Fixture& sensor, SensorFn fn) {
  // The function pointer is all that is captured. The hero is looked up at each contact, so no
  // pointer to him can go stale inside the sensor.
  sensor.setBeginContact([fn](Fixture& self, Fixture& other, ContactPoints, double) {
    if (GameObject* go = self.gameObject())
      if (UserComponent* hero = heroComponent(*go)) fn(*hero, other, true);
  });
  sensor.setEndContact([fn](Fixture& self, Fixture& other, ContactPoints, double) {
    if (GameObject* go = self.gameObject())
      if (UserComponent* hero = heroComponent(*go)) fn(*hero, other, false);
  });
}

}  // namespace

const ClassInfo& PlayerController::classInfoStatic() {
  static const ClassInfo& info = registeredClass<PlayerController>(CLASS_ID, "PlayerController",
                                                                   &Controller::classInfoStatic());
  return info;
}

// What others read goes into the hero's record, and the controller's own bookkeeping into own_.
// The front list is made here already; the other three sensors get theirs in startController.
PlayerController::PlayerController(UserComponent& comp) : Controller(comp) {
  Table& r = *comp.extraData();
  SENSORED_FIXTURES.set(r, Table::make());
  // With y growing downwards this is 40 sideways and 90 upwards.
  THROW_FORCE.set(r, makeVec({40, -90}));
  DOUBLE_JUMP_ENABLED.set(r, false);
  HAMMER_SENSORED.set(r, 0);
  TODO_TASK_STACK.set(*own_, Table::make());
  STOP_TIMER.set(*own_, 0);
  FIXTURES.set(*own_, Table::make());
}

// Null when the object has no controller or one of another class.
std::shared_ptr<PlayerController> playerControllerOf(const GameObject& go) {
  return std::dynamic_pointer_cast<PlayerController>(getController(go));
}

void PlayerController::saveFields(Table& out) const { OWN_RECORD.set(out, own_); }

// own_ is dereferenced without a test elsewhere, so a record that holds no table still yields an
// empty one instead of null.
void PlayerController::loadFields(const Table& in) {
  TablePtr stored = OWN_RECORD.get(in);
  own_ = stored ? stored : Table::make();
}

void PlayerController::clearFields() {
  // A new table takes the old one's place, so a holder of the old pointer keeps its contents.
  own_ = Table::make();
  Controller::clearFields();
}

// Without a body the base's start is all that happens: no sensors, no lists and no turn to the
// initial facing.
void PlayerController::startController(UserComponent& comp) {
  Controller::startController(comp);
  GameObject* go = comp.gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  if (!body) return;
  Table& r = *comp.extraData();
  double offsetX = BASE_COLL_OFFSET_X.get(r, PLAYER_COLLISION_OFFSET_X);
  for (const SensorKind& kind : kSensors) {
    auto* sensor = go->add<Fixture>(body);
    sensor->setTag(kind.tag);
    switch (kind.tag) {
      case PLAYER_SENSOR_TYPE:
        sensor->setCircle(SENSOR_RADIUS, {SENSOR_OFFSET_X, SENSOR_OFFSET_Y});
        sensor->setCollisionId(PLAYER_SENSOR_TYPE);
        break;
      case PLAYER_CRAWLSENSOR_TYPE:
        sensor->setBox(PLAYER_CRAWL_WIDTH, PLAYER_CRAWL_HEIGHT,
                       {CRAWL_OFFSET_X, CRAWL_OFFSET_Y - 2});
        sensor->setCollisionId(PLAYER_CRAWLSENSOR_TYPE);
        break;
      case PLAYER_CRAWLHELPERSENSOR_TYPE:
        // The crawl helper keeps the default collision id.
        sensor->setBox(CRAWLHELPER_WIDTH, CRAWLHELPER_HEIGHT,
                       {CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y});
        break;
      // The remaining row is the jump-bottom sensor. It takes the body box's x offset, so it stays
      // under his feet when both are mirrored.
      default:
        sensor->setBox(JUMPBOTTOMSENSOR_WIDTH, JUMPBOTTOMSENSOR_HEIGHT,
                       {offsetX, JUMPBOTTOMSENSOR_OFFSET_Y});
        sensor->setCollisionId(PLAYER_JUMPBOTTOMSENSOR_TYPE);
        break;
    }
    // As a sensor it reports contacts without blocking anything, and with zero density it adds
    // nothing to the body's mass.
    sensor->setSensor(true);
    sensor->setDensity(0);
    installSensor(*sensor, kind.fn);
    if (kind.tag != PLAYER_SENSOR_TYPE) kind.list.set(r, Table::make());
  }
  // The shapes above are those for facing right. The flip comes last, when all four sensors exist
  // and can be found by their tags.
  if (INIT_DIRECTION.get(r, 1) < 0)
    if (auto pawn = pawnOf(comp)) pawn->flipWalkingDirection();
}

void PlayerController::endController(UserComponent& comp) {
  Controller::endController(comp);
  GameObject* go = comp.gameObject();
  if (!go || !STARTED.get(*comp.extraData(), false)) return;
  for (const SensorKind& kind : kSensors) {
    if (Fixture* sensor = findFixtureByTag(*go, kind.tag)) {
      // With empty functions in place, contacts that begin or end later no longer change the
      // hero's lists.
      sensor->setBeginContact({});
      sensor->setEndContact({});
    }
  }
}

void PlayerController::resumeController(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  if (!go) return;
  Table& r = *comp.extraData();
  for (const SensorKind& kind : kSensors)
    if (Fixture* sensor = findFixtureByTag(*go, kind.tag)) {
      installSensor(*sensor, kind.fn);
      kind.list.set(r, Table::make());
    }
  // The count must restart with the emptied front list. A leftover 1 would have no listed hammer
  // to bring it back to 0, and the next hammer would not start the sneaky walk.
  HAMMER_SENSORED.set(r, 0);
  FIXTURES.set(*own_, Table::make());
}

// Expects a direction of 1 or -1, since it multiplies the offsets. The fixtures are rebuilt from
// their base offsets, so a repeated call with the same direction leaves them alone, but the
// children's x is negated at every call and would swing back. The crawl sensor keeps its place.
void PlayerController::onDirectionChange(UserComponent& comp, int direction) {
  GameObject* go = comp.gameObject();
  if (!go) return;
  Table& r = *comp.extraData();
  double width = BODY_WIDTH.get(r, PLAYER_WIDTH);
  double height = BODY_HEIGHT.get(r, PLAYER_HEIGHT);
  double offsetX = BASE_COLL_OFFSET_X.get(r, PLAYER_COLLISION_OFFSET_X);
  // The lookup without a tag stands for the body's own box; the sensors are found by their tags.
  if (Fixture* body = go->get<Fixture>()) body->setBox(width, height, {direction * offsetX, 0});
  if (Fixture* front = findFixtureByTag(*go, PLAYER_SENSOR_TYPE))
    front->setCircle(SENSOR_RADIUS, {direction > 0 ? SENSOR_OFFSET_X : -SENSOR_OFFSET_X, 0});
  if (Fixture* helper = findFixtureByTag(*go, PLAYER_CRAWLHELPERSENSOR_TYPE))
    helper->setBox(CRAWLHELPER_WIDTH, CRAWLHELPER_HEIGHT,
                   {direction * CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y});
  if (Fixture* bottom = findFixtureByTag(*go, PLAYER_JUMPBOTTOMSENSOR_TYPE))
    bottom->setBox(JUMPBOTTOMSENSOR_WIDTH, JUMPBOTTOMSENSOR_HEIGHT,
                   {direction * offsetX, JUMPBOTTOMSENSOR_OFFSET_Y});
  // Whatever hangs on the hero is mirrored with him.
  if (Node* n = go->node())
    for (const auto& child : n->children())
      child->setPosition({-child->position().x, child->position().y});
}

void PlayerController::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                                    double separation) {
  Controller::beginContact(self, other, points, separation);
  // The fixture is both key and value, so repeated begins leave one entry and touches() is a
  // simple key lookup.
  if (other.tag() != EXPLOSION_SENSOR_TYPE)
    FIXTURES.ensure(*own_)->set(Value(&other), Value(&other));
}

void PlayerController::endContact(Fixture& self, Fixture& other, ContactPoints points,
                                  double separation) {
  Controller::endContact(self, other, points, separation);
  FIXTURES.ensure(*own_)->remove(Value(&other));
}

bool PlayerController::touches(const Fixture& other) const {
  TablePtr fixtures = FIXTURES.get(*own_);
  return fixtures && fixtures->has(Value(const_cast<Fixture*>(&other)));
}

// Narrows down in steps: a plain box, a contact straight ahead, a contact at his leading top
// corner, and a ledge corner at the same spot whose edge is the ledge's top. Distances are
// compared in world space, but the result is in the ledge's local space, so it stays valid while
// the ledge moves or turns.
std::optional<Grab> PlayerController::checkGrabAvailability(Fixture&, Fixture& other,
                                                            const ContactPoint& contact) {
  if (other.shapeType() != ShapeType::Box || other.collisionId() != 0) return std::nullopt;
  UserComponent* comp = component();
  Node* ledge = other.node();
  Node* hero = node();
  if (!comp || !ledge || !hero) return std::nullopt;
  Table& r = *comp->extraData();
  int direction = DIRECTION.get(r, 1) < 0 ? -1 : 1;
  Vec2 n = contact.normal;
  double h = n.dot({1, 0});
  // The ledge lies ahead, less than about 41 degrees from horizontal.
  if (!(std::abs(h) > 0.75 && n.dot({static_cast<double>(direction), 0}) > 0.75))
    return std::nullopt;
  double hw = other.halfWidth(), hh = other.halfHeight();
  // Bottom-left, bottom-right, top-right, top-left (y downwards), wrapping at both ends.
  const Vec2 c[6] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}};
  Vec2 w[6];
  for (int i = 0; i < 6; ++i) w[i] = ledge->localToWorld(c[i]);
  double halfW = BODY_WIDTH.get(r, PLAYER_WIDTH) / 2;
  double halfH = BODY_HEIGHT.get(r, PLAYER_HEIGHT) / 2;
  // The body box is off-centre, and the offset changes sign with the facing. With a half width of
  // 15 and an offset of 3, the leading side lies at 18 facing right and at -18 facing left.
  double o = BASE_COLL_OFFSET_X.get(r, PLAYER_COLLISION_OFFSET_X) * direction;
  // His leading top corner.
  Vec2 lead =
      hero->localToWorld(direction > 0 ? Vec2{halfW + o, -halfH} : Vec2{-halfW + o, -halfH});
  Vec2 at = contact.position;
  // A square window rather than a circle: each axis must differ by less than 10.
  auto near = [&](Vec2 p) { return std::abs(p.x - at.x) < 10 && std::abs(p.y - at.y) < 10; };
  if (!near(lead)) return std::nullopt;
  // The padded array lets i - 1 and i + 1 be read without wrapping. For a 40 by 20 box met facing
  // right, i = 4 is the corner (-20, -10) and ref = 3 is (20, -10); facing left, i = 3 is grabbed
  // and 4 is the far end.
  for (int i = 1; i <= 4; ++i) {
    if (!near(w[i])) continue;
    int ref = h > 0 ? i - 1 : i + 1;
    Vec2 e = h > 0 ? normalize(w[i] - w[i - 1]) : normalize(w[i + 1] - w[i]);
    // Along the top, the corner order runs leftwards, so e is near (-1, 0); the bottom edge gives
    // (1, 0) and fails. The edge is measured in world space, so a box lying upside down offers
    // whichever side is now on top. A tilt of 30 degrees gives 0.87 and passes, 45 degrees gives
    // 0.71 and fails.
    if (e.dot({-1, 0}) > 0.75) return Grab{c[i], c[ref]};
  }
  return std::nullopt;
}

// The sensors sit on the hero's own game object and would pass the lookup below, so their tags are
// ruled out first.
bool isRealPlayerFixture(const Fixture& fixture) {
  int tag = fixture.tag();
  if (tag == PLAYER_SENSOR_TYPE || tag == PLAYER_CRAWLSENSOR_TYPE ||
      tag == PLAYER_CRAWLHELPERSENSOR_TYPE || tag == PLAYER_JUMPBOTTOMSENSOR_TYPE)
    return false;
  GameObject* go = fixture.gameObject();
  return go && go->find(GAMEPLAY_PLAYER_TYPE);
}

bool ableToChangeCrawl(UserComponent& comp) {
  // The action layer never reaches a crawling action, so only the crawl sensor counts.
  TablePtr list = CRAWL_SENSOR_FIXTURES.get(*comp.extraData());
  // A list that has not been made yet counts as room.
  return !list || list->length() == 0;
}

// A box is preferred where the object is both. The two positions are compared as they are, so both
// nodes must share a parent's space. Facing left, an object at d = (-50, 10) is 50 ahead and 10
// below and fits; exactly 20 or 70 ahead does not.
UserComponent* carryCandidate(UserComponent& comp, const Fixture& sensed) {
  GameObject* go = sensed.gameObject();
  if (!go) return nullptr;
  auto* carried = dynamic_cast<UserComponent*>(go->find(GAMEPLAY_BOX_TYPE));
  if (!carried) carried = dynamic_cast<UserComponent*>(go->find(GAMEPLAY_EXPLOSION_TYPE));
  Node* object = go->node();
  Node* hero = comp.node();
  if (!carried || !object || !hero) return nullptr;
  double direction = DIRECTION.get(*comp.extraData(), 1) < 0 ? -1 : 1;
  Vec2 d = object->position() - hero->position();
  bool inWindow = 20 < d.x * direction && d.x * direction < 70 && 0 < d.y && d.y < 30;
  return inWindow ? carried : nullptr;
}

}  // namespace quop::actor::player
