#include "editor/editor_pane.h"

#include <algorithm>

#include "core/property_observers.h"
#include "core/user_component_types.h"
#include "editor/component_chooser.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/render.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/level_designer.h"
#include "ui/button.h"
#include "ui/pictures.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

void chooseComponent() {
  logInfo("Choose components");
  openComponentSelection();
}

}  // namespace

EditorPane::EditorPane() {
  buildButtons();
  GameObject& go = *gameObject();
  auto* r = go.add<EventReceiver>();
  r->setBox(0, 0, EDITOR_PANE_WIDTH, EDITOR_PANE_HEIGHT);
  r->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return handleMouse(e); });
  receiver_ = r;
  UserComponent* bg = addUserComponent(go, EDITOR_DIALOGBG_TYPE);
  bg->setRenderFunction([](UserComponent&, RenderContext& ctx) {
    ctx.fillRect(0, 0, EDITOR_PANE_WIDTH, 768, Color{});
  });
  startPositionY = 0;
  refresh();  // the buttons stand stacked before anything is inspected
}

void EditorPane::buildButtons() {
  auto make = [this](const char* picture) {
    auto b = std::make_shared<Button>(std::nullopt, picture);
    UIManager::addWidget(b, node());
    b->liftZ();
    return b;
  };
  plusButton = make("plus.yaml");
  plusButton->clickHandler = chooseComponent;
  // Both take their presses and releases themselves instead of clicking; a release that
  // lands elsewhere is not theirs to take, so that the object under it gets it.
  attachButton = make("attach.yaml");
  attachButton->input()->releaseAway = false;
  attachButton->input()->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return attachMouse(e); });
  detachButton = make("detach.yaml");
  detachButton->input()->releaseAway = false;
  detachButton->input()->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return detachMouse(e); });
}

bool EditorPane::attachMouse(const Event& e) {
  if (e.type == EventType::MouseButtonDown) {
    attachTracking_ = true;
    if (BitmapSource* s = attachButton->bitmapSource()) showWidgetFrame(*s, "pushed");
    setCurrentState(STATE_ATTACH_NODE);
  } else if (e.type == EventType::MouseButtonUp && (attachTracking_ || e.away)) {
    // Over the button itself, or (away) over nothing that took the release: no new parent,
    // and the editor must not stay in the attach state.
    endAttach();
  }
  return true;
}

void EditorPane::endAttach() {
  attachTracking_ = false;
  if (BitmapSource* s = attachButton->bitmapSource()) showWidgetFrame(*s, "normal");
  if (currentState() == STATE_ATTACH_NODE) {
    setCurrentAttachedNode(nullptr);
    setCurrentState(STATE_FREE);
  }
}

bool EditorPane::detachMouse(const Event& e) {
  if (e.type != EventType::MouseButtonUp || e.away) return true;
  Node* object = EditorSelection::get();
  Node* parent = object ? object->parent() : nullptr;
  Node* level = LevelDesigner::getCurrentLevel();
  // The level's own root has nowhere to go; anything below it goes to the level's top.
  if (!object || !parent || !level || object == level) return true;
  const Vec2 world = object->worldPosition();
  std::unique_ptr<Node> taken = LevelDesigner::removeObject(object, parent);
  if (!taken) return true;
  if (Node* added = LevelDesigner::addObject(std::move(taken), level))
    added->setPosition(world - level->worldPosition());
  return true;
}

bool EditorPane::handleMouse(const Event& e) {
  if (e.type == EventType::MouseButtonUp && currentState() == STATE_ATTACH_NODE) {
    // An attach drag let go over the pane: no parent there.
    endAttach();
  }
  if (e.type != EventType::MouseAxes || e.buttons != MOUSE_LEFT) return true;
  const double h = getCachedRect().y;
  startPositionY = std::min(0.0, startPositionY + e.dy);
  if (h < EDITOR_PANE_HEIGHT)
    startPositionY = 0;
  else
    startPositionY = std::max(startPositionY, EDITOR_PANE_HEIGHT - h);
  refresh();
  return true;
}

void EditorPane::cleanup() {
  removeAllRollups();
  for (const auto& b : {plusButton, attachButton, detachButton})
    if (b) UIManager::removeWidgetPurge(*b, node());
  plusButton.reset();
  attachButton.reset();
  detachButton.reset();
  editingObject_.reset();
  inspecting_ = false;
  InspectorPane::cleanup();
}

void EditorPane::addRollup(const std::shared_ptr<InspectorRollup>& rollup) {
  if (!rollup) return;
  rollupList.push_back(rollup);
  UIManager::addWidget(rollup, node());
  rollup->liftZ();
  rollup->editorPane = this;
}

void EditorPane::removeAllRollups() {
  logInfo("removaAllRollups");
  // Taken out first: a roll-up's clean-up may reach back into the pane.
  std::vector<std::shared_ptr<InspectorRollup>> rollups = std::move(rollupList);
  rollupList.clear();
  for (const auto& r : rollups) {
    // Its clean-up unregisters every observer it registered, on its own component.
    if (UIManager::hasWidget(*r, node()))
      UIManager::removeWidgetPurge(*r, node());
    else
      r->cleanup();
    r->editorPane = nullptr;
  }
  debugPropertyHandler();
}

Vec2 EditorPane::getCachedRect() const {
  Vec2 sum;
  for (const auto& r : rollupList) {
    const Vec2 size = r->getRect();
    sum.x += size.x;
    sum.y += size.y;
  }
  return sum;
}

Vec2 EditorPane::getRect() const {
  for (const auto& r : rollupList) r->layout();
  return getCachedRect();
}

void EditorPane::refresh() {
  double y = startPositionY;
  for (const auto& b : {plusButton, attachButton, detachButton}) {
    if (!b) continue;
    b->setPos(b->getPos().x, y);
    y += b->getRect().y;
  }
  for (const auto& r : rollupList) {
    r->setPos(r->getPos().x, y);
    y += r->getRect().y;
  }
}

void EditorPane::layout() {
  for (const auto& r : rollupList) r->layout();
  refresh();
}

GameObject* EditorPane::inspectedObject() const { return editingObject_.get(); }

void EditorPane::refreshEditingObject() { refreshEditingObject(editingObject_.get()); }

void EditorPane::refreshEditingObject(GameObject* object) {
  logInfo("refreshEditingObject");
  if (inspecting_) {
    removeAllRollups();
    editingObject_.reset();
    inspecting_ = false;
  }
  if (object) {
    // A snapshot: a roll-up's build must not change which components are walked.
    std::vector<Handle<Component>> components;
    for (const auto& c : object->components()) components.emplace_back(c.get());
    for (const Handle<Component>& h : components) {
      Component* c = h.get();
      if (!c) continue;
      const RollupBuilder* builder = findRollupBuilder(c->type());
      if (!builder) continue;  // a kind without a roll-up is passed over
      std::shared_ptr<InspectorRollup> rollup = (*builder)(*object, *c);
      if (!rollup) continue;
      rollup->registerObservers();
      addRollup(rollup);
    }
    editingObject_ = object;
    inspecting_ = true;
  }
  layout();
}

void EditorPane::setEditingObject(Node* object) {
  GameObject* go = object ? object->gameObject() : nullptr;
  const bool same = inspecting_ ? (go && editingObject_.get() == go) : !go;
  if (same) return;
  refreshEditingObject(go);
}

void setupEditorPane() {
  editorParts().makePane = []() -> std::shared_ptr<InspectorPane> {
    return std::make_shared<EditorPane>();
  };
}

}  // namespace quop
