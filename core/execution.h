// Timed actions: an Execution is a native action of the engine's action manager that the
// game builds, nests into sequences, concurrent groups and loops, and pushes. Every one can
// be suppressed, which brings it to its end at once and runs its pending callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/action.h"

namespace quop {

class GameObject;

// The base of every timed action. It is its own native action: pushing it
// (`director().actions().push(std::move(action))`) hands it to the action manager, adopting
// it into a composite hands it to the composite. The manager's start, update, end and
// suppress steps call onStart, onUpdate, onEnd and onSuppress of the most derived class
// (the native action's callback slots of the same names are not used).
class Execution : public NativeAction {
 public:
  explicit Execution(GameObject* gameObject = nullptr) : NativeAction(gameObject) {}

  NativeAction& getBaseAction() { return *this; }
  bool isStarted() const { return started_; }

  virtual void onStart() { started_ = true; }
  virtual void onEnd() {}
  virtual void onSuppress() {}
  virtual void onUpdate() {}
  // Back to the start of its time for another turn of a loop; untimed actions have none.
  virtual void resetElapsed() {}

  void start() final { onStart(); }
  void update() final { onUpdate(); }
  void end() final { onEnd(); }
  void suppress() final { onSuppress(); }

 private:
  bool started_ = false;
};

using ExecutionPtr = std::unique_ptr<Execution>;

// A list of actions for a composite, from actions built in place:
// `executionList(std::make_unique<WaitExecution>(...), std::make_unique<...>(...))`.
template <class... A>
std::vector<ExecutionPtr> executionList(std::unique_ptr<A>... actions) {
  std::vector<ExecutionPtr> list;
  list.reserve(sizeof...(A));
  (list.push_back(std::move(actions)), ...);
  return list;
}

// Elapsed time in whole fixed steps: each update adds FIXED_UPDATE_INTERVAL, and counting
// steps rather than summing them keeps long runs exact (60 steps are exactly 1 s).
class TimeBase {
 public:
  // One update's step. True once the elapsed time is strictly greater than `duration`; the
  // elapsed time then reads as `duration`.
  bool advance(double duration);
  double elapsed() const { return elapsed_; }
  // Jumps to the end (a suppressed pop).
  void finish(double duration) { elapsed_ = duration; }
  void reset() {
    steps_ = 0;
    elapsed_ = 0;
  }

 private:
  int64_t steps_ = 0;
  double elapsed_ = 0;
};

// An action that runs for `duration` seconds on the shared time base. Each update either
// applies the progress (elapsed / duration) or, once the time is up, the final value.
class TimedExecution : public Execution {
 public:
  TimedExecution(GameObject* gameObject, double duration);
  double duration() const { return duration_; }
  double elapsedTime() const { return time_.elapsed(); }
  void onUpdate() override;
  void resetElapsed() override { time_.reset(); }

 protected:
  virtual void applyProgress(double fraction) {}
  virtual void applyFinal() {}
  // Adds one step; marks the action done and returns true once its time is up.
  bool advanceTime();
  TimeBase& time() { return time_; }

 private:
  double duration_;
  TimeBase time_;
};

// Calls a function once: on its first update, or when suppressed before that.
class CallbackExecution : public Execution {
 public:
  CallbackExecution(GameObject* gameObject, std::function<void()> func);
  void onUpdate() override;
  void onSuppress() override;

 private:
  std::function<void()> func_;
};

// Waits `duration` seconds.
class WaitExecution : public TimedExecution {
 public:
  WaitExecution(GameObject* gameObject, double duration) : TimedExecution(gameObject, duration) {}
};

// Calls a function on every update. With duration 0 it polls: the action finishes on the
// update on which the function returns true. With a duration it runs for that time,
// calling the function on every update but the last, whose result is ignored. Suppressed
// before its end, it calls the function once more.
class FuncExecution : public TimedExecution {
 public:
  template <class F>
  FuncExecution(GameObject* gameObject, double duration, F func)
      : TimedExecution(gameObject, duration), func_(asPoll(std::move(func))) {}
  void onUpdate() override;
  void onSuppress() override;

 private:
  template <class F>
  static std::function<bool()> asPoll(F func) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      return [f = std::move(func)]() mutable {
        f();
        return false;
      };
    } else {
      return [f = std::move(func)]() mutable { return static_cast<bool>(f()); };
    }
  }
  void call();
  std::function<bool()> func_;
};

// Runs its children one after the other: a child's start and first update fall in the same
// update, the next child starts on the next update. Suppressed, it suppresses every child
// that has not finished. Empty, it finishes on its first update.
class SequenceExecution : public Execution {
 public:
  SequenceExecution(GameObject* gameObject, std::vector<ExecutionPtr> sequence);
  void onStart() override;
  void onUpdate() override;
  void onSuppress() override;
  // 0 before the start, then the 1-based position of the current child.
  size_t index() const { return index_; }
  size_t size() const { return sequence_.size(); }

 private:
  std::vector<ExecutionPtr> sequence_;  // finished children are freed, leaving null
  size_t index_ = 0;
};

// Runs its children side by side, all started at once; finishes with the last of them.
class ConcurrentExecution : public Execution {
 public:
  ConcurrentExecution(GameObject* gameObject, std::vector<ExecutionPtr> concurrent);
  void onStart() override;
  void onUpdate() override;
  void onSuppress() override;
  // The children that have not finished.
  size_t size() const { return concurrent_.size(); }

 private:
  std::vector<ExecutionPtr> concurrent_;
};

// Runs its children one after the other, round and round, until it is suppressed. A child
// is started on its first turn only; between turns its done flag and time are cleared.
class LoopExecution : public Execution {
 public:
  LoopExecution(GameObject* gameObject, std::vector<ExecutionPtr> actionlist);
  void onUpdate() override;
  void onSuppress() override;
  // The 1-based position of the current child.
  size_t index() const { return index_; }
  size_t size() const { return actionlist_.size(); }

 private:
  std::vector<ExecutionPtr> actionlist_;
  size_t index_ = 1;
};

}  // namespace quop
