// The director: current scene (replace, push, pop), the HUD layer, the camera node, pause,
// the clock, input dispatch and the fixed step that updates everything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"
#include "engine/scene/action.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "engine/scene/update_list.h"

namespace quop {

class Component;
class EventReceiver;
class RenderContext;

// Where a step hook runs inside Director::step().
enum class StepPhase {
  BeforeUpdate,  // after the scene change and the queued input, before component updates
  Physics,       // after component updates: the physics world steps here
  AfterActions,  // after the action manager's update, before releases are committed
};

class Director {
 public:
  Director();
  ~Director();

  // --- Scenes. Changes take effect at the start of the next step: the old scene's
  // on-exit runs, then the new scene's on-enter, then the old scene is freed.
  Node* currentScene() const;
  void replaceScene(std::unique_ptr<Node> scene);
  void pushScene(std::unique_ptr<Node> scene);
  // Asks for a pop; gives the scene that it will uncover (after the changes asked for
  // before it), or null when there is none below.
  Node* popScene();
  bool sceneChangePending() const { return !sceneRequests_.empty(); }
  size_t sceneDepth() const { return scenes_.size(); }
  // Counts the scene changes made so far (replace, push, pop, a scene released, a reset), so
  // that a module can tell that one happened since it last looked.
  uint64_t sceneChanges() const { return sceneChanges_; }

  // The HUD layer: screen-space nodes drawn above the world, kept across scene changes.
  Node& hud() { return *hud_; }
  // World-space nodes drawn over the current scene and kept across scene changes (a tool's
  // grid or marks): never part of a scene, so never stored with one.
  Node& worldOverlay() { return *overlay_; }
  // The camera node (updated every step, never drawn); null until set.
  Node* cameraNode() const { return camera_.get(); }
  Node* setCameraNode(std::unique_ptr<Node> camera);

  // --- Pause: world updates (scene and camera node) and physics stop, except for user
  // components that keep updating while paused; the HUD and actions go on.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // User component types that keep updating while paused (cleared by reset()).
  void addPauseExemption(int componentType);
  void removePauseExemption(int componentType);
  bool isPauseExempt(int componentType) const;

  // --- Clock, counted in fixed steps.
  uint64_t stepCount() const { return steps_; }
  double time() const;
  double timeWithoutPause() const;

  bool clearEveryFrame = true;
  // Off: render() leaves the current scene out (the world overlay and the HUD still draw).
  bool drawScene = true;
  // Switched on while a designer edits a level in place; nothing in the engine reads it.
  bool editorMode = false;
  bool keyboardEnabled() const { return keyboard_; }
  void setKeyboardEnabled(bool on) { keyboard_ = on; }
  // While input processing is paused, incoming events are dropped.
  void pauseInput() { inputPaused_ = true; }
  void resumeInput() { inputPaused_ = false; }
  bool inputPaused() const { return inputPaused_; }

  // --- Input. Posted events are dispatched at the start of the next step, in order.
  void postEvent(const Event& e);
  // Offers the event to receivers (HUD first, then the world, topmost first); the first
  // that answers true takes it; otherwise the router gets it.
  void dispatchEvent(const Event& e);
  void setRouter(std::function<void(const Event&)> router) { router_ = std::move(router); }
  // Whether the key is held down now, by the key events dispatched so far (a window switched
  // away from lets go of every key).
  bool keyHeld(int keycode) const { return heldKeys_.count(keycode) != 0; }
  // Calls the hit-test handler of every receiver whose box holds the screen point.
  void hitTest(double sx, double sy);
  EventReceiver* focus() const { return focus_.get(); }
  // Makes a receiver the current input node; the previous one gets its lost-focus call.
  void setFocus(EventReceiver* r);

  // --- View transforms: world to screen pixels, HUD to screen pixels.
  std::function<Affine()> worldViewProvider;
  std::function<Affine()> hudViewProvider;
  Affine worldView() const { return worldViewProvider ? worldViewProvider() : Affine{}; }
  Affine hudView() const { return hudViewProvider ? hudViewProvider() : Affine{}; }
  Vec2 screenToWorld(Vec2 s) const { return worldView().inverse().apply(s); }
  Vec2 worldToScreen(Vec2 w) const { return worldView().apply(w); }
  Vec2 screenToHud(Vec2 s) const { return hudView().inverse().apply(s); }
  Vec2 hudToScreen(Vec2 h) const { return hudView().apply(h); }
  // True when the node lies under the HUD layer.
  bool isHudNode(const Node* n) const;

