/*
 * Runs the fixed step of the game and passes input and drawing through three node trees: the
 * current scene, the world overlay and the HUD. step() applies queued scene changes, dispatches
 * queued events, updates the trees, runs the actions and last frees what was marked for release.
 * Scene changes and releases are queued so that they happen at these fixed points. Receivers are
 * kept as handles across handler calls, because a handler may free any of them. Pointer and key
 * events that no receiver claims go to the router.
 */
#include "engine/scene/director.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/render.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/scene/window_focus.h"

namespace quop {
namespace {

// Where the draw-order walk of the scene, the world overlay and the HUD reaches a receiver:
// its tree, then (z, child index) from the root down, then its index among its node's
// components. A node comes before its children; equal z keep child order.
struct DrawKey {
  // The first pair is the tree's number (0 scene, 1 overlay, 2 HUD). A node with z 5 that is child
  // 0 of the scene root has {(0,0), (5,0)}; its own child adds a third pair, and the longer path
  // compares greater, so the child counts as drawn later.
  std::vector<std::pair<int, int>> path;
  size_t component = 0;
  bool operator<(const DrawKey& o) const {
    if (path != o.path) return path < o.path;
    return component < o.component;
  }
};

// The key of a receiver that takes keys and that the walk reaches (its node and every node
// above it enabled, in one of the trees); nothing for any other.
std::optional<DrawKey> keyTakerKey(const EventReceiver& r, const std::array<Node*, 3>& trees) {
  if (!r.wantsKeys) return std::nullopt;
  Node* n = r.node();
  GameObject* go = n ? n->gameObject() : nullptr;
  if (!go) return std::nullopt;
  DrawKey key;
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &r) key.component = i;
  // Pairs are gathered from the node upwards and reversed at the end. The loop stops at the root,
  // which adds its tree number in place of its z order.
  for (; n->parent(); n = n->parent()) {
    if (!n->enabled()) return std::nullopt;
    key.path.emplace_back(n->zOrder(), n->indexInParent());
  }
  if (!n->enabled()) return std::nullopt;
  // Scenes lower in the stack, the camera tree and detached nodes are not among the trees, so
  // receivers there get no keys.
  auto tree = std::find(trees.begin(), trees.end(), n);
  if (tree == trees.end() || !*tree) return std::nullopt;
  key.path.emplace_back(static_cast<int>(tree - trees.begin()), 0);
  std::reverse(key.path.begin(), key.path.end());
  return key;
}

}  // namespace

// Both trees exist from construction on, and reset() replaces them at once; other methods
// dereference them without a null check.
Director::Director() : hud_(Node::create("hud")), overlay_(Node::create("world overlay")) {}
Director::~Director() = default;

Director& director() {
  static Director d;
  return d;
}

Node* Director::currentScene() const { return scenes_.empty() ? nullptr : scenes_.back().get(); }

