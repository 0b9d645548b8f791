/*
 * Makes the small widgets the inspector's roll-ups are built from, and looks after a roll-up's
 * widgets from adding to release. What a roll-up adds is both attached to it and kept in owned_,
 * and clean-up walks owned_ once the observers are gone. The component sits behind a handle, so
 * code here asks component() at the moment of use and does nothing when it yields null.
 */
#include "editor/engine_rollups_base.h"

#include <utility>

#include "editor/component_removal.h"
#include "engine/scene/component.h"
#include "engine/scene/value.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {

std::string inspectorNumber(double v) { return Value(v).toString(); }

std::shared_ptr<ParamInput> makeStepInput(const std::string& caption, std::function<void()> up,
                                          std::function<void()> down) {
  auto input = std::make_shared<ParamInput>(caption, "up_arrow.yaml", "down_arrow.yaml");
  input->setUpButtonHandler(std::move(up));
  input->setDownButtonHandler(std::move(down));
  return input;
}

std::shared_ptr<Checkbox> makeCheckbox(const std::string& caption,
                                       std::function<void(bool)> onToggle) {
  auto box = std::make_shared<Checkbox>(caption, "checkbox.yaml");
  box->clickHandler = std::move(onToggle);
  return box;
}

std::shared_ptr<Button> makePictureButton(const std::string& picture, ClickHandler onClick) {
  auto button = std::make_shared<Button>(std::nullopt, picture);
  button->clickHandler = std::move(onClick);
  return button;
}

std::shared_ptr<Label> makeRedLabel(const std::string& text) {
  auto label = std::make_shared<Label>();
  label->setText(text, LABEL_RED);
  return label;
}

ComponentRollup::ComponentRollup(std::string caption, Component* component)
    : InspectorRollup(std::move(caption)), component_(component) {}

// A null widget is neither kept nor attached, so clean-up can dereference each entry of owned_
// without a check.
void ComponentRollup::addOwned(const UIWidgetPtr& widget, double indent) {
  if (!widget) return;
  owned_.push_back(widget);
  addWidget(widget, indent);
}

std::shared_ptr<Button> ComponentRollup::addRemoveButton() {
  return add(makePictureButton("minus.yaml", [this] {
    if (Component* c = component()) removeComponent(*this, *c);
    return true;
  }));
}

ComponentRollup::AxisInputs ComponentRollup::addAxisInputs(const std::string& captionX,
                                                           const std::string& captionY,
                                                           std::function<void(Vec2)> step,
                                                           double amount) {
  // Each handler below holds its own copy of `step`, so the spinners outlive this call's
  // arguments. With amount 1 the x arrows pass {1, 0} and {-1, 0}.
  AxisInputs inputs;
  inputs.x = add(makeStepInput(
      captionX,
      [step, amount] {
        step({amount, 0});
      },
      [step, amount] {
        step({-amount, 0});
      }));
  inputs.y = add(makeStepInput(
      captionY,
      [step, amount] {
        step({0, amount});
      },
      [step, amount] {
        step({0, -amount});
      }));
  return inputs;
}

void ComponentRollup::cleanup() {
  // The observers write into these widgets: they go first.
  unregisterObservers();
  // Moved into a local first: owned_ is already empty while the widgets go, and a second clean-up
  // finds nothing to release twice.
  std::vector<UIWidgetPtr> widgets = std::move(owned_);
  owned_.clear();
  for (const UIWidgetPtr& w : widgets) {
    if (UIManager::hasWidget(*w, node()))
      removeWidgetPurge(*w);
    else
      w->cleanup();  // detached by the roll-up itself: still ours to release
  }
  // Last, because the loop above still asks for node().
  InspectorRollup::cleanup();
}

}  // namespace quop
