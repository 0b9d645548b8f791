// The action manager: start, update, end, suppress-all and actions pushed meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/action.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Drives the action manager by hand, one update() to a step, and compares the order in which
// callbacks write to a shared log. An action goes from push through start and updates to its end
// once marked done, or leaves by its suppress step instead. Some callbacks push or suppress while
// the manager is still working through its actions, which is where the order matters most.
class ActionManagerTest : public EngineTest {
 protected:
  // An action that logs its steps as "<name>:<step>" and is done after `length` updates.
  std::unique_ptr<NativeAction> traced(const std::string& name, int length,
                                       GameObject* go = nullptr) {
    auto a = std::make_unique<NativeAction>(go);
    // The callback needs its own action after ownership has moved to the manager; the plain
    // pointer holds as long as the action does, and the action owns the callback.
    NativeAction* raw = a.get();
    auto count = std::make_shared<int>(0);
    a->onStart = [this, name] { log.push_back(name + ":start"); };
    a->onUpdate = [this, name, raw, count, length] {
      log.push_back(name + ":update");
      // Counted before comparing, so a length of 1 is done on its first update and 2 on its
      // second.
      if (++*count >= length) raw->setDone(true);
    };
    a->onEnd = [this, name] { log.push_back(name + ":end"); };
    a->onSuppress = [this, name] { log.push_back(name + ":suppress"); };
    return a;
  }
  ActionManager& am() { return director().actions(); }
  std::vector<std::string> log;
};

TEST_F(ActionManagerTest, StartAndFirstUpdateShareAStepThenEndsWhenDone) {
  am().push(traced("a", 2));
  EXPECT_EQ(am().count(), 1u);
  am().update();
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:update"}));
  am().update();
  EXPECT_EQ(log.back(), "a:end");
  EXPECT_EQ(am().count(), 0u);
  am().update();
  // Start, two updates and the end make four entries; a further step adds nothing.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionManagerTest, SuppressAllRunsEverySuppressStepAndDropsThem) {
  am().push(traced("a", 5));
  am().push(traced("b", 5));
  am().update();
  // Pushed after the update, so it has not started when everything is suppressed, and still gets
  // its suppress step.
  am().push(traced("never-started", 5));
  log.clear();
  am().suppressAll();
  EXPECT_EQ(log, (std::vector<std::string>{"a:suppress", "b:suppress", "never-started:suppress"}));
  EXPECT_EQ(am().count(), 0u);
  log.clear();
  am().update();
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionManagerTest, AnActionPushedDuringSuppressAllIsKept) {
  auto a = traced("a", 5);
  a->onSuppress = [this] {
    log.push_back("a:suppress");
    am().push(traced("follow-up", 1));
  };
  am().push(std::move(a));
  am().update();
  am().suppressAll();
  // The follow-up arrives while the list is being emptied and must not be swept away with it.
  EXPECT_EQ(am().count(), 1u);
  log.clear();
  am().update();
  EXPECT_EQ(log,
            (std::vector<std::string>{"follow-up:start", "follow-up:update", "follow-up:end"}));
}

TEST_F(ActionManagerTest, SuppressAllFromInsideAnActionsOwnUpdateIsSafe) {
  am().push(traced("first", 5));
  auto skipper = std::make_unique<NativeAction>();
  skipper->onUpdate = [this] {
    log.push_back("skipper:update");
    // Skipper's own callback is still running here: freeing the action now would destroy the
    // captured `this` that the next line uses.
    am().suppressAll();
    log.push_back("skipper:after-suppress");
  };
  skipper->onSuppress = [this] { log.push_back("skipper:suppress"); };
  am().push(std::move(skipper));
  am().push(traced("third", 5));
  // "third" is suppressed before its turn comes, so it logs no start although it was pushed before
  // this step.
  am().update();
  // The caller's own suppress step runs once its update has returned.
  EXPECT_EQ(log, (std::vector<std::string>{"first:start", "first:update", "skipper:update",
                                           "first:suppress", "third:suppress",
                                           "skipper:after-suppress", "skipper:suppress"}));
  EXPECT_EQ(am().count(), 0u);
}

TEST_F(ActionManagerTest, PushDuringUpdateStartsOnTheNextStep) {
  auto a = std::make_unique<NativeAction>();
  NativeAction* raw = a.get();
  a->onUpdate = [this, raw] {
    am().push(traced("child", 1));
    raw->setDone(true);
  };
  am().push(std::move(a));
  am().update();
  // The parent logs nothing itself, so an empty log shows that the child has not started.
  EXPECT_TRUE(log.empty());
  am().update();
  EXPECT_EQ(log.front(), "child:start");
}

TEST_F(ActionManagerTest, ActionOfAFreedGameObjectIsDroppedSilently) {
  auto node = Node::create("n");
  am().push(traced("a", 10, node->gameObject()));
  am().update();
  // Frees the game object with nine of the action's ten updates still to go, so its silence from
  // here on comes from being dropped, not from being done.
  node.reset();
  log.clear();
  am().update();
  am().suppressAll();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(am().count(), 0u);
}

}  // namespace
}  // namespace quop
