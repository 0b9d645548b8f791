// The inspector's roll-up of a script component: every designer field of its record gets an
// editing widget (numbers and typed numbers on spinners, flags on check boxes, functions on
// buttons, references on reference buttons that are dragged onto another object), nested
// records indented below their label. The editor's red apple, which keeps no record, shows
// its eight patrol knobs instead.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/engine_rollups_base.h"
#include "engine/scene/value.h"

namespace quop {

class Component;
class Node;
class RefButton;
class UserComponent;
class UserDataDesc;

class UserRollup : public ComponentRollup {
 public:
  explicit UserRollup(UserComponent* userComponent);

  // Appends a widget for each editable entry of `table`, in the record's order, at x 10 +
  // indent; nested records go 20 further right, each record opened once however often it is
  // met (a record met again shows its label only).
  void buildUI(const TablePtr& table, double indent);

  UserComponent* userComponent() const;
  std::shared_ptr<Button> minusButton;
  // What the record or the knobs got, in the order shown.
  std::vector<UIWidgetPtr> widgets;

 private:
  // Runs after an edit stored into the walked record (an instance's fields are written back
  // into it so).
  using AfterStore = std::function<void()>;
  void walk(const TablePtr& table, double indent, const AfterStore& afterStore);
  void addEntry(const TablePtr& table, const Value& key, const Value& value, double indent,
                const AfterStore& afterStore);
  void addDescriptor(const Value& key, const std::shared_ptr<UserDataDesc>& desc, double indent);
  void addReference(const std::shared_ptr<UserDataDesc>& desc, double indent);
  void addNumber(const TablePtr& table, const Value& key, double value, double indent,
                 const AfterStore& afterStore);
  void addRedAppleKnobs();
  template <class W>
  std::shared_ptr<W> keep(std::shared_ptr<W> widget, double indent) {
    widgets.push_back(widget);
    return add(std::move(widget), indent);
  }
  std::unordered_set<const void*> opened_;
};

// The caption's text after "User: " for a type without a display name.
inline constexpr const char* NATIVE_COMPONENT_CAPTION = "Native component";

// A reference dropped on `target`: the component of `type` it carries, or for the wildcard
// type its first gameplay component; null when it has none.
Component* referenceTarget(Node* target, int type);

// Registers the builder for every type from GC_USER_TYPE up (setupEditor calls it).
void registerUserRollup();

}  // namespace quop
