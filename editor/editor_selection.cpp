/*
 * Keeps three separate pieces of editor state, each in its own resettable slot: the selection with
 * its frame and notifiers, the candidates of a click, and a pending reference assignment. A change
 * of selection swaps the frame first, then stores the node, then tells the notifiers. Candidates
 * are filtered as they are added and picked by a 1-based index that wraps. Nodes are held through
 * handles, so a node that is gone reads as null and callers must check.
 */
#include "editor/editor_selection.h"

#include <cmath>

#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_handler.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "ui/ui_record.h"

namespace quop {
namespace EditorSelection {
namespace {

struct State {
  Handle<Node> selected;
  bool hasSelection = false;  // set while a node is selected, also once it is gone
  std::shared_ptr<EditorHandler> handler;
  std::vector<Notifier> notifiers;
};
State& state() { return resettableState<State>("editor.selection"); }

// Takes the frame off its node; the record and its node live until the end of the step, so
// a frame whose own handler replaces it returns safely.
void dropFrame() {
  State& s = state();
  if (!s.handler) return;
  // The move empties the slot before cleanup runs, so handlerOf finds no frame while the old one
  // is being taken down.
  std::shared_ptr<EditorHandler> frame = std::move(s.handler);
  keepRecordUntilStepEnd(frame);
  frame->cleanup();
}

}  // namespace

Node* get() { return state().selected.get(); }
bool isSet() { return get() != nullptr; }

void set(Node* object) {
  State& s = state();
  if (object && object == s.selected.get()) return;
  // Tests the flag and not the handle: once the selected node is gone the handle reads null, yet
  // its frame and the notifiers still have to hear of the clearing.
  if (!object && !s.hasSelection) return;
  dropFrame();
  if (object) {
    s.handler = std::make_shared<EditorHandler>(*object);
    s.handler->attachTo(*object);
  }
  // Stored before the notifiers run, so that get and handlerOf already answer for the new
  // selection inside them.
  s.selected = object;
  s.hasSelection = object != nullptr;
  // A notifier may change the list (the scene's own exit empties it): the copy runs.
  std::vector<Notifier> notifiers = s.notifiers;
  for (auto& n : notifiers) n(object);
}

void addNotifier(Notifier notifier) {
  state().notifiers.push_back(notifier);
  // Calls the parameter, not the stored copy, which the notifier could remove by changing the
  // list.
  notifier(get());
}
void resetNotifier() { state().notifiers.clear(); }
size_t notifierCount() { return state().notifiers.size(); }

EditorHandler* handlerOf(const Node& node) {
  State& s = state();
  return s.handler && s.selected.get() == &node ? s.handler.get() : nullptr;
}
Node* frameNodeOf(const Node& node) {
  EditorHandler* h = handlerOf(node);
  return h ? h->node() : nullptr;
}

}  // namespace EditorSelection

namespace LoopingSelection {
namespace {

constexpr double kSameClick = 5;

struct State {
  int index = 1;
  std::vector<Handle<Node>> candidates;
  Vec2 theClick;
  bool backgroundSelection = false;
};
State& state() { return resettableState<State>("editor.loopingSelection"); }

}  // namespace

bool isNewClick(double x, double y) {
  const Vec2 c = state().theClick;
  // Exactly 5 still counts as the same click: after (100, 100), x = 105 is the same and x = 106 is
  // new.
  return std::abs(x - c.x) > kSameClick || std::abs(y - c.y) > kSameClick;
}
void updateClick(double x, double y) { state().theClick = {x, y}; }
Vec2 theClick() { return state().theClick; }

bool isBackgroundNode(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (n->gameObject() && n->gameObject()->find(GAMEPLAY_SCROLLER_TYPE)) return true;
  return false;
}

void addCandidate(Node& node) {
  if (isBackgroundNode(node) == state().backgroundSelection) state().candidates.emplace_back(&node);
}
void clearCandidates() { state().candidates.clear(); }
int getSelectionCount() { return static_cast<int>(state().candidates.size()); }

Node* candidateAt(int place) {
  const State& s = state();
  if (place < 1 || place > getSelectionCount()) return nullptr;
  // A candidate that is gone gives null here although its place is still counted.
  return s.candidates[place - 1].get();
}

Node* getProperSelection() {
  Node* n = candidateAt(state().index);
  if (!n) return nullptr;
  logInfo("LoopingSelection.getProperSelection() ", n->describe());
  return n;
}

int index() { return state().index; }
void setIndex(int i) { state().index = i; }
void shiftIndex() {
  State& s = state();
  // With three candidates the index runs 1, 2, 3, 1; with none it comes back to 1.
  if (++s.index > getSelectionCount()) s.index = 1;
}

// Leaves backgroundSelection as it is: that is a setting, not part of one click.
void reset() {
  State& s = state();
  s.candidates.clear();
  s.index = 1;
  s.theClick = {};
}

bool backgroundSelection() { return state().backgroundSelection; }
void setBackgroundSelection(bool on) { state().backgroundSelection = on; }

}  // namespace LoopingSelection

namespace RefAssignmentManager {
namespace {

struct State {
  Handle<Node> assigned;
  AssignCallback callback;
};
State& state() { return resettableState<State>("editor.refAssignment"); }

}  // namespace

void setAssignedNode(Node* node) { state().assigned = node; }
Node* getAssignedNode() { return state().assigned.get(); }
void setAssignCallback(AssignCallback callback) { state().callback = std::move(callback); }
bool hasAssignCallback() { return static_cast<bool>(state().callback); }

void performAssignment() {
  State& s = state();
  Node* node = s.assigned.get();
  if (!node || !s.callback) return;
  // Both slots are emptied before the call, so a callback that starts another assignment does not
  // have it wiped afterwards. The explicit null is needed because a moved-from function has no
  // guaranteed state.
  AssignCallback callback = std::move(s.callback);
  s.callback = nullptr;
  s.assigned.reset();
  callback(node);
}

}  // namespace RefAssignmentManager
}  // namespace quop
