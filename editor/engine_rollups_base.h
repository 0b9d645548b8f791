// What the inspector's component roll-ups share: the roll-up of one component, which keeps
// the widgets it made and purges them on clean-up, its remove button, and the small
// widget makers (arrow spinners, check boxes, picture buttons, red labels).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/inspector_rollup.h"
#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class Button;
class Checkbox;
class Component;
class Label;
class ParamInput;

// A number in the inspector's texts: shortest form, at most 14 significant digits.
std::string inspectorNumber(double v);

// A spinner of the two arrow buttons with the caption; the handlers run on each click.
std::shared_ptr<ParamInput> makeStepInput(const std::string& caption, std::function<void()> up,
                                          std::function<void()> down);
// A check box drawn from "checkbox.yaml" with the caption beside it.
std::shared_ptr<Checkbox> makeCheckbox(const std::string& caption,
                                       std::function<void(bool)> onToggle);
// A button that shows its picture only.
std::shared_ptr<Button> makePictureButton(const std::string& picture, ClickHandler onClick);
// A label with the text in red.
std::shared_ptr<Label> makeRedLabel(const std::string& text);

// The roll-up of one component. Every widget appended through `add` is purged on clean-up,
// after the observers were let go (they write into those widgets).
class ComponentRollup : public InspectorRollup {
 public:
  ComponentRollup(std::string caption, Component* component);

  // The component this roll-up edits; null once it is gone.
  Component* component() const { return component_.get(); }
  void cleanup() override;

 protected:
  // Appends the widget below everything the roll-up holds, at x 10 + indent, and keeps it.
  template <class W>
  std::shared_ptr<W> add(std::shared_ptr<W> widget, double indent = 0) {
    addOwned(widget, indent);
    return widget;
  }
  // Two spinners, for x then y, each stepping its axis by `amount` through `step`.
  struct AxisInputs {
    std::shared_ptr<ParamInput> x, y;
  };
  AxisInputs addAxisInputs(const std::string& captionX, const std::string& captionY,
                           std::function<void(Vec2 delta)> step, double amount = 1);
  // The remove button (first under the caption): removes this roll-up's component.
  std::shared_ptr<Button> addRemoveButton();
  const std::vector<UIWidgetPtr>& ownedWidgets() const { return owned_; }

 private:
  void addOwned(const UIWidgetPtr& widget, double indent);
  Handle<Component> component_;
  std::vector<UIWidgetPtr> owned_;
};

// Registers a builder that makes an R of the component (as a C) for one component type.
template <class R, class C>
void registerComponentRollup(int type) {
  registerRollupBuilder(type, type,
                        [](GameObject&, Component& c) -> std::shared_ptr<InspectorRollup> {
                          return std::make_shared<R>(static_cast<C*>(&c));
                        });
}

}  // namespace quop
