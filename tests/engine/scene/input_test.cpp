// Input dispatch: receivers by z order, claiming, enter and leave, focus and hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"
#include "engine/scene/window_focus.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    director().replaceScene(Node::create("scene"));
    steps(1);
    director().setRouter([this](const Event& e) {
      log.push_back("router:" + std::to_string(static_cast<int>(e.type)));
    });
  }
  // A 100 x 100 receiver centred at (x, y) that logs and claims when `claims` is set.
  EventReceiver* receiver(Node& parent, const std::string& name, double x, double y, int z,
                          bool claims) {
    Node* n = parent.addChild(Node::create(name));
    n->setPosition({x, y});
    n->setZOrder(z);
    auto* r = n->gameObject()->add<EventReceiver>();
    r->setBox(-50, -50, 100, 100);
    r->onMouse = [this, name, claims](EventReceiver&, const Event& e) {
      log.push_back(name + ":mouse");
      return claims;
    };
    r->onMouseEnter = [this, name](EventReceiver&, const Event&) {
      log.push_back(name + ":enter");
      return true;
    };
    r->onMouseLeave = [this, name](EventReceiver&, const Event&) {
      log.push_back(name + ":leave");
      return true;
    };
    r->onLostFocus = [this, name](EventReceiver&) { log.push_back(name + ":lostfocus"); };
    r->onHittest = [this, name](EventReceiver&) { log.push_back(name + ":hittest"); };
    return r;
  }
  static Event pointer(EventType t, double x, double y) {
    Event e;
    e.type = t;
    e.x = x;
    e.y = y;
    return e;
  }
  Node& scene() { return *director().currentScene(); }
  std::vector<std::string> log;
};

TEST_F(InputTest, TopmostReceiverIsOfferedFirstAndAClaimStopsTheEvent) {
  receiver(scene(), "low", 100, 100, 1, true);
  receiver(scene(), "high", 120, 120, 5, false);
  receiver(scene(), "elsewhere", 600, 600, 9, true);
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 110, 110));
  EXPECT_EQ(log, (std::vector<std::string>{"high:mouse", "low:mouse"}));
  log.clear();
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 400, 400));
  // A press on nothing takes the focus away from the receiver that had it.
  EXPECT_EQ(log, (std::vector<std::string>{"low:lostfocus", "router:21"}));
}

TEST_F(InputTest, HudReceiversComeBeforeWorldReceivers) {
  receiver(scene(), "world", 100, 100, 1000, true);
  receiver(director().hud(), "hud", 100, 100, -5, true);
  director().dispatchEvent(pointer(EventType::TouchBegin, 100, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"hud:mouse"}));
}

TEST_F(InputTest, DisabledReceiversAreNotHit) {
  EventReceiver* r = receiver(scene(), "off", 100, 100, 1, true);
  r->node()->setEnabled(false);
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"router:21"}));
}

TEST_F(InputTest, MouseMotionSendsLeaveBeforeEnter) {
  receiver(scene(), "a", 100, 100, 1, false);
  receiver(scene(), "b", 300, 100, 1, false);
  director().dispatchEvent(pointer(EventType::MouseAxes, 100, 100));
  director().dispatchEvent(pointer(EventType::MouseAxes, 110, 100));  // still inside a
  director().dispatchEvent(pointer(EventType::MouseAxes, 300, 100));
  director().dispatchEvent(pointer(EventType::MouseAxes, 900, 900));
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:mouse", "router:20", "a:mouse",
                                           "router:20", "a:leave", "b:enter", "b:mouse",
                                           "router:20", "b:leave", "router:20"}));
}

TEST_F(InputTest, PressMovesFocusAndReleaseReachesThePressTaker) {
  receiver(scene(), "a", 100, 100, 1, true);
  receiver(scene(), "b", 300, 100, 1, true);
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  EXPECT_NE(director().focus(), nullptr);
  director().dispatchEvent(pointer(EventType::MouseButtonUp, 700, 700));  // released elsewhere
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 300, 100));
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 700, 700));  // on nothing
  EXPECT_EQ(log, (std::vector<std::string>{"a:mouse", "a:mouse", "b:mouse", "a:lostfocus",
                                           "b:lostfocus", "router:21"}));
  EXPECT_EQ(director().focus(), nullptr);
}

