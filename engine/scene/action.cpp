#include "engine/scene/action.h"

#include "engine/scene/game_object.h"

namespace quop {

NativeAction::NativeAction(GameObject* go) : target_(go), hadTarget_(go != nullptr) {}
NativeAction::~NativeAction() = default;

void NativeAction::start() {
  if (onStart) onStart();
}
void NativeAction::update() {
  if (onUpdate) onUpdate();
}
void NativeAction::end() {
  if (onEnd) onEnd();
}
void NativeAction::suppress() {
  if (onSuppress) onSuppress();
}

NativeAction* ActionManager::push(ActionPtr action) {
  if (!action) return nullptr;
  NativeAction* raw = action.get();
  (busy_ ? pending_ : running_).push_back({std::move(action), false});
  return raw;
}

void ActionManager::update() {
  busy_ = true;
  // Index loop: the vector does not grow while busy (pushes go to pending_).
  for (size_t i = 0; i < running_.size(); ++i) {
    if (!running_[i].action) continue;
    NativeAction* a = running_[i].action.get();
    if (a->hasTarget() && !a->gameObject()) {
      running_[i].action.reset();  // its object was freed: nothing left to animate
      continue;
    }
    current_ = a;
    if (!running_[i].started) {
      running_[i].started = true;
      a->start();
    }
    if (!a->isDone() && !currentSuppressed_) a->update();
    current_ = nullptr;
    if (currentSuppressed_) {
      // suppressAll() ran inside this action's own step: finish the job now.
      currentSuppressed_ = false;
      a->suppress();
      graveyard_.clear();
      continue;  // running_ was emptied by suppressAll
    }
    if (a->isDone()) {
      a->end();
      running_[i].action.reset();
    }
  }
  std::erase_if(running_, [](const Entry& e) { return !e.action; });
  busy_ = false;
  graveyard_.clear();
  for (auto& e : pending_) running_.push_back(std::move(e));
  pending_.clear();
}

void ActionManager::suppressAll() {
  std::vector<Entry> victims;
  victims.swap(running_);
  // Actions pushed before this call but not yet started are suppressed too; while an
  // update runs, pending_ holds actions pushed during this step, which are kept.
  if (!busy_) {
    for (auto& e : pending_) victims.push_back(std::move(e));
    pending_.clear();
  }
  bool wasBusy = busy_;
  busy_ = true;
  for (auto& e : victims) {
    if (!e.action) continue;
    if (e.action.get() == current_) {
      currentSuppressed_ = true;  // suppressed once its running step returns
      continue;
    }
    if (e.action->hasTarget() && !e.action->gameObject()) continue;
    e.action->suppress();
  }
  busy_ = wasBusy;
  // The action whose step called us must outlive this call.
  for (auto& e : victims) graveyard_.push_back(std::move(e));
  if (!busy_) {
    graveyard_.clear();
    for (auto& e : pending_) running_.push_back(std::move(e));
    pending_.clear();
  }
}

void ActionManager::clear() {
  running_.clear();
  pending_.clear();
  if (!busy_) graveyard_.clear();
}

}  // namespace quop
