// The inspector pane's roll-ups: one per component of the inspected object. A roll-up keeps
// every value observer it registered on its own component, and lets them all go before the
// component or the roll-up goes, so nothing calls a roll-up or a component that is gone.
// Which roll-up a component kind gets is a table of builders filled by each roll-up's file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/property_observers.h"
#include "ui/editor_widgets.h"

namespace quop {

class Component;
class GameObject;

// What a roll-up asks of the pane that shows it (the inspector pane is one).
class RollupHost {
 public:
  virtual ~RollupHost() = default;
  // The object whose components are shown, or null.
  virtual GameObject* inspectedObject() const = 0;
  // Drops every roll-up and builds those of `object` (null: none), as after a component of
  // the inspected object was removed.
  virtual void refreshEditingObject(GameObject* object) = 0;
  // Restacks the roll-ups, as after one of them grew or shrank.
  virtual void layout() {}
};

class InspectorRollup : public Rollup {
 public:
  using Rollup::Rollup;

  // The pane that shows this roll-up; set when the pane adds it.
  RollupHost* editorPane = nullptr;

  // Registers the roll-up's value observers (its rows of the pane's observer table) through
  // `observe`. Called once by the pane after the build and before `addRollup`.
  virtual void registerObservers() {}
  // Unregisters every observer registered through `observe`; a second call does nothing.
  void unregisterObservers();
  size_t observerCount() const { return registrations_.size(); }

  // Unregisters the observers, then cleans up as a roll-up does.
  void cleanup() override;

 protected:
  // Registers `fn` for `field` of `object` (called at once with the current value) and keeps
  // the registration with this roll-up.
  void observe(const ObjectRef& object, std::string_view field, ObserverFn fn);

 private:
  struct Registration {
    ObjectRef object;
    std::string field;
    ValueObserver observer;
  };
  std::vector<Registration> registrations_;
};

// Builds the roll-up of `component` of the inspected `object`; null: no roll-up.
using RollupBuilder =
    std::function<std::shared_ptr<InspectorRollup>(GameObject& object, Component& component)>;

// Registers the builder for component types firstType to lastType (both included); a later
// registration for an overlapping range takes over those types, and one for the same range
// replaces the earlier row. Each roll-up's file registers
// its kinds from `setupEditor`.
void registerRollupBuilder(int firstType, int lastType, RollupBuilder builder);
// The builder for a component type, or null when no roll-up shows that kind.
const RollupBuilder* findRollupBuilder(int type);
// How many builder rows the table holds (checks).
size_t rollupBuilderCount();
// Forgets every builder (tests).
void clearRollupBuilders();

}  // namespace quop