// Only queues the change: currentScene() keeps answering the old scene until the next step begins.
// A null scene is ignored.
void Director::replaceScene(std::unique_ptr<Node> scene) {
  if (!scene) return;
  sceneRequests_.push_back({SceneRequest::Replace, std::move(scene)});
}
void Director::pushScene(std::unique_ptr<Node> scene) {
  if (!scene) return;
  sceneRequests_.push_back({SceneRequest::Push, std::move(scene)});
}
// Returns the scene that will be current once this pop is applied, found by replaying the queued
// requests on a copy of the stack. With A and B stacked and a push of C waiting, the copy is A, B,
// C and the answer is B. With one scene left it returns null, and the pop is later ignored with a
// warning.
Node* Director::popScene() {
  // The stack as the requests before this pop leave it.
  std::vector<Node*> stack;
  for (const auto& s : scenes_) stack.push_back(s.get());
  for (const auto& r : sceneRequests_) {
    if (r.kind == SceneRequest::Pop) {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (r.kind == SceneRequest::Replace && !stack.empty()) stack.pop_back();
    stack.push_back(r.scene.get());
  }
  sceneRequests_.push_back({SceneRequest::Pop, nullptr});
  return stack.size() > 1 ? stack[stack.size() - 2] : nullptr;
}

void Director::applySceneChanges() {
  // A scene's on-enter may ask for another change: it waits for the next step.
  std::vector<SceneRequest> requests;
  requests.swap(sceneRequests_);
  if (!requests.empty()) updatesChanged();
  for (auto& r : requests) {
    std::unique_ptr<Node> leaving;
    Node* old = currentScene();
    if (r.kind == SceneRequest::Pop && scenes_.size() <= 1) {
      logWarning("Director: pop with no scene underneath; ignored");
      continue;
    }
    ++sceneChanges_;
    // The covered scene gets its exit call on a push too, though it stays in the stack; a later
    // pop that uncovers it calls its on-enter again.
    if (old && old->onExit) old->onExit(*old);
    if (r.kind == SceneRequest::Replace || r.kind == SceneRequest::Pop) {
      if (!scenes_.empty()) {
        leaving = std::move(scenes_.back());
        scenes_.pop_back();
      }
    }
    if (r.scene) scenes_.push_back(std::move(r.scene));
    Node* now = currentScene();
    if (now && now->onEnter) now->onEnter(*now);
    // `leaving` (the old scene) is freed here, after the new scene entered.
  }
}

// Unlike a scene change this takes effect at once: the previous camera node is freed inside the
// call, so pointers to it end here. Null removes the camera.
Node* Director::setCameraNode(std::unique_ptr<Node> camera) {
  updatesChanged();
  camera_ = std::move(camera);
  return camera_.get();
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::addPauseExemption(int componentType) { pauseExemptTypes().insert(componentType); }
void Director::removePauseExemption(int componentType) { pauseExemptTypes().erase(componentType); }
bool Director::isPauseExempt(int componentType) const {
  return pauseExemptTypes().count(componentType) != 0;
}

double Director::time() const { return static_cast<double>(steps_) * FIXED_UPDATE_INTERVAL; }
// After 600 steps, 120 of them paused, this is 480 intervals while time() is 600.
double Director::timeWithoutPause() const {
  return static_cast<double>(steps_ - pausedSteps_) * FIXED_UPDATE_INTERVAL;
}

bool Director::isHudNode(const Node* n) const {
  for (; n; n = n->parent())
    if (n == hud_.get()) return true;
  return false;
}

// The name is the key: adding a hook under a known name replaces its phase and function but keeps
// its place in the order of calls.
void Director::addStepHook(StepPhase phase, std::string name, std::function<void()> fn) {
  for (auto& h : hooks_) {
    if (h.name == name) {
      h.phase = phase;
      h.fn = std::move(fn);
      return;
    }
  }
  hooks_.push_back({phase, std::move(name), std::move(fn)});
}

void Director::runHooks(StepPhase phase) {
  // The size is read again each round, so a hook that another hook adds for this phase still runs
  // in this pass.
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase && hooks_[i].fn) hooks_[i].fn();
}

void Director::step() {
  applySceneChanges();
  if (!events_.empty()) {
    std::vector<Event> queued;
    // Swapped out first, so events posted by the handlers wait for the next step instead of
    // extending this loop.
    queued.swap(events_);
    for (const auto& e : queued) dispatchEvent(e);
  }
  runHooks(StepPhase::BeforeUpdate);
  // Read once, after events and the first hooks: a pause they ask for holds in this step, while
  // one asked for during the updates starts with the next. The HUD is run as never paused, and the
  // actions advance during a pause as well.
  bool worldPaused = paused_;
  if (Node* scene = currentScene()) sceneUpdates_.run(*scene, worldPaused);
  overlayUpdates_.run(*overlay_, worldPaused);
  if (camera_) cameraUpdates_.run(*camera_, worldPaused);
  hudUpdates_.run(*hud_, false);
  runHooks(StepPhase::Physics);
  actions_.update();
  runHooks(StepPhase::AfterActions);
  // Releases come after the updates, hooks and actions, so a node released during them stays valid
  // until here. The step count rises afterwards, so time() is constant through those stages.
  commitReleases();
  ++steps_;
  if (worldPaused) ++pausedSteps_;
}

void Director::releaseLater(Node* n) {
  // Held as a handle, so a node queued twice, or freed along with its parent in the meantime,
  // reads as null later and is skipped.
  if (n) releases_.emplace_back(n);
}
void Director::releaseComponentLater(Component* c) {
  if (c) componentReleases_.emplace_back(c);
}

void Director::commitReleases() {
  // Freeing can run destructors that ask for more releases: loop until none is left.
  while (!releases_.empty() || !componentReleases_.empty()) {
    std::vector<Handle<Component>> comps;
    comps.swap(componentReleases_);
    for (auto& h : comps) {
      Component* c = h.get();
      if (c && c->gameObject()) c->gameObject()->removeComponent(c);  // freed here
    }
    std::vector<Handle<Node>> nodes;
    nodes.swap(releases_);
    for (auto& h : nodes) {
      Node* n = h.get();
      if (!n) continue;
      if (Node* p = n->parent()) {
        p->removeChild(n);  // the returned owner frees the subtree
        continue;
      }
      auto it =
          std::find_if(scenes_.begin(), scenes_.end(), [n](const auto& s) { return s.get() == n; });
      if (it != scenes_.end()) {
        // Only the current scene gets the exit call; a scene covered by a push had its own when it
        // was covered.
        if (it->get() == currentScene() && n->onExit) n->onExit(*n);
        scenes_.erase(it);
        ++sceneChanges_;
        continue;
      }
      n->releasePending_ = false;
      logWarning("Node::release: ", n->describe(), " has no parent and is not a scene; kept");
    }
  }
}

void Director::postEvent(const Event& e) {
  // Events are dropped, not delayed, while input is paused; those already queued are still
  // dispatched.
  if (inputPaused_) return;
  events_.push_back(e);
}

void Director::setFocus(EventReceiver* r) {
  EventReceiver* old = focus_.get();
  if (old == r) return;
  // The new focus is in place before the old receiver is told, so its handler sees the new state
  // and a focus change it makes is not overwritten.
  focus_ = r;
  if (old) old->handleLostFocus();
}

// Lists receivers parent first and children in draw order, so a later entry is drawn above an
// earlier one. Each comes with its local-to-screen transform. A disabled node hides its whole
// subtree.
void Director::collectReceivers(Node& n, const Affine& view,
                                std::vector<std::pair<EventReceiver*, Affine>>& out) {
  if (!n.enabled()) return;
  Affine m = view * n.localMatrix();
  if (GameObject* go = n.gameObject())
    for (const auto& c : go->components())
      if (c->type() == GC_EVENT_RECEIVER_TYPE)
        out.emplace_back(static_cast<EventReceiver*>(c.get()), m);
  for (Node* child : n.childrenInDrawOrder()) collectReceivers(*child, m, out);
}

void Director::collectAllReceivers(std::vector<std::pair<EventReceiver*, Affine>>& out) {
  // In draw order: the scene, the world overlay, the HUD.
  if (Node* scene = currentScene()) collectReceivers(*scene, worldView(), out);
  collectReceivers(*overlay_, worldView(), out);
  collectReceivers(*hud_, hudView(), out);
}

std::vector<EventReceiver*> Director::receiversUnder(double sx, double sy) {
  // Draw order is world then HUD; the topmost (last drawn) is offered the event first.
  std::vector<std::pair<EventReceiver*, Affine>> all;
  collectAllReceivers(all);
  std::vector<EventReceiver*> out;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // The point is brought into the receiver's own space. With a plain shift of (100, 50), screen
    // point (110, 70) is tested as (10, 20).
    Vec2 local = it->second.inverse().apply({sx, sy});
    if (it->first->contains(local.x, local.y)) out.push_back(it->first);
  }
  return out;
}