  ActionManager& actions() { return actions_; }

  // --- The fixed step: scene change, queued input, BeforeUpdate hooks, updates (scene,
  // camera node, HUD), Physics hooks, actions, AfterActions hooks, releases, clock.
  void step();
  // Draws the scene through the world view, then (while `debugDraw` is on) the debug
  // drawer over it, then the HUD through the HUD view.
  void render(RenderContext& ctx);
  // Debug drawing of engine systems over the world (the physics shapes); off at start.
  bool debugDraw = false;
  // Installed once by the module that draws (kept by reset()).
  void setDebugDrawer(std::function<void(RenderContext&, const Affine& worldView)> fn) {
    debugDrawer_ = std::move(fn);
  }
  // Engine modules hook into the step (physics, animation systems).
  void addStepHook(StepPhase phase, std::string name, std::function<void()> fn);

  // Deferred frees, committed at the end of the step (and by commitReleases()).
  void releaseLater(Node* n);
  void releaseComponentLater(Component* c);
  void commitReleases();
  // Applies pending scene changes now (tests and start-up).
  void applySceneChanges();

  // Back to a fresh director: no scenes, empty HUD, no camera, no actions, clock at 0.
  // Step hooks and view providers, which engine modules install once, are kept.
  void reset();

 private:
  struct SceneRequest {
    enum Kind { Replace, Push, Pop } kind;
    std::unique_ptr<Node> scene;
  };
  struct Hook {
    StepPhase phase;
    std::string name;
    std::function<void()> fn;
  };
  void runHooks(StepPhase phase);
  std::vector<EventReceiver*> receiversUnder(double sx, double sy);
  void collectAllReceivers(std::vector<std::pair<EventReceiver*, Affine>>& out);
  void collectReceivers(Node& n, const Affine& view,
                        std::vector<std::pair<EventReceiver*, Affine>>& out);
  void dispatchPointer(const Event& e);
  void dispatchKey(const Event& e);
  // The mouse (-1) or the touch an event belongs to.
  static int pointerId(const Event& e);
  // True when the node hangs in the HUD, the camera node or the current scene.
  bool inLiveTree(const Node* n) const;
  // Offers the event to a focus that leads (EventReceiver::leadsWhileFocused) before the
  // others; true when it took it. A focus offered the event is added to `offered`.
  bool focusLeads(const Event& e, std::vector<Handle<EventReceiver>>& under,
                  std::vector<Handle<EventReceiver>>& offered);
  // Hands a release to the press's witnesses away from it; true when one claimed it.
  bool handReleaseAway(const Event& e, const std::vector<Handle<EventReceiver>>& under,
                       std::vector<Handle<EventReceiver>>& handed);

  std::vector<std::unique_ptr<Node>> scenes_;
  // What has work in the current scene, the world overlay, the camera node and the HUD.
  UpdateList sceneUpdates_, overlayUpdates_, cameraUpdates_, hudUpdates_;
  std::vector<SceneRequest> sceneRequests_;
  std::unique_ptr<Node> hud_;
  std::unique_ptr<Node> overlay_;
  std::unique_ptr<Node> camera_;
  ActionManager actions_;
  std::vector<Hook> hooks_;
  std::vector<Handle<Node>> releases_;
  std::vector<Handle<Component>> componentReleases_;
  std::vector<Event> events_;
  std::function<void(const Event&)> router_;
  std::function<void(RenderContext&, const Affine&)> debugDrawer_;
  Handle<EventReceiver> focus_;
  std::vector<Handle<EventReceiver>> hovered_;
  // Per pointer, the receivers offered its last press that take its release away from them.
  std::map<int, std::vector<Handle<EventReceiver>>> pressWitnesses_;
  std::set<int> heldKeys_;
  uint64_t steps_ = 0;
  uint64_t pausedSteps_ = 0;
  uint64_t sceneChanges_ = 0;
  bool paused_ = false;
  bool keyboard_ = true;
  bool inputPaused_ = false;
};

// The one director of the program.
Director& director();

}  // namespace quop
