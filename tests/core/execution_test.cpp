// Timed actions on a hand-driven fixed step: the time base, callbacks and polled functions,
// and the order in which sequences, concurrent groups and loops start, update, end,
// suppress and free their children.
#include "core/execution.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Shared by the probes, the callbacks and step(), so entries from different sources fall into one
// order that can be compared whole. A probe also writes here from its destructor, which can run
// after a test body has ended, so SetUp clears the trace before the next test.
std::vector<std::string> g_trace;

// An action that finishes on its n-th update and writes every step it goes through.
class Probe : public Execution {
 public:
  Probe(std::string name, int updatesToFinish) : name_(std::move(name)), n_(updatesToFinish) {}
  // Written when the owner lets go of the probe, so a trace tells the moment of freeing apart from
  // the end or suppression before it.
  ~Probe() override { g_trace.push_back(name_ + ".freed"); }
  void onStart() override {
    Execution::onStart();
    g_trace.push_back(name_ + ".start");
  }
  void onUpdate() override {
    g_trace.push_back(name_ + ".update");
    // Counts before comparing, so 1 finishes on the first update and 2 on the second. Only the
    // done flag is set here; calling onEnd and freeing the probe are left to whatever drives it.
    if (++updates_ >= n_) setDone(true);
  }
  void onEnd() override { g_trace.push_back(name_ + ".end"); }
  void onSuppress() override { g_trace.push_back(name_ + ".suppress"); }
  // Clears the count but not the done flag, so a probe can run a second turn only if its driver
  // also calls setDone(false).
  void resetElapsed() override {
    updates_ = 0;
    g_trace.push_back(name_ + ".reset");
  }

 private:
  std::string name_;
  int n_;
  int updates_ = 0;
};

std::unique_ptr<Probe> probe(const char* name, int updates) {
  return std::make_unique<Probe>(name, updates);
}

std::unique_ptr<CallbackExecution> note(const char* text) {
  // The lambda keeps the pointer, not a copy of the text, so the string must outlive the action,
  // as a literal does. Only the call itself is traced: there is no start, end or freed entry.
  return std::make_unique<CallbackExecution>(nullptr, [text] { g_trace.push_back(text); });
}

class ExecutionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
  }
  // One hand-driven fixed step of the action manager, marked in the trace.
  void step() {
    // Written before the update, so what follows "#3" in a trace happened in step 3 or between it
    // and the next step.
    g_trace.push_back("#" + std::to_string(++stepCount_));
    director().actions().update();
    // Without held_, each idle step after the end would write "finished" again. The first case of
    // the order table therefore ends with "finished" and then a bare "#4".
    if (held_ && director().actions().count() == 0) {
      g_trace.push_back("finished");
      held_ = false;
    }
  }
  void push(ExecutionPtr e) {
    director().actions().push(std::move(e));
    held_ = true;
  }
  // Updates until the pushed action is gone; the number of updates it took.
  int updatesUntilFinished(int limit = 10000) {
    // Drives the manager directly, without step markers. It waits for the count to reach 0, so the
    // number is right only if nothing else has been pushed. The limit turns an action that does
    // not end into -1, a failed comparison instead of a hang.
    for (int n = 1; n <= limit; ++n) {
      director().actions().update();
      if (director().actions().count() == 0) return n;
    }
    return -1;
  }
  int stepCount_ = 0;
  // True from push() until step() sees the manager empty or a test suppresses everything.
  bool held_ = false;
};

// Each wait runs twice, once updated by hand and once through the action manager, and both must
// take the same number of updates. With steps of 1/60 s, 0.01 is exceeded by the first step, while
// 0.05 is exactly three steps and needs a fourth. Zero and negative durations still take one
// update.
TEST_F(ExecutionTest, AWaitTakesTheFirstUpdateWhoseStepsExceedItsDuration) {
  struct Case {
    double duration;
    int updates;
  };
  // Exact multiples of the 1/60 s step are reached, not exceeded: one more update.
  const std::vector<Case> cases = {
      {0, 1},    {0.01, 1}, {1.0 / 60, 2}, {0.05, 4},    {0.1, 7},
      {0.5, 31}, {1.0, 61}, {2.5, 151},    {30.0, 1801}, {-1, 1},
  };
  for (const auto& c : cases) {
    WaitExecution w(nullptr, c.duration);
    int updates = 0;
    w.onStart();
    // The cap lies far above the longest row, 1801 updates, so a wait that does not finish fails
    // the comparison below instead of looping forever.
    while (!w.isDone() && updates < 100000) {
      w.onUpdate();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates) << "duration " << c.duration;
    // The elapsed time is expected to stop at the duration, not at the sum of the steps: four
    // steps make about 0.067 s, yet a wait of 0.05 must report 0.05. A duration of -1 reports 0.
    EXPECT_EQ(w.elapsedTime(), std::max(c.duration, 0.0)) << "duration " << c.duration;

    push(std::make_unique<WaitExecution>(nullptr, c.duration));
    EXPECT_EQ(updatesUntilFinished(), c.updates) << "pushed, duration " << c.duration;
  }
}