TEST_F(InputTest, ReleaseAwayGoesToThePressWitnessesFirst) {
  // A receiver that asks for its press's release wherever it lands, and does not claim.
  EventReceiver* witness = receiver(scene(), "witness", 100, 100, 5, false);
  witness->releaseAway = true;
  witness->onMouse = [this](EventReceiver&, const Event& e) {
    log.push_back(std::string("witness:") + (e.away ? "away" : "here"));
    return false;
  };
  receiver(scene(), "below", 100, 100, 1, true);
  receiver(scene(), "other", 400, 100, 1, true);
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  director().dispatchEvent(pointer(EventType::MouseButtonUp, 400, 100));
  // The press taker ("below") gets the release only when nobody under it claims it.
  EXPECT_EQ(log, (std::vector<std::string>{"witness:here", "below:mouse", "witness:away",
                                           "other:mouse"}));
  log.clear();
  director().dispatchEvent(pointer(EventType::MouseButtonUp, 400, 100));  // no press: no witness
  EXPECT_EQ(log, (std::vector<std::string>{"other:mouse"}));
  log.clear();
  // A witness taken out of the tree before the release hears nothing.
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  auto detached = witness->node()->parent()->removeChild(witness->node());
  director().dispatchEvent(pointer(EventType::MouseButtonUp, 700, 700));
  EXPECT_EQ(log, (std::vector<std::string>{"witness:here", "below:mouse", "below:mouse"}));
}

TEST_F(InputTest, ALeadingFocusTakesPressesOverItBeforeItsLayerAndItsDragWhereverItGoes) {
  // A receiver under another one that asks to lead while it has the focus.
  EventReceiver* lead = receiver(scene(), "lead", 100, 100, 1, true);
  lead->leadsWhileFocused = true;
  lead->onMouse = [this](EventReceiver&, const Event& e) {
    log.push_back(std::string("lead:") + (e.away ? "away" : "here"));
    return true;
  };
  receiver(scene(), "above", 100, 100, 5, true);
  receiver(director().hud(), "hud", 170, 170, 0, true);  // over the corner of both
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  EXPECT_EQ(log, std::vector<std::string>{"above:mouse"}) << "no focus yet: the topmost first";
  log.clear();
  director().setFocus(lead);
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  director().dispatchEvent(pointer(EventType::MouseAxes, 700, 700));
  director().dispatchEvent(pointer(EventType::MouseButtonUp, 800, 700));
  // Over the HUD the HUD still comes first.
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 130, 130));
  EXPECT_EQ(log, (std::vector<std::string>{"above:lostfocus", "lead:here", "lead:away", "lead:away",
                                           "hud:mouse", "lead:lostfocus"}));
  // Without the focus it leads nothing.
  log.clear();
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 100, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"above:mouse", "hud:lostfocus"}));
}

TEST_F(InputTest, KeysAreHeldFromTheirPressToTheirReleaseOrASwitchAway) {
  Event k;
  k.type = EventType::KeyDown;
  k.keycode = 217;  // left Ctrl
  director().dispatchEvent(k);
  director().setKeyboardEnabled(false);  // held is held, taken or not
  k.keycode = 215;
  director().dispatchEvent(k);
  EXPECT_TRUE(director().keyHeld(217));
  EXPECT_TRUE(director().keyHeld(215));
  k.type = EventType::KeyUp;
  director().dispatchEvent(k);
  EXPECT_FALSE(director().keyHeld(215));
  EXPECT_TRUE(director().keyHeld(217));
  Event away;
  away.type = EventType::DisplaySwitchOut;
  director().dispatchEvent(away);
  EXPECT_FALSE(director().keyHeld(217));
}

TEST_F(InputTest, ASwitchAwayAndNothingElseTellsTheGameThatTheWindowLostFocus) {
  int lost = 0;
  functions().define(LOST_FOCUS_ENTRY_POINT, [&lost](CallArgs) -> Value {
    ++lost;
    return {};
  });
  auto send = [](EventType type) {
    Event e;
    e.type = type;
    director().dispatchEvent(e);
  };
  for (EventType type : {EventType::DisplaySwitchIn, EventType::KeyDown, EventType::MouseAxes,
                         EventType::DisplayClose})
    send(type);
  EXPECT_EQ(lost, 0);
  send(EventType::DisplaySwitchOut);
  EXPECT_EQ(lost, 1);
  // Whatever the keyboard switch; a posted one at the start of the next step.
  director().setKeyboardEnabled(false);
  Event away;
  away.type = EventType::DisplaySwitchOut;
  director().postEvent(away);
  EXPECT_EQ(lost, 1);
  steps(1);
  EXPECT_EQ(lost, 2);
  // Without a definition a switch-out only lets go of the keys.
  functions().define(LOST_FOCUS_ENTRY_POINT, nullptr);
  EXPECT_FALSE(callLostFocusEntryPoint());
  send(EventType::DisplaySwitchOut);
  EXPECT_EQ(lost, 2);
}

