/*
 * Drives actions by fixed steps and by their done flag. A timed action counts updates until its
 * duration is passed; a composite plays the manager's part for its children, calling their start,
 * update and end steps and reading isDone after each update. Suppression takes another path:
 * onSuppress is called instead of onEnd, and callbacks still pending run there.
 */
#include "core/execution.h"

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace quop {
namespace {

// Composites take only real actions: an empty slot in a list is a caller's slip.
std::vector<ExecutionPtr> withoutEmpty(std::vector<ExecutionPtr> list, const char* owner) {
  size_t before = list.size();
  std::erase_if(list, [](const ExecutionPtr& e) { return !e; });
  if (list.size() != before)
    logWarning(owner, ": empty slots in the list are left out (", before - list.size(), ")");
  return list;
}

// Suppresses and frees every child from `first` on, then empties the list.
void suppressFrom(std::vector<ExecutionPtr>& children, size_t first) {
  // Taken out first: a child's suppress step may run code that reaches this composite.
  std::vector<ExecutionPtr> taken;
  taken.swap(children);
  // Children before `first` get no suppress step and are freed with the local list. The others are
  // freed one by one, each before the next is suppressed.
  for (size_t i = first; i < taken.size(); ++i) {
    if (!taken[i]) continue;
    taken[i]->onSuppress();
    taken[i].reset();
  }
}

}  // namespace

bool TimeBase::advance(double duration) {
  ++steps_;
  elapsed_ = static_cast<double>(steps_) * FIXED_UPDATE_INTERVAL;
  // Strictly greater, so a 1 s duration reads exactly 1 on step 60 and ends on step 61, while
  // duration 0 ends on step 1.
  if (elapsed_ > duration) {
    elapsed_ = duration;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- timed

TimedExecution::TimedExecution(GameObject* gameObject, double duration)
    : Execution(gameObject), duration_(duration) {
  // Written as a negation so that NaN is caught along with negative values.
  if (!(duration >= 0)) {
    logWarning("Timed action: duration ", duration, " is not 0 or more; 0 is used");
    duration_ = 0;
  }
}

bool TimedExecution::advanceTime() {
  if (!time_.advance(duration_)) return false;
  // Set before onUpdate applies the final value, so applyFinal already sees the action as done.
  setDone(true);
  return true;
}

void TimedExecution::onUpdate() {
  if (advanceTime())
    applyFinal();
  else
    applyProgress(elapsedTime() / duration_);  // duration_ > 0 here: 0 finishes at once
}

// ---------------------------------------------------------------- callback, function

CallbackExecution::CallbackExecution(GameObject* gameObject, std::function<void()> func)
    : Execution(gameObject), func_(std::move(func)) {
  if (!func_) logWarning("CallbackExecution: no function to call; the action only finishes");
}

void CallbackExecution::onUpdate() {
  if (func_) func_();
  setDone(true);
}

void CallbackExecution::onSuppress() {
  if (isDone()) return;
  setDone(true);  // before the call: the function may suppress everything again
  if (func_) func_();
}

void FuncExecution::call() {
  if (func_) func_();
}

void FuncExecution::onUpdate() {
  // Polling leaves the time base alone. A void function is wrapped to return false, so with
  // duration 0 it runs on every update until suppressed.
  if (duration() == 0) {
    bool finished = func_ && func_();
    if (finished) setDone(true);
    return;
  }
  // With a duration of 1 s the function runs on updates 1 to 60; update 61 only finishes the
  // action.
  if (advanceTime()) return;
  call();
}

void FuncExecution::onSuppress() {
  if (isDone()) return;
  // Marked first, so a suppress reached from inside the function returns at the check above.
  setDone(true);
  call();
}

// ---------------------------------------------------------------- sequence

SequenceExecution::SequenceExecution(GameObject* gameObject, std::vector<ExecutionPtr> sequence)
    : Execution(gameObject), sequence_(withoutEmpty(std::move(sequence), "SequenceExecution")) {}

void SequenceExecution::onStart() {
  Execution::onStart();
  index_ = 1;
}

void SequenceExecution::onUpdate() {
  if (sequence_.empty()) {
    setDone(true);
    return;
  }
  // Index 0 means not started and size + 1 means finished; neither has a child to run.
  if (index_ < 1 || index_ > sequence_.size()) return;
  Execution* child = sequence_[index_ - 1].get();
  if (!child->isStarted()) child->onStart();
  child->onUpdate();
  if (!child->isDone()) return;
  child->onEnd();
  // The slot is emptied, not erased, so size() and the positions of later children stay the same.
  sequence_[index_ - 1].reset();
  if (++index_ > sequence_.size()) setDone(true);
}

// With index 3 of 4, suppression begins at slot 2 and reaches the third and fourth children. After
// the last child the start equals the size, so nothing is suppressed.
void SequenceExecution::onSuppress() { suppressFrom(sequence_, index_ == 0 ? 0 : index_ - 1); }

// ---------------------------------------------------------------- concurrent

ConcurrentExecution::ConcurrentExecution(GameObject* gameObject,
                                         std::vector<ExecutionPtr> concurrent)
    : Execution(gameObject),
      concurrent_(withoutEmpty(std::move(concurrent), "ConcurrentExecution")) {}

void ConcurrentExecution::onStart() {
  Execution::onStart();
  // onUpdate does not check isStarted, so it relies on this pass having started every child.
  for (auto& child : concurrent_) child->onStart();
}

void ConcurrentExecution::onUpdate() {
  for (auto& child : concurrent_) {
    child->onUpdate();
    if (!child->isDone()) continue;
    child->onEnd();
    child.reset();
  }
  // Erasing waits until the pass is over, because removing elements inside the loop would
  // invalidate its iterator. A group that was empty from the start finishes here on its first
  // update.
  std::erase_if(concurrent_, [](const ExecutionPtr& e) { return !e; });
  if (concurrent_.empty()) setDone(true);
}

void ConcurrentExecution::onSuppress() { suppressFrom(concurrent_, 0); }

// ---------------------------------------------------------------- loop

LoopExecution::LoopExecution(GameObject* gameObject, std::vector<ExecutionPtr> actionlist)
    : Execution(gameObject), actionlist_(withoutEmpty(std::move(actionlist), "LoopExecution")) {
  if (actionlist_.empty())
    logWarning("LoopExecution: no action to loop; it idles until it is suppressed");
}

void LoopExecution::onUpdate() {
  if (actionlist_.empty()) return;
  Execution* child = actionlist_[index_ - 1].get();
  if (!child->isStarted()) child->onStart();
  child->onUpdate();
  if (!child->isDone()) return;
  // Both resets are needed: a flag left set would end the next turn after one update, and time
  // left at the duration would end a timed child at once.
  child->setDone(false);
  child->resetElapsed();
  // Three children run as 1, 2, 3, 1. At most one child runs per update, so even zero-length
  // actions cannot spin within a single update.
  index_ = index_ >= actionlist_.size() ? 1 : index_ + 1;
}

// Starts at 0 because every child still has a turn to come; a callback that already ran this round
// has a cleared done flag and runs once more.
void LoopExecution::onSuppress() { suppressFrom(actionlist_, 0); }

}  // namespace quop