void Director::hitTest(double sx, double sy) {
  std::vector<Handle<EventReceiver>> hits;
  for (EventReceiver* r : receiversUnder(sx, sy)) hits.emplace_back(r);
  for (auto& h : hits)
    if (EventReceiver* r = h.get()) r->handleHittest();
}

void Director::dispatchEvent(const Event& e) {
  // Held keys are tracked before the keyboard switch is checked, so the set stays right while keys
  // are not being delivered. Losing the display empties it, since a key let go in another window
  // may never report its release here.
  if (e.type == EventType::KeyDown) heldKeys_.insert(e.keycode);
  if (e.type == EventType::KeyUp) heldKeys_.erase(e.keycode);
  if (e.type == EventType::DisplaySwitchOut) {
    heldKeys_.clear();
    // Straight to the game, whatever the router makes of the state of play.
    callLostFocusEntryPoint();
  }
  if (e.isKey()) {
    if (!keyboard_) return;
    dispatchKey(e);
  } else if (e.isPointer()) {
    dispatchPointer(e);
  } else if (router_) {
    router_(e);
  }
}

void Director::dispatchKey(const Event& e) {
  // In draw order as the receivers under a pointer are; the topmost is asked first.
  // Found among the live receivers rather than by a walk over every node of the trees.
  const std::array<Node*, 3> trees{currentScene(), overlay_.get(), hud_.get()};
  std::vector<std::pair<DrawKey, EventReceiver*>> all;
  for (EventReceiver* r : EventReceiver::alive())
    if (auto key = keyTakerKey(*r, trees)) all.emplace_back(std::move(*key), r);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Handle<EventReceiver>> takers;
  for (auto it = all.rbegin(); it != all.rend(); ++it) takers.emplace_back(it->second);
  for (auto& h : takers) {
    EventReceiver* r = h.get();
    // Checked again just before the offer, because an earlier receiver's handler may have freed,
    // detached or disabled this one.
    if (r && r->node() && r->node()->enabledInTree() && r->handleKey(e)) return;
  }
  if (router_) router_(e);
}

