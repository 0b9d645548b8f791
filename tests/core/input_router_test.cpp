// The input router by game state and event type, with the play-test tap record, and the
// deferred-call queue.
#include "core/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Puts recorders in place of the functions the input router calls by name, then compares what they
// wrote down with what an event should cause. In play a press reads the episode and level indices,
// records the tap and then calls GameArbiter.quop; a release and a mouse move have calls of their
// own, and the editor state passes the event itself on. Recorders are defined before a test and
// removed after it. The last test covers the deferred-call queue, which the installed router
// flushes once per step.
const char* const kNames[] = {"GameArbiter.quop",
                              "GameArbiter.quopRelease",
                              "GameArbiter.getGameEpisodeIndex",
                              "GameArbiter.getGameLevelIndex",
                              "playTestRecordTap",
                              "updateMousePosition",
                              "editorCommandModeProcessEvent"};

class InputRouterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : kNames) {
      std::string n = name;
      // Captures this to reach calls, so TearDown has to remove the function before the fixture
      // goes away. n is a copy.
      functions().define(n, [this, n](CallArgs args) -> Value {
        std::string line = n;
        for (const Value& a : args) {
          // Events are written as the number of their type, other arguments as text, so one string
          // holds a whole call.
          if (const Event* e = eventOf(a))
            line += " event " + std::to_string(static_cast<int>(e->type));
          else
            line += " " + a.toString();
        }
        calls.push_back(line);
        // Two different answers, so that "playTestRecordTap 2 7" shows both values arriving in the
        // right order.
        if (n == "GameArbiter.getGameEpisodeIndex") return 2;
        if (n == "GameArbiter.getGameLevelIndex") return 7;
        return {};
      });
    }
  }
  void TearDown() override {
    for (const char* name : kNames) functions().define(name, nullptr);
    EngineTest::TearDown();
  }
  static Event event(EventType type) {
    Event e;
    e.type = type;
    // The mouse case expects these two numbers as the arguments of updateMousePosition.
    e.x = 12;
    e.y = 34;
    return e;
  }
  std::vector<std::string> calls;
};

// Whole lists are compared, so the order counts: both indices are read before the tap is recorded,
// and quop comes last.
const std::vector<std::string> kTap = {"GameArbiter.getGameEpisodeIndex",
                                       "GameArbiter.getGameLevelIndex", "playTestRecordTap 2 7",
                                       "GameArbiter.quop"};
const std::vector<std::string> kRelease = {"GameArbiter.quopRelease"};
const std::vector<std::string> kNothing = {};

struct RouteCase {
  int gameState;
  EventType type;
  std::vector<std::string> expected;
};

