/*
 * Lets the editor select, re-parent and link objects with the mouse. Objects carry an event
 * receiver whose handlers are registered functions; these keep only a list of pressed nodes
 * themselves and go through the editor hooks for the rest. A left press marks the node, and the
 * release tells two cases apart. On a marked node it is a click, which runs a hit test and updates
 * the selection; on an unmarked one it ends a drag begun elsewhere, whose target the enter and
 * leave handlers have recorded.
 */
#include "level/editor_object.h"

#include <algorithm>
#include <vector>

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "level/editor_hooks.h"
#include "level/game_arbiter.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

constexpr double kEmptyWidth = 200;
constexpr double kEmptyHeight = 75;

struct State {
  // Nodes with a left press still waiting for its release. A handle can go empty when its node
  // dies; setMouseTracking sweeps those out.
  std::vector<Handle<Node>> tracking;
};
State& state() { return resettableState<State>("level.editorObject"); }

Node* nodeOf(EventReceiver& r) { return r.node(); }

// Adapts a handler to the engine's call form; a call without a receiver or an event answers false
// and does not reach `fn`.
template <class F>
const Function* defineMouse(const char* name, F fn) {
  return functions().define(name, [fn](CallArgs args) -> Value {
    auto* r = arg(args, 0).asComponentOf<EventReceiver>();
    const Event* e = eventOf(arg(args, 1));
    return r && e ? Value(fn(*r, *e)) : Value(false);
  });
}

template <class F>
const Function* definePlain(const char* name, F fn) {
  return functions().define(name, [fn](CallArgs args) -> Value {
    if (auto* r = arg(args, 0).asComponentOf<EventReceiver>()) fn(*r);
    return {};
  });
}

struct Handlers {
  const Function* mouse;
  const Function* lostFocus;
  const Function* hittest;
  const Function* enter;
  const Function* leave;
};

// The set is built on first use and kept, so installed receivers and the permanent ids share the
// same function objects.
const Handlers& handlers() {
  static const Handlers h = {
      defineMouse("tileObjectHandleMouseEvent", tileObjectHandleMouseEvent),
      definePlain("tileObjectHandleLostFocus", tileObjectHandleLostFocus),
      definePlain("tileObjectHandleHittest", tileObjectHandleHittest),
      defineMouse("tileObjectHandleMouseEnter", tileObjectHandleMouseEnter),
      defineMouse("tileObjectHandleMouseLeave", tileObjectHandleMouseLeave),
  };
  return h;
}

EventReceiver* receiverOf(Node* n) {
  return n && n->gameObject() ? n->gameObject()->get<EventReceiver>() : nullptr;
}

void setOutline(Node* n, bool on) {
  if (EventReceiver* r = receiverOf(n)) r->outline = on;
}

bool isLeftButton(const Event& e) { return e.button == 1; }

}  // namespace

bool isMouseTracking(const Node& node) {
  const auto& t = state().tracking;
  return std::any_of(t.begin(), t.end(), [&](const Handle<Node>& h) { return h.get() == &node; });
}

void setMouseTracking(Node& node, bool on) {
  auto& t = state().tracking;
  // Removing first keeps a node from being listed twice when a second press arrives without a
  // release in between.
  std::erase_if(t, [&](const Handle<Node>& h) { return !h || h.get() == &node; });
  if (on) t.emplace_back(&node);
}

const Function* tileObjectMouseHandler() { return handlers().mouse; }

void installEditorReceivers(EventReceiver& receiver) {
  const Handlers& h = handlers();
  receiver.mouseHandler = h.mouse;
  receiver.lostFocusHandler = h.lostFocus;
  receiver.hittestHandler = h.hittest;
  receiver.mouseEnterHandler = h.enter;
  receiver.mouseLeaveHandler = h.leave;
  if (Node* n = receiver.node()) setMouseTracking(*n, false);
}

void addPictureReceiver(GameObject& object, const Sprite& sprite) {
  auto* r = object.add<EventReceiver>();
  if (sprite.hasPicture()) {
    Vec2 size = sprite.contentSize();
    // Centres the box on the node: a 64 by 32 picture puts the corner at (-32, -16). Without a
    // picture no box is set here.
    r->setBox(-size.x / 2, -size.y / 2, size.x, size.y);
  }
  installEditorReceivers(*r);
}

std::unique_ptr<Node> createEmptyObject() {
  auto node = Node::create();
  auto* r = node->gameObject()->add<EventReceiver>();
  r->setBox(-kEmptyWidth / 2, -kEmptyHeight / 2, kEmptyWidth, kEmptyHeight);
  installEditorReceivers(*r);
  return node;
}

std::unique_ptr<Node> createTileObject(std::string_view descFile) {
  auto node = Node::create();
  GameObject* go = node->gameObject();
  auto* sprite = go->add<Sprite>();
  auto* source = go->add<BitmapSource>();
  logInfo("createTileObject: ", descFile);
  if (!descFile.empty()) {
    // Always the default folder: the editor's objects name their art relative to it.
    source->load(std::string(BITMAPSOURCE_FOLDER) + std::string(descFile));
    if (source->kind() == BitmapSourceKind::Keyframe) source->setPaused(true);
  }
  // Comes after the load because the box takes the picture's size as it is at this moment.
  addPictureReceiver(*go, *sprite);
  return node;
}

