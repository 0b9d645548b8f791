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

// The calls above the core, one typed wrapper each.
void editorProcessEvent(const Event& event) {
  callByName(EDITOR_PROCESS_EVENT, {Value(std::make_shared<EventValue>(event))});
}
void recordTap() {
  callByName(PLAY_TEST_RECORD_TAP, {callByName(GAME_ARBITER_EPISODE_INDEX, {}),
                                    callByName(GAME_ARBITER_LEVEL_INDEX, {})});
}
void arbiterQuop() { callByName(GAME_ARBITER_QUOP, {}); }
void arbiterQuopRelease() { callByName(GAME_ARBITER_QUOP_RELEASE, {}); }
void hudUpdateMousePosition(double x, double y) {
  callByName(HUD_UPDATE_MOUSE_POSITION, {Value(x), Value(y)});
}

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
      editorProcessEvent(event);
      break;
    default:
      break;  // the title and its menus take input through their own receivers
  }
}

void gameCommandModeProcessEvent(const Event& event) {
  // Any key, button or touch is the one button: which one is never looked at.
  if (event.isPress()) {
    recordTap();
    arbiterQuop();
  } else if (event.isRelease()) {
    arbiterQuopRelease();
  } else if (event.type == EventType::MouseAxes) {
    hudUpdateMousePosition(event.x, event.y);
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