TEST_F(InputRouterTest, EveryEventGoesWhereItsGameStateSends) {
  using T = EventType;
  // A state without a route, 12345 included, drops the event. The editor rows expect the number of
  // the type: 10 for KeyDown, 20 for MouseAxes, 51 for TouchEnd.
  const std::vector<RouteCase> cases = {
      {GS_GAMING, T::KeyDown, kTap},
      {GS_GAMING, T::MouseButtonDown, kTap},
      {GS_GAMING, T::TouchBegin, kTap},
      {GS_GAMING, T::KeyUp, kRelease},
      {GS_GAMING, T::MouseButtonUp, kRelease},
      {GS_GAMING, T::TouchEnd, kRelease},
      {GS_GAMING, T::MouseAxes, {"updateMousePosition 12 34"}},
      {GS_GAMING, T::KeyChar, kNothing},  // auto-repeat
      {GS_GAMING, T::TouchMove, kNothing},
      {GS_GAMING, T::TouchCancel, kNothing},
      {GS_GAMING, T::DisplaySwitchOut, kNothing},
      {GS_MAINTITLE, T::KeyDown, kNothing},
      {GS_MAINTITLE, T::TouchEnd, kNothing},
      {GS_CUTSCENE, T::MouseButtonDown, kNothing},
      {GS_GAMEOVER, T::KeyDown, kNothing},
      {12345, T::KeyDown, kNothing},
      {GS_EDITOR, T::KeyDown, {"editorCommandModeProcessEvent event 10"}},
      {GS_EDITOR, T::MouseAxes, {"editorCommandModeProcessEvent event 20"}},
      {GS_EDITOR, T::TouchEnd, {"editorCommandModeProcessEvent event 51"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    setGameState(c.gameState);
    commandModeProcessEvent(event(c.type));
    EXPECT_EQ(calls, c.expected) << "state " << c.gameState << " event "
                                 << static_cast<int>(c.type);
  }
}

TEST_F(InputRouterTest, WhilePausedNothingReachesTheGameNorTheEditor) {
  director().pause();
  // These types do have a route in play, as the table above shows, so the pause alone accounts for
  // the silence.
  for (int s : {GS_GAMING, GS_EDITOR})
    for (EventType t : {EventType::KeyDown, EventType::KeyUp, EventType::MouseAxes}) {
      setGameState(s);
      commandModeProcessEvent(event(t));
    }
  EXPECT_TRUE(calls.empty());
}

TEST_F(InputRouterTest, TwoFingersGiveTwoTapsAndAHeldKeyOneAndAStrayReleaseStillReleases) {
  setGameState(GS_GAMING);
  installInputRouter();
  // Through the director, as the window delivers them: a release whose press came before
  // play, two touches, a key held with its auto-repeat characters.
  for (EventType t : {EventType::KeyUp, EventType::TouchBegin, EventType::TouchBegin,
                      EventType::TouchEnd, EventType::TouchEnd, EventType::KeyDown,
                      EventType::KeyChar, EventType::KeyChar, EventType::KeyUp})
    director().postEvent(event(t));
  // Delivers the nine posted events. Two touches and one key make 3 taps; the stray key, two
  // touches and the held key make 4 releases. The two KeyChar events add nothing.
  director().step();
  std::vector<std::string> taps, releases;
  for (const auto& c : calls) {
    if (c == "GameArbiter.quop") taps.push_back(c);
    if (c == "GameArbiter.quopRelease") releases.push_back(c);
  }
  EXPECT_EQ(taps.size(), 3u);
  EXPECT_EQ(releases.size(), 4u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "playTestRecordTap 2 7"), 3);
}

TEST_F(InputRouterTest, DeferredCallsRunInOrderUpToTheFirstGapAndLeaveAnEmptyQueue) {
  std::vector<std::string> ran;
  // Writes into the local ran, so the definition is cleared at the end of the test.
  const Function* f = functions().define("test.deferred", [&](CallArgs args) -> Value {
    std::string line = "f";
    for (const Value& a : args) line += " " + a.toString();
    ran.push_back(line);
    return {};
  });
  flush_updatequeue();  // missing queue: nothing, and a queue afterwards
  ASSERT_TRUE(updateQueue());
  EXPECT_TRUE(updateQueue()->empty());

  // Index 3 is left out: the flush stops there and the entry at 4 doesn't run.
  auto queue = Table::make();
  queue->set(1, Table::list({Value(f), Value(1), Value("two")}));
  queue->set(2, Table::list({Value(f)}));  // a function alone: no arguments
  queue->set(4, Table::list({Value(f), Value("after the gap")}));
  setUpdateQueue(queue);
  flush_updatequeue();
  EXPECT_EQ(ran, (std::vector<std::string>{"f 1 two", "f"}));
  ASSERT_TRUE(updateQueue());
  // The flush puts a fresh table in place instead of emptying the old one, so the entry behind the
  // gap is dropped, not kept for later.
  EXPECT_NE(updateQueue(), queue);
  EXPECT_TRUE(updateQueue()->empty());

  // Installed, the queue is flushed once per step.
  ran.clear();
  installInputRouter();
  updateQueue()->push(Table::list({Value(f), Value(3)}));
  director().step();
  EXPECT_EQ(ran, (std::vector<std::string>{"f 3"}));
  functions().define("test.deferred", nullptr);
}

}  // namespace
}  // namespace quop