TEST_F(ExecutionTest, TimedActionsBeginAfreshWhenReset) {
  WaitExecution w(nullptr, 0.1);
  // 0.1 s is six steps, reached but not exceeded by the sixth update, so the seventh finishes the
  // wait.
  for (int i = 0; i < 7; ++i) w.onUpdate();
  EXPECT_TRUE(w.isDone());
  // The done flag and the elapsed time are reset separately, and both resets are needed. With the
  // flag still set, the loop below would not run and the count would stay 0.
  w.setDone(false);
  w.resetElapsed();
  EXPECT_EQ(w.elapsedTime(), 0);
  int updates = 0;
  while (!w.isDone()) {
    w.onUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 7);
}

TEST_F(ExecutionTest, ACallbackAfterAWaitRunsOnTheNextUpdateAndEndsTheSequence) {
  push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<WaitExecution>(nullptr, 0.5), note("called"))));
  for (int i = 0; i < 31; ++i) step();  // the wait finishes in update 31
  // Nothing follows the marker of step 31, so the callback did not share the update in which the
  // wait ended.
  EXPECT_EQ(g_trace.back(), "#31");
  step();
  EXPECT_EQ(g_trace, [] {
    std::vector<std::string> t;
    for (int i = 1; i <= 32; ++i) t.push_back("#" + std::to_string(i));
    t.push_back("called");
    t.push_back("finished");
    return t;
  }());
}