bool tileObjectHandleMouseEvent(EventReceiver& receiver, const Event& event) {
  if (GameArbiter::IsGameStarted()) return false;
  Node* node = nodeOf(receiver);
  if (!node) return false;
  const EditorHooks& editor = editorHooks();
  if (event.type == EventType::MouseButtonDown && isLeftButton(event)) {
    setMouseTracking(*node, true);
    return true;
  }
  if (event.type != EventType::MouseButtonUp || !isLeftButton(event)) return false;
  if (isMouseTracking(*node)) {
    setMouseTracking(*node, false);
    // The order matters: old candidates go first, then the hit test refills the list through
    // tileObjectHandleHittest, and only then is the first one read. The node that took the press
    // need not be the one selected.
    editor.clearCandidates();
    director().hitTest(event.x, event.y);
    if (Node* first = editor.firstCandidate()) {
      editor.setSelectionIndex(1);
      editor.setSelection(first);
      editor.updateClick(event.x, event.y);
      if (Node* frame = editor.selectionFrameOf(*first)) director().setFocus(receiverOf(frame));
    } else {
      editor.setSelection(nullptr);
    }
    return true;
  }
  // The press began elsewhere: on the inspector's attach button or on a reference button.
  int s = editor.currentState();
  if (s == STATE_ATTACH_NODE) {
    // The hovered node becomes the parent and the selected one the child. Target and state are
    // cleared even when the re-parenting is refused, so the drag ends with this release.
    editorAssignChildNode(editor.currentAttachedNode(), editor.selection());
    editor.setCurrentAttachedNode(nullptr);
    editor.setCurrentState(STATE_FREE);
  } else if (s == STATE_ASSIGN_REF) {
    editorAssignComponent();
    editor.setCurrentState(STATE_FREE);
  }
  return true;
}

bool tileObjectHandleMouseEnter(EventReceiver& receiver, const Event&) {
  const EditorHooks& editor = editorHooks();
  int s = editor.currentState();
  if (s == STATE_ATTACH_NODE) {
    receiver.outline = true;
    logInfo("Turn on attach node ", receiver.describe());
    editor.setCurrentAttachedNode(nodeOf(receiver));
  } else if (s == STATE_ASSIGN_REF) {
    receiver.outline = true;
    logInfo("Turn on ref object ", receiver.describe());
    editor.setAssignedNode(nodeOf(receiver));
  }
  return true;
}

bool tileObjectHandleMouseLeave(EventReceiver& receiver, const Event&) {
  const EditorHooks& editor = editorHooks();
  int s = editor.currentState();
  if (s == STATE_ATTACH_NODE) {
    receiver.outline = false;
    logInfo("Turn off attach node ", receiver.describe());
    editor.setCurrentAttachedNode(nullptr);
  } else if (s == STATE_ASSIGN_REF) {
    receiver.outline = false;
    logInfo("Turn off ref object ", receiver.describe());
    editor.setAssignedNode(nullptr);
  }
  return true;
}

void tileObjectHandleLostFocus(EventReceiver& receiver) {
  // Drops the pending press, so a later release over this node no longer counts as its click.
  if (Node* n = nodeOf(receiver)) setMouseTracking(*n, false);
}

void tileObjectHandleHittest(EventReceiver& receiver) {
  if (Node* n = nodeOf(receiver)) editorHooks().addCandidate(*n);
}

void editorAssignChildNode(Node* newParent, Node* child) {
  // Also covers a release with nothing hovered or nothing selected, since the hooks then give
  // null.
  if (!newParent || !child || newParent == child) return;
  // A parent inside the child's own subtree would cut the tree loose: refused.
  for (Node* p = newParent; p; p = p->parent())
    if (p == child) return;
  // Both positions are read before reparent, which changes the parent that the child's world
  // position depends on.
  Vec2 parentWorld = newParent->worldPosition();
  Vec2 childWorld = child->worldPosition();
  if (!child->reparent(newParent)) return;  // a scene root has no parent to leave
  // The local position is the difference in world space: a parent at (100, 50) and a child at
  // (130, 90) give (30, 40).
  child->setPosition(childWorld - parentWorld);
  setOutline(newParent, false);
}

void editorAssignComponent() {
  const EditorHooks& editor = editorHooks();
  Node* assigned = editor.assignedNode();
  // Without a target nothing is assigned; the mouse handler still sets the state back to free.
  if (!assigned) return;
  setOutline(assigned, false);
  editor.performAssignment();
}

void setupEditorObject() {
  const Handlers& h = handlers();
  // Saved data finds these functions by id, so an id must stay with its function.
  PlutoPersist::declarePermanent(Value(h.mouse), PERM_TILE_HANDLE_MOUSE_EVENT);
  PlutoPersist::declarePermanent(Value(h.lostFocus), PERM_TILE_HANDLE_LOST_FOCUS);
  PlutoPersist::declarePermanent(Value(h.hittest), PERM_TILE_HANDLE_HITTEST);
  PlutoPersist::declarePermanent(Value(h.enter), PERM_TILE_HANDLE_MOUSE_ENTER);
  PlutoPersist::declarePermanent(Value(h.leave), PERM_TILE_HANDLE_MOUSE_LEAVE);
}

}  // namespace quop
