// A small stand-in for the inspector pane in the roll-up tests: it builds the registered
// roll-ups of an object's components in their order, registers their observers, and drops
// them all (each cleaned up) before a rebuild, as the pane does.
#pragma once

#include <memory>
#include <vector>

#include "core/property_observers.h"
#include "editor/inspector_rollup.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "ui/ui_manager.h"

namespace quop::testing {

class RollupHostStub : public RollupHost {
 public:
  ~RollupHostStub() override { drop(); }
  GameObject* inspectedObject() const override { return inspected; }
  void refreshEditingObject(GameObject* object) override {
    ++rebuilds;
    drop();
    if (!object) return;
    std::vector<Component*> components;
    for (const auto& c : object->components()) components.push_back(c.get());
    for (Component* c : components) {
      const RollupBuilder* build = findRollupBuilder(c->type());
      if (!build) continue;
      std::shared_ptr<InspectorRollup> r = (*build)(*object, *c);
      if (!r) continue;
      r->registerObservers();
      r->editorPane = this;
      UIManager::addWidget(r);
      rollups.push_back(r);
    }
    inspected = object;
    // Stacked top-down, as the pane shows them.
    double y = 0;
    for (const auto& r : rollups) {
      r->layout();
      r->setPos(0, y);
      y += r->getRect().y;
    }
  }
  void drop() {
    for (const auto& r : rollups) UIManager::removeWidgetPurge(*r);
    rollups.clear();
    inspected = nullptr;
  }
  // The first roll-up of the class, or null.
  template <class R>
  R* find(size_t nth = 0) const {
    for (const auto& r : rollups)
      if (auto* hit = dynamic_cast<R*>(r.get()); hit && nth-- == 0) return hit;
    return nullptr;
  }

  GameObject* inspected = nullptr;
  std::vector<std::shared_ptr<InspectorRollup>> rollups;
  int rebuilds = 0;
};

}  // namespace quop::testing
