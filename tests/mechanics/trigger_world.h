// Small levels of senders and responders: builders for switches, hold switches, plates,
// doors, ghost platforms, flip boards and moving platforms with their art from the data
// tree, the red apple, and a responder that records what it is told.
#pragma once

#include <string>
#include <vector>

#include "actor/actor_record.h"
#include "actor/enemy/redapple/redapple.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "core/user_data_desc.h"
#include "mechanics/auto_flip_board.h"
#include "mechanics/door.h"
#include "mechanics/ghost_platform.h"
#include "mechanics/hold_switch.h"
#include "mechanics/moving_platform.h"
#include "mechanics/pressure_trigger.h"
#include "mechanics/push_trigger.h"
#include "mechanics/switch.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {

class TriggerTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    loadSounds({"MECNIC_SWITCH_on_1", "MECNIC_SWITCH_off_1"});
    calls.record("test.onTriggerOn");
    calls.record("test.onTriggerOff");
  }

  // --- Senders.
  Node* addSwitch(Vec2 at, UserComponent* responder = nullptr) {
    Node* n = addObject(at, "data/gfx/switch.yaml", 40);
    fixture(n)->setCollisionId(SWITCH_COLLISION_TYPE);
    connect(add(n, GAMEPLAY_SWITCH_TYPE, initSwitchComponent), responder);
    return n;
  }
  // With its two gears as its first children.
  Node* addHoldSwitch(Vec2 at, UserComponent* responder = nullptr) {
    Node* n = addObject(at, "data/gfx/holdswitch.yaml", 40);
    fixture(n)->setCollisionId(HOLDSWITCH_COLLISION_TYPE);
    for (Vec2 g : {Vec2{-12, -20}, Vec2{12, -20}}) {
      Node* gear = n->addChild(Node::create("gear"));
      gear->setPosition(g);
      gear->gameObject()->add<Sprite>();
      gear->gameObject()->add<BitmapSource>()->load("data/gfx/holdswitch_gear.yaml");
    }
    connect(add(n, GAMEPLAY_HOLDSWITCH_TYPE, initHoldSwitchComponent), responder);
    return n;
  }
  // A plate 100 wide whose top is at `top`: solid, pressed by what lands on it.
  Node* addPlate(double x, double top, int type, UserComponent* responder = nullptr) {
    Node* n = addBlock({x, top + 10}, 100, 20);
    n->gameObject()->add<Sprite>();
    bool pressure = type == GAMEPLAY_PRESSURETRIGGER_TYPE;
    n->gameObject()->add<BitmapSource>()->load(pressure ? "data/gfx/pressuretrigger.yaml"
                                                        : "data/gfx/pushtrigger.yaml");
    connect(add(n, type, pressure ? initPressureTriggerComponent : initPushTriggerComponent),
            responder);
    return n;
  }
  // The plate's begin contact with `other`, at one point whose normal points from the plate
  // into the other.
  static void touchPlate(Node* plateNode, Node* other, Vec2 normal) {
    ContactPoint point{other->position(), normal};
    Fixture& own = *fixture(plateNode);
    own.beginContact()(own, *fixture(other), ContactPoints(&point, 1), 0);
  }
  static void connect(UserComponent* sender, UserComponent* responder) {
    if (!responder) return;
    sender->extraData()->get("responder").asInstanceOf<UserDataDesc>()->set(Value(responder));
  }

  // --- Responders.
  // A door 40 wide and `height` high standing on the ground whose top is at `groundTop`.
  Node* addDoor(double x, double groundTop, double height = 160) {
    Node* n = addBlock({x, groundTop - height / 2}, 40, height);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/door2.yaml");
    add(n, GAMEPLAY_DOOR_TYPE, initDoorComponent);
    return n;
  }
  Node* addGhostPlatform(Vec2 at, bool solidAtStart = false, Node* parent = nullptr) {
    Node* n = addBox(at, 160, 30, BodyType::Static, parent);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/triggerghostplatform_locked.yaml");
    add(n, GAMEPLAY_GHOSTPLATFORM_TYPE, initTriggerGhostPlatformComponent)
        ->extraData()
        ->set("triggered", solidAtStart);
    return n;
  }
  Node* addPlatform(Vec2 at, Vec2 endOffset, double width = 200, Node* parent = nullptr) {
    Node* n = addBox(at, width, 20, BodyType::Kinematic, parent);
    UserComponent* c = add(n, MOVING_PLATFORM_TYPE, initMovingPlatformComponent);
    c->extraData()->set("endOffset", actor::makeVec(endOffset));
    return n;
  }
  // A component of a kind that binds nothing.
  UserComponent* addBareResponder(Vec2 at = {900, 100}) {
    Node* n = scene->addChild(Node::create("responder"));
    n->setPosition(at);
    return addUserComponent(*n->gameObject(), GAMEPLAY_HITTRIGGER_TYPE);
  }
  // A component that records "onTriggerOn" and "onTriggerOff" as "on" and "off".
  UserComponent* addRecordingResponder(Vec2 at = {900, 100}) {
    UserComponent* c = addBareResponder(at);
    c->setFunction("onTriggerOn", functions().find("test.onTriggerOn"));
    c->setFunction("onTriggerOff", functions().find("test.onTriggerOff"));
    return c;
  }
  std::vector<std::string> told() const {
    std::vector<std::string> out;
    for (const auto& c : calls.calls())
      if (c.name == "test.onTriggerOn" || c.name == "test.onTriggerOff")
        out.push_back(c.name == "test.onTriggerOn" ? "on" : "off");
    return out;
  }
  void forgetTold() { calls.clear(); }

  static Table& record(Node* n, int type) { return *comp(n, type)->extraData(); }
  // Fixed steps for a value that moves `perSecond` from `from` to pass `end`, summed as the
  // objects sum their steps.
  static int stepsToPass(double from, double perSecond, double end) {
    int n = 0;
    for (double v = from; perSecond > 0 ? !(v > end) : !(v < end); v += perSecond / 60) ++n;
    return n;
  }

  // --- Actors. A red apple standing on the ground whose top is at `groundTop`, facing
  // right, not yet started.
  Node* addRedApple(double x, double groundTop) {
    namespace ra = actor::enemy::redapple;
    ra::setupRedApple();
    Node* apple = scene->addChild(Node::create("redApple"));
    apple->setPosition(
        {x, groundTop - (ra::REDAPPLE_HEIGHT / 2 + ra::REDAPPLE_COLLISION_OFFSET_Y) - 1});
    GameObject& go = *apple->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>();
    go.add<Body>()->setType(BodyType::Dynamic);
    go.add<Fixture>(go.get<Body>())->setBox(10, 10);
    ra::initRedAppleComponent(*addUserComponent(go, GAMEPLAY_REDAPPLE_TYPE));
    return apple;
  }
};

}  // namespace quop::testing