TEST_F(ExecutionTest, CompositeOrderTable) {
  struct Case {
    const char* what;
    // A factory, because push() consumes the action. It also lets the loop build each action after
    // the trace has been cleared.
    std::function<ExecutionPtr()> build;
    int updates;
    // When set, the loop writes "suppressAll", suppresses, and makes one more step. Such a trace
    // ends in a marker one above the updates field, without "finished".
    bool suppressAfter;
    std::vector<std::string> trace;
  };
  const std::vector<Case> cases = {
      {"a sequence runs one child per update, starting it in the update that runs it",
       [] {
         return std::make_unique<SequenceExecution>(nullptr,
                                                    executionList(probe("a", 1), probe("b", 2)));
       },
       4,
       false,
       {"#1", "a.start", "a.update", "a.end", "a.freed", "#2", "b.start", "b.update", "#3",
        "b.update", "b.end", "b.freed", "finished", "#4"}},
      {"a sequence suppressed during its wait calls its pending callback at once",
       [] {
         // The wait needs 31 updates, so it is still running after 10, and it writes no entries of
         // its own. Probe c has not started, yet it is suppressed and freed too.
         return std::make_unique<SequenceExecution>(
             nullptr, executionList(std::make_unique<WaitExecution>(nullptr, 0.5), note("called"),
                                    probe("c", 1)));
       },
       10,
       true,
       {"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9", "#10", "suppressAll", "called",
        "c.suppress", "c.freed", "#11"}},
      {"a sequence suppressed after its callback ran leaves the callback alone",
       [] {
         return std::make_unique<SequenceExecution>(
             nullptr, executionList(note("called"), probe("b", 5), probe("c", 1)));
       },
       2,
       true,
       {"#1", "called", "#2", "b.start", "b.update", "suppressAll", "b.suppress", "b.freed",
        "c.suppress", "c.freed", "#3"}},
      {"a sequence suppressed before it started suppresses every child, callbacks too",
       [] {
         return std::make_unique<SequenceExecution>(nullptr,
                                                    executionList(probe("a", 1), note("called")));
       },
       0,
       true,
       {"suppressAll", "a.suppress", "a.freed", "called", "#1"}},
      {"an empty sequence finishes on its first update",
       [] { return std::make_unique<SequenceExecution>(nullptr, std::vector<ExecutionPtr>{}); },
       1,
       false,
       {"#1", "finished"}},
      {"a concurrent group starts all, frees each as it ends, finishes with the longest",
       [] {
         // All three starts come before the first update. Probe a is freed before b is updated in
         // the same step, so a child does not wait for its siblings to be let go.
         return std::make_unique<ConcurrentExecution>(
             nullptr, executionList(probe("a", 1), probe("b", 3), probe("c", 2)));
       },
       3,
       false,
       {"#1", "a.start", "b.start", "c.start", "a.update", "a.end", "a.freed", "b.update",
        "c.update", "#2", "b.update", "c.update", "c.end", "c.freed", "#3", "b.update", "b.end",
        "b.freed", "finished"}},
      {"a suppressed concurrent group suppresses the children still running",
       [] {
         return std::make_unique<ConcurrentExecution>(nullptr,
                                                      executionList(probe("a", 1), probe("b", 3)));
       },
       1,
       true,
       {"#1", "a.start", "b.start", "a.update", "a.end", "a.freed", "b.update", "suppressAll",
        "b.suppress", "b.freed", "#2"}},
      {"an empty concurrent group finishes on its first update",
       [] { return std::make_unique<ConcurrentExecution>(nullptr, std::vector<ExecutionPtr>{}); },
       1,
       false,
       {"#1", "finished"}},
      {"a loop starts a child on its first turn only, clears it between turns, never ends",
       [] {
         // In step 4, a is updated without a second start. Probe b again needs two updates, so
         // step 5 shows no reset after its update: both its count and its done flag were cleared
         // after the first turn. Suppression reaches a as well, although b is the child in
         // progress.
         return std::make_unique<LoopExecution>(nullptr,
                                                executionList(probe("a", 1), probe("b", 2)));
       },
       5,
       true,
       {"#1",       "a.start",     "a.update",   "a.reset", "#2",         "b.start", "b.update",
        "#3",       "b.update",    "b.reset",    "#4",      "a.update",   "a.reset", "#5",
        "b.update", "suppressAll", "a.suppress", "a.freed", "b.suppress", "b.freed", "#6"}},
      {"nested composites: a sequence inside a concurrent group",
       [] {
         // c.start precedes a.start because the group starts the sequence, but the sequence starts
         // its own child only when it is updated. Probe c ends in step 1, and the group then lasts
         // until the sequence ends in step 2.
         return std::make_unique<ConcurrentExecution>(
             nullptr, executionList(std::make_unique<SequenceExecution>(
                                        nullptr, executionList(probe("a", 1), probe("b", 1))),
                                    probe("c", 1)));
       },
       2,
       false,
       {"#1", "c.start", "a.start", "a.update", "a.end", "a.freed", "c.update", "c.end", "c.freed",
        "#2", "b.start", "b.update", "b.end", "b.freed", "finished"}},
  };
  for (const auto& c : cases) {
    // The manager is emptied before the trace is cleared, so entries written by anything freed
    // here do not leak into the next case.
    director().actions().clear();
    g_trace.clear();
    stepCount_ = 0;
    push(c.build());
    for (int i = 0; i < c.updates; ++i) step();
    if (c.suppressAfter) {
      g_trace.push_back("suppressAll");
      director().actions().suppressAll();
      // Keeps the next step from writing "finished", which is reserved for actions that ran to
      // their own end.
      held_ = false;
      step();
      EXPECT_EQ(director().actions().count(), 0u) << c.what;
    }
    EXPECT_EQ(g_trace, c.trace) << c.what;
  }
}

TEST_F(ExecutionTest, SuppressedCompositesAreEmptyAfterwards) {
  SequenceExecution seq(nullptr, executionList(probe("a", 1), probe("b", 1)));
  seq.onStart();
  seq.onUpdate();
  // The index counts from 1: a ended in the only update, so the sequence now stands at its second
  // child. Suppression then touches b alone.
  EXPECT_EQ(seq.index(), 2u);
  seq.onSuppress();
  EXPECT_EQ(seq.size(), 0u);
  ConcurrentExecution group(nullptr, executionList(probe("c", 4)));
  group.onStart();
  group.onSuppress();
  EXPECT_EQ(group.size(), 0u);
  LoopExecution loop(nullptr, executionList(probe("d", 4)));
  // The loop was not started, so d is suppressed and freed without a start entry.
  loop.onSuppress();
  EXPECT_EQ(loop.size(), 0u);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.start", "a.update", "a.end", "a.freed",
                                               "b.suppress", "b.freed", "c.start", "c.suppress",
                                               "c.freed", "d.suppress", "d.freed"}));
}

