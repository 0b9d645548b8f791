#include "core/input_router.h"

#include <memory>

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"

namespace quop {
namespace {

struct State {
  TablePtr queue;
};
State& state() { return resettableState<State>("core.inputRouter"); }

}  // namespace

void commandModeProcessEvent(const Event& event) {
  if (director().isPaused()) return;
  switch (gameState()) {
    case GS_GAMING:
      gameCommandModeProcessEvent(event);
      break;
    case GS_CUTSCENE:
      cutsceneCommandModeProcessEvent(event);
      break;
    case GS_EDITOR:
      callByName("editorCommandModeProcessEvent", {Value(std::make_shared<EventValue>(event))});
      break;
    default:
      break;  // the title and its menus take input through their own receivers
  }
}

void gameCommandModeProcessEvent(const Event& event) {
  // Any key, button or touch is the one button: which one is never looked at.
  if (event.isPress()) {
    callByName("playTestRecordTap", {callByName("GameArbiter.getGameEpisodeIndex", {}),
                                     callByName("GameArbiter.getGameLevelIndex", {})});
    callByName("GameArbiter.quop", {});
  } else if (event.isRelease()) {
    callByName("GameArbiter.quopRelease", {});
  } else if (event.type == EventType::MouseAxes) {
    callByName("updateMousePosition", {Value(event.x), Value(event.y)});
  }
}

void cutsceneCommandModeProcessEvent(const Event&) {}

TablePtr updateQueue() { return state().queue; }
void setUpdateQueue(TablePtr queue) { state().queue = std::move(queue); }

void flush_updatequeue() {
  // A record may queue more calls: they wait for the next flush in the new queue.
  TablePtr queue = state().queue;
  state().queue = Table::make();
  if (!queue) return;
  for (size_t i = 1;; ++i) {
    const TablePtr& record = queue->at(i).asTable();
    if (!record) break;
    std::vector<Value> items = record->listValues();
    if (items.empty()) continue;
    const Function* f = items.front().asFunction();
    if (f) f->call(CallArgs(items.data() + 1, items.size() - 1));
  }
}

void installInputRouter() {
  director().setRouter(commandModeProcessEvent);
  director().addStepHook(StepPhase::AfterActions, "core.flushUpdateQueue", flush_updatequeue);
}

}  // namespace quop