// Offers a pointer event in a fixed order until something claims it: the focused receiver if it
// leads, then for a release the away receivers that asked for it, then those under the pointer
// from the top down, then for a release the focused one, and last the router. Hover calls come
// before all this and claim nothing.
void Director::dispatchPointer(const Event& e) {
  std::vector<Handle<EventReceiver>> under;
  for (EventReceiver* r : receiversUnder(e.x, e.y)) under.emplace_back(r);

  if (e.type == EventType::MouseAxes) {
    // Leave before enter, so that a hover moves cleanly from one receiver to the next.
    auto contains = [](const std::vector<Handle<EventReceiver>>& v,
                       const Handle<EventReceiver>& h) {
      return std::find(v.begin(), v.end(), h) != v.end();
    };
    // With A and B hovered before and B and C under the pointer now, A gets leave, C gets enter
    // and B hears nothing.
    std::vector<Handle<EventReceiver>> before = hovered_;
    hovered_ = under;
    for (auto& h : before)
      if (h && !contains(under, h)) h->handleLeave(e);
    for (auto& h : under)
      if (h && !contains(before, h)) h->handleEnter(e);
  }

  std::vector<Handle<EventReceiver>> handedAway;
  if (focusLeads(e, under, handedAway)) {
    // This return skips handReleaseAway, which otherwise empties the list, so the press is closed
    // here.
    if (e.isRelease()) pressWitnesses_[pointerId(e)].clear();
    return;
  }
  if (e.isRelease() && handReleaseAway(e, under, handedAway)) return;
  auto& witnesses = pressWitnesses_[pointerId(e)];
  // A new press discards witnesses left by an earlier press whose release never arrived.
  if (e.isPress()) witnesses.clear();
  for (auto& h : under) {
    EventReceiver* r = h.get();
    if (!r) continue;
    // Noted before the call, so the receiver that claims the press is a witness too; those below
    // it were never offered the press and are not.
    if (e.isPress() && r->releaseAway) witnesses.push_back(h);
    if (r->handleMouse(e)) {
      // The handle is asked again because the handler may have freed its receiver; the focus is
      // then cleared instead of pointing at it.
      if (e.isPress()) setFocus(h.get());
      return;
    }
  }
  // A release away from the receiver that took the press still reaches it.
  if (e.isRelease()) {
    Handle<EventReceiver> f = focus_;
    auto among = [&f](const std::vector<Handle<EventReceiver>>& v) {
      return std::find(v.begin(), v.end(), f) != v.end();
    };
    Event away = e;
    away.away = true;
    // The two lists hold receivers that were already offered this release; checking them keeps the
    // focused one from getting it twice.
    if (f && inLiveTree(f->node()) && !among(under) && !among(handedAway) && f->handleMouse(away))
      return;
  }
  if (e.isPress()) setFocus(nullptr);
  if (router_) router_(e);
}

// The mouse uses -1, so its press witnesses are kept apart from those of each touch.
int Director::pointerId(const Event& e) {
  bool touch = e.type == EventType::TouchBegin || e.type == EventType::TouchEnd ||
               e.type == EventType::TouchMove || e.type == EventType::TouchCancel;
  return touch ? e.touchId : -1;
}

// Climbs to the root and compares it with the four trees in use. A scene covered by another is not
// live, and enabled flags play no part.
bool Director::inLiveTree(const Node* n) const {
  if (!n) return false;
  const Node* root = n;
  while (root->parent()) root = root->parent();
  return root == hud_.get() || root == camera_.get() || root == overlay_.get() ||
         root == currentScene();
}