TEST_F(ExecutionTest, CallbacksRunExactlyOnce) {
  struct Case {
    const char* what;
    int updatesBefore;
    bool suppress;
    int calls;
  };
  const std::vector<Case> cases = {
      {"updated", 1, false, 1},
      {"suppressed before its update", 0, true, 1},
      {"suppressed after it ran", 1, true, 1},
  };
  for (const auto& c : cases) {
    int calls = 0;
    CallbackExecution cb(nullptr, [&] { ++calls; });
    for (int i = 0; i < c.updatesBefore; ++i) cb.onUpdate();
    if (c.suppress) {
      cb.onSuppress();
      // The second suppression must add no call, whether the first one made the call or found it
      // already made.
      cb.onSuppress();
    }
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_TRUE(cb.isDone()) << c.what;
  }
}

TEST_F(ExecutionTest, FunctionsPollOrRunForTheirTime) {
  struct Case {
    const char* what;
    double duration;
    int trueOnCall;  // the polled function answers true on this call (0: never)
    int updates;     // updates until done
    int calls;       // function calls in those updates
  };
  // A duration of 0 polls until the function answers true. A positive duration ignores the answer
  // and runs for its time: 0.05 is three steps, so the fourth update finishes the action without
  // calling the function, which leaves 3 calls.
  const std::vector<Case> cases = {
      {"polled, true on the third call", 0, 3, 3, 3},
      {"polled, true at once", 0, 1, 1, 1},
      {"timed, called on every update but the last", 0.05, 0, 4, 3},
      {"timed, its result ignored", 0.05, 1, 4, 3},
  };
  for (const auto& c : cases) {
    int calls = 0;
    FuncExecution f(nullptr, c.duration, [&] { return ++calls == c.trueOnCall; });
    int updates = 0;
    while (!f.isDone() && updates < 100) {
      f.onUpdate();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
    f.onSuppress();
    EXPECT_EQ(calls, c.calls) << c.what << ": a finished function is not called again";
  }
  int calls = 0;
  FuncExecution running(nullptr, 0, [&] { ++calls; });  // a function without an answer
  // With a duration of 0 and no answer to stop it, the function is called on all five updates and
  // the action stays unfinished. The first suppression makes the sixth call and the second adds
  // none.
  for (int i = 0; i < 5; ++i) running.onUpdate();
  EXPECT_FALSE(running.isDone());
  running.onSuppress();
  running.onSuppress();
  EXPECT_EQ(calls, 6) << "suppressed, it is called once more";
}

TEST_F(ExecutionTest, ACallbackMaySkipEverythingAndStartAFreshAnimation) {
  // The pattern of a screen that starts an animation which must not overlap an older one.
  push(std::make_unique<SequenceExecution>(
      nullptr, executionList(note("first"),
                             std::make_unique<CallbackExecution>(
                                 nullptr,
                                 [] {
                                   g_trace.push_back("skip");
                                   // Runs in the middle of the manager's own update and suppresses
                                   // the very sequence that is calling it. The callback must not
                                   // be called again by that suppression, so "skip" appears once.
                                   director().actions().suppressAll();
                                   director().actions().push(probe("fresh", 1));
                                 }),
                             probe("late", 1))));
  // Pushed after the sequence, so it is updated after it. In step 2 it is therefore suppressed
  // before its turn and has no second update entry.
  push(probe("other", 10));
  step();
  step();
  step();
  // "other" is suppressed first but freed only after "late", so suppression and release are
  // separate moments here. The fresh probe, pushed during step 2, starts in step 3.
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "#1", "first", "other.start", "other.update", "#2", "skip",
                         "other.suppress", "late.suppress", "late.freed", "other.freed", "#3",
                         "fresh.start", "fresh.update", "fresh.end", "fresh.freed", "finished"}));
}

TEST_F(ExecutionTest, EmptySlotsInAListAreLeftOut) {
  std::vector<ExecutionPtr> list;
  list.push_back(nullptr);
  list.push_back(probe("a", 1));
  SequenceExecution seq(nullptr, std::move(list));
  EXPECT_EQ(seq.size(), 1u);
  // A loop without children has nothing to update or suppress, and it still does not count as
  // done.
  LoopExecution loop(nullptr, {});
  loop.onUpdate();
  loop.onSuppress();
  EXPECT_FALSE(loop.isDone());
}

}  // namespace
}  // namespace quop