TEST_F(InputTest, HitTestCallsEveryReceiverUnderThePoint) {
  receiver(scene(), "a", 100, 100, 1, true);
  receiver(scene(), "b", 130, 130, 2, true);
  receiver(scene(), "c", 500, 500, 3, true);
  director().hitTest(120, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"b:hittest", "a:hittest"}));
}

TEST_F(InputTest, ReceiverBoxFollowsTheNodesTransform) {
  EventReceiver* r = receiver(scene(), "scaled", 200, 200, 1, true);
  r->node()->transform()->setScale(3);  // box now 300 x 300 around (200, 200)
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 320, 320));
  EXPECT_EQ(log, (std::vector<std::string>{"scaled:mouse"}));
  log.clear();
  director().worldViewProvider = [] { return Affine::translate(-1000, 0); };
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 320, 320));
  EXPECT_EQ(log, (std::vector<std::string>{"scaled:lostfocus", "router:21"}));
  director().worldViewProvider = nullptr;
}

TEST_F(InputTest, KeysGoToKeyReceiversThenTheRouterAndPausedInputIsDropped) {
  Node* n = director().hud().addChild(Node::create("keys"));
  auto* r = n->gameObject()->add<EventReceiver>();
  r->wantsKeys = true;
  r->onKey = [this](EventReceiver&, const Event& e) {
    log.push_back("keys:" + std::to_string(e.keycode));
    return e.keycode == 1;
  };
  Event k;
  k.type = EventType::KeyDown;
  k.keycode = 1;
  director().dispatchEvent(k);
  k.keycode = 2;
  director().dispatchEvent(k);
  EXPECT_EQ(log, (std::vector<std::string>{"keys:1", "keys:2", "router:10"}));
  log.clear();
  director().pauseInput();
  director().postEvent(k);
  director().resumeInput();
  steps(1);
  EXPECT_TRUE(log.empty());
  director().postEvent(k);
  steps(1);
  EXPECT_EQ(log.size(), 2u);
}

// A key is offered to the topmost receiver that takes keys first: the HUD over the world,
// higher z over lower (as it stands when the key comes), a later child over an earlier one of
// the same z, a node's later receiver over its earlier one; a disabled one, one that does not
// take keys and one on a node outside the trees are passed by.
TEST_F(InputTest, KeysAreOfferedTopmostFirst) {
  auto receiver = [this](Node& n, const std::string& name, bool wants) {
    auto* r = n.gameObject()->add<EventReceiver>();
    r->wantsKeys = wants;
    r->onKey = [this, name](EventReceiver&, const Event&) {
      log.push_back(name);
      return false;
    };
  };
  auto keys = [&](Node& parent, const std::string& name, int z, bool wants) {
    Node* n = parent.addChild(Node::create(name));
    n->setZOrder(z);
    receiver(*n, name, wants);
    return n;
  };
  keys(scene(), "raised", 0, true)->setZOrder(7);
  receiver(*keys(scene(), "twice", 1, true), "twice-2", true);
  auto loose = Node::create("loose");
  receiver(*loose, "loose", true);
  keys(scene(), "high", 5, true);
  Node* low = keys(scene(), "low", 0, true);
  keys(*low, "under-low", 0, true);
  keys(scene(), "mid", 2, true);
  keys(scene(), "mid-later", 2, true);
  keys(scene(), "off", 9, true)->setEnabled(false);
  keys(scene(), "no-keys", 9, false);
  keys(director().hud(), "hud", -3, true);
  Event k;
  k.type = EventType::KeyDown;
  k.keycode = 7;
  director().dispatchEvent(k);
  EXPECT_EQ(log, (std::vector<std::string>{"hud", "raised", "high", "mid-later", "mid", "twice-2",
                                           "twice", "under-low", "low", "router:10"}));
}

TEST_F(InputTest, StoredHandlersGetTheComponentAndTheEvent) {
  Node* n = scene().addChild(Node::create("stored"));
  n->setPosition({50, 50});
  auto* r = n->gameObject()->add<EventReceiver>();
  r->setBox(-10, -10, 20, 20);
  std::string seen;
  r->mouseHandler = functions().define("test.storedMouse", [&](CallArgs a) {
    const Event* e = eventOf(arg(a, 1));
    seen =
        arg(a, 0).asComponent() == r && e ? "ok " + std::to_string(static_cast<int>(e->x)) : "bad";
    return Value(true);
  });
  director().dispatchEvent(pointer(EventType::MouseButtonDown, 55, 45));
  EXPECT_EQ(seen, "ok 55");
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace quop