// Lets a focused receiver that leads go before the others. A press only reorders the list and
// returns false, leaving the offer to the caller's loop. Any other event is offered right here,
// with away set when the pointer is outside; the receiver is then taken out of under and noted in
// offered, so that it is not asked again.
bool Director::focusLeads(const Event& e, std::vector<Handle<EventReceiver>>& under,
                          std::vector<Handle<EventReceiver>>& offered) {
  Handle<EventReceiver> f = focus_;
  if (!f || !f->leadsWhileFocused || !inLiveTree(f->node()) || !f->node()->enabledInTree())
    return false;
  auto it = std::find(under.begin(), under.end(), f);
  if (e.isPress()) {
    // Over its box, before the other receivers of its layer (a HUD above it keeps its own).
    if (it == under.end()) return false;
    const bool hud = isHudNode(f->node());
    auto first = std::find_if(under.begin(), it, [&](const Handle<EventReceiver>& h) {
      return h && isHudNode(h->node()) == hud;
    });
    // Moves the focused receiver to the front of its own layer and keeps the rest in order. With H
    // in the HUD and A, B and focused F in the world, H, A, B, F becomes H, F, A, B.
    std::rotate(first, it, it + 1);
    return false;
  }
  Event ev = e;
  ev.away = it == under.end();
  if (it != under.end()) under.erase(it);
  offered.push_back(f);
  return f->handleMouse(ev);
}

bool Director::handReleaseAway(const Event& e, const std::vector<Handle<EventReceiver>>& under,
                               std::vector<Handle<EventReceiver>>& handed) {
  // The receivers that were offered this pointer's press and asked for its release wherever
  // it lands: those away from it get it first (a claim ends the dispatch).
  std::vector<Handle<EventReceiver>> witnesses;
  // Taking the list out uses up the press: one release is handed to its witnesses once.
  witnesses.swap(pressWitnesses_[pointerId(e)]);
  Event away = e;
  away.away = true;
  for (auto& h : witnesses) {
    EventReceiver* r = h.get();
    // Witnesses under the pointer are left to the caller's ordinary loop, and those in handed have
    // already had this release.
    if (!r || !inLiveTree(r->node()) || std::find(under.begin(), under.end(), h) != under.end() ||
        std::find(handed.begin(), handed.end(), h) != handed.end())
      continue;
    handed.push_back(h);
    if (r->handleMouse(away)) return true;
  }
  return false;
}

namespace {
void renderTree(Node& n, const Affine& parent, RenderContext& ctx) {
  if (!n.enabled()) return;
  Affine m = parent * n.localMatrix();
  if (GameObject* go = n.gameObject()) {
    for (const auto& c : go->components()) {
      // Set anew for each component, so a matrix or depth changed by one component's render does
      // not carry over to the next.
      ctx.setMatrix(m);
      ctx.depth = n.zOrder();
      c->render(ctx);
    }
  }
  for (Node* child : n.childrenInDrawOrder()) renderTree(*child, m, ctx);
}
}  // namespace

void Director::render(RenderContext& ctx) {
  if (clearEveryFrame) ctx.clear(Color::rgb(0, 0, 0));
  ctx.inHud = false;
  // Turning the scene off leaves the overlay, debug drawing and HUD visible. Debug drawing lies
  // above the world and below the HUD.
  if (Node* scene = currentScene(); scene && drawScene) renderTree(*scene, worldView(), ctx);
  renderTree(*overlay_, worldView(), ctx);
  if (debugDraw && debugDrawer_) debugDrawer_(ctx, worldView());
  ctx.inHud = true;
  renderTree(*hud_, hudView(), ctx);
  ctx.inHud = false;
  ctx.setMatrix({});
}

// Frees all trees without calling any scene's exit function. Step hooks and the debug drawer are
// kept.
void Director::reset() {
  updatesChanged();
  sceneUpdates_.clear();
  overlayUpdates_.clear();
  cameraUpdates_.clear();
  hudUpdates_.clear();
  sceneRequests_.clear();
  while (!scenes_.empty()) scenes_.pop_back();
  hud_ = Node::create("hud");
  overlay_ = Node::create("world overlay");
  camera_.reset();
  actions_.clear();
  // Emptied after the trees are freed, so releases requested by destructors on the way are dropped
  // as well.
  releases_.clear();
  componentReleases_.clear();
  events_.clear();
  router_ = nullptr;
  focus_.reset();
  hovered_.clear();
  pressWitnesses_.clear();
  steps_ = 0;
  pausedSteps_ = 0;
  ++sceneChanges_;  // the scenes went
  paused_ = false;
  keyboard_ = true;
  inputPaused_ = false;
  clearEveryFrame = true;
  drawScene = true;
  pauseExemptTypes().clear();
  editorMode = false;
  heldKeys_.clear();
  debugDraw = false;
}

}  // namespace quop
