/*
 * Edits a joint in two layers: the editor record holds the wanted kind and anchors, and
 * checkCreateJoint makes the physics joint from them. A step button changes the record first, then
 * brings the physics joint along where it can, and then reports the field; the observers set up in
 * registerObservers turn that report into the texts, so the steps don't write them. A reference
 * button only leaves a callback, which sets the body once the drag has a target.
 */
#include "editor/joint_rollup.h"

#include <functional>
#include <string>

#include "editor/editor_selection.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop {
namespace {

constexpr int kFirstKind = static_cast<int>(FIRST_JOINT_KIND);
constexpr int kLastKind = static_cast<int>(LAST_JOINT_KIND);

// The texts stand in the order of the kind numbers, so kind minus kFirstKind is the index. A value
// that is no number, has a fraction or lies outside the range gives null, and the observer then
// leaves the shown text alone.
const char* kindText(const Value& v) {
  static const char* const texts[] = {"Type: Revolute", "Type: Prismatic", "Type: Distance",
                                      "Type: Pulley",   "Type: Mouse",     "Type: Gear",
                                      "Type: Line",     "Type: Weld",      "Type: Friction"};
  if (!v.isNumber()) return nullptr;
  const double kind = v.asNumber();
  if (kind != static_cast<int>(kind) || kind < kFirstKind || kind > kLastKind) return nullptr;
  return texts[static_cast<int>(kind) - kFirstKind];
}

TablePtr pointRecord(Vec2 p) {
  auto t = Table::make();
  t->set("x", p.x);
  t->set("y", p.y);
  return t;
}

Vec2 pointOf(const Value& v) {
  const TablePtr t = v.asTable();
  return t ? Vec2{t->getNumber("x"), t->getNumber("y")} : Vec2{};
}

int editedKind(Joint& joint) {
  return static_cast<int>(
      joint.editorData()->get(JOINT_TEMP_TYPE).asNumber(static_cast<int>(JointKind::Revolute)));
}

Vec2 editedAnchor(Joint& joint, const char* field) {
  return pointOf(joint.editorData()->get(field));
}

// The editor fields a joint lacks: a joint loaded from a level has none, and starts from
// the physics joint it holds (a new one holds none: revolute at (0, 0)).
void giveEditorFields(Joint& joint) {
  const TablePtr& data = joint.editorData();
  // Each field is tested on its own, so edits already in the record survive when the roll-up is
  // built again.
  if (!data->has(JOINT_TEMP_TYPE))
    data->set(JOINT_TEMP_TYPE,
              static_cast<int>(joint.initialised() ? joint.kind() : JointKind::Revolute));
  if (!data->has(JOINT_TEMP_ANCHOR_A)) data->set(JOINT_TEMP_ANCHOR_A, pointRecord(joint.anchorA()));
  if (!data->has(JOINT_TEMP_ANCHOR_B)) data->set(JOINT_TEMP_ANCHOR_B, pointRecord(joint.anchorB()));
}

bool makeable(int type) {
  return type == static_cast<int>(JointKind::Revolute) ||
         type == static_cast<int>(JointKind::Distance);
}

ObserverFn onValue(std::function<void(const Value&)> fn) {
  return [fn = std::move(fn)](EngineObject&, std::string_view, const Value& v) { fn(v); };
}

}  // namespace

void checkCreateJoint(Joint& joint, int type) {
  const Vec2 a = editedAnchor(joint, JOINT_TEMP_ANCHOR_A);
  const Vec2 b = editedAnchor(joint, JOINT_TEMP_ANCHOR_B);
  if (joint.initialised()) {
    // A kind that cannot be made leaves the physics joint held so far in place.
    if (makeable(type)) joint.create(static_cast<JointKind>(type), a, b);
  } else if (joint.bodyA() && joint.bodyB()) {
    logInfo("Create joint");
    if (makeable(type)) joint.create(static_cast<JointKind>(type), a, b);
  }
  // Reported even when nothing was made, so that the shown type follows the edited kind. The
  // record is not written here: stepType stores the kind before it calls.
  triggerValueChange(joint, JOINT_TEMP_TYPE, Value(type));
}

JointRollup::JointRollup(Joint* joint) : ComponentRollup("Joint", joint) {
  if (joint) giveEditorFields(*joint);
  // Handlers run from the widgets' own components: they do nothing once the roll-up was
  // cleaned up or is gone.
  auto on = [this](auto fn) {
    return guarded([this, fn = std::move(fn)] {
      if (node()) fn();
    });
  };
  auto steps = [&](const char* caption, auto step) {
    // The step function is captured by value, since the inputs keep these handlers after the
    // constructor's locals are gone.
    return makeStepInput(caption, on([step] { step(+1); }), on([step] { step(-1); }));
  };
  auto refButton = [&](bool bodyA) {
    auto button = std::make_shared<RefButton>(std::nullopt, "ref_button.yaml");
    button->actionBeginHandler = on([this, bodyA] { beginAssign(bodyA); });
    return button;
  };
  minusButton = addRemoveButton();
  typeInput = add(steps("Type: ", [this](int d) { stepType(d); }));
  body1Label = add(makeRedLabel("Body 1"));
  body1RefButton = add(refButton(true));
  body2Label = add(makeRedLabel("Body 2"));
  body2RefButton = add(refButton(false));
  anchor1Label = add(makeRedLabel("Anchor 1"));
  anchor1XInput = add(steps("anchor_a.x", [this](int d) { stepAnchor(true, true, d); }));
  anchor1YInput = add(steps("anchor_a.y", [this](int d) { stepAnchor(true, false, d); }));
  anchor2Label = add(makeRedLabel("Anchor 2"));
  anchor2XInput = add(steps("anchor_b.x", [this](int d) { stepAnchor(false, true, d); }));
  anchor2YInput = add(steps("anchor_b.y", [this](int d) { stepAnchor(false, false, d); }));
  recreateButton = add(makePictureButton("button.yaml", on([this] {
                                           if (Joint* j = this->joint())
                                             checkCreateJoint(*j, editedKind(*j));
                                         })));
  // Placeholders instead of the captions, until the observers put in the real coordinates on being
  // registered.
  for (ParamInput* x : {anchor1XInput.get(), anchor2XInput.get()}) x->setText("X: 0");
  for (ParamInput* y : {anchor1YInput.get(), anchor2YInput.get()}) y->setText("Y: 0");
}

// The cast holds because the constructor hands a Joint to the base class. It may have been null,
// so callers test the result.
Joint* JointRollup::joint() const { return static_cast<Joint*>(component()); }

void JointRollup::registerObservers() {
  Joint* j = joint();
  if (!j) return;
  const ObjectRef ref(j);
  observe(ref, JOINT_TEMP_TYPE, onValue([this](const Value& v) {
            if (const char* text = kindText(v)) typeInput->setText(text);
          }));
  auto anchorTexts = [](ParamInput& x, ParamInput& y) {
    // The observer holds plain references to the two inputs, so it must be unregistered before the
    // roll-up lets them go.
    return onValue([&x, &y](const Value& v) {
      const Vec2 p = pointOf(v);
      x.setText("X: " + inspectorNumber(p.x));
      y.setText("Y: " + inspectorNumber(p.y));
    });
  };
  observe(ref, JOINT_TEMP_ANCHOR_A, anchorTexts(*anchor1XInput, *anchor1YInput));
  observe(ref, JOINT_TEMP_ANCHOR_B, anchorTexts(*anchor2XInput, *anchor2YInput));
  // No observer follows the bodies: the buttons are marked once here, and later by the callback
  // from beginAssign.
  if (j->bodyA()) body1RefButton->setReferenced(true);
  if (j->bodyB()) body2RefButton->setReferenced(true);
}

void JointRollup::stepType(int direction) {
  Joint* j = joint();
  if (!j) return;
  int kind = editedKind(*j) + direction;
  // The kinds form a ring: a step up from the last gives the first, and a step down from the first
  // gives the last.
  if (kind > kLastKind) kind = kFirstKind;
  if (kind < kFirstKind) kind = kLastKind;
  j->editorData()->set(JOINT_TEMP_TYPE, kind);
  checkCreateJoint(*j, kind);
}

void JointRollup::stepAnchor(bool anchorA, bool alongX, int direction) {
  Joint* j = joint();
  if (!j) return;
  const char* field = anchorA ? JOINT_TEMP_ANCHOR_A : JOINT_TEMP_ANCHOR_B;
  Vec2 p = editedAnchor(*j, field);
  (alongX ? p.x : p.y) += direction;
  // The same new record is stored and reported, so the texts show exactly what was kept: a step of
  // +1 along x from (3, 4) stores and shows (4, 4).
  const TablePtr record = pointRecord(p);
  j->editorData()->set(field, record);
  // With no physics joint yet, the edit waits in the record until checkCreateJoint reads it.
  if (j->initialised()) {
    if (anchorA)
      j->setAnchorA(p);
    else
      j->setAnchorB(p);
  }
  triggerValueChange(*j, field, Value(record));
}

void JointRollup::beginAssign(bool bodyA) {
  // The callback may outlive this roll-up (it stays until the next reference drag): it
  // works on the selected object's joint, and marks the button only while it is there.
  std::weak_ptr<RefButton> button = bodyA ? body1RefButton : body2RefButton;
  std::weak_ptr<bool> alive = aliveCell();
  // The press itself changes nothing on the joint. When the callback runs, a target without a body
  // or a selection without a joint ends it with no change.
  RefAssignmentManager::setAssignCallback([bodyA, button, alive](Node* target) {
    GameObject* targetObject = target ? target->gameObject() : nullptr;
    Body* body = targetObject ? targetObject->get<Body>() : nullptr;
    Node* selected = EditorSelection::get();
    Joint* joint =
        selected && selected->gameObject() ? selected->gameObject()->get<Joint>() : nullptr;
    if (!body || !joint) return;
    if (bodyA)
      joint->setBodyA(body);
    else
      joint->setBodyB(body);
    auto cell = alive.lock();
    if (auto b = button.lock(); b && b->node() && cell && *cell) b->setReferenced(true);
    // Setting the second body is what lets the first physics joint be made; while the other body
    // is unset, this call only reports the kind.
    checkCreateJoint(*joint, editedKind(*joint));
  });
}

void registerJointRollup() { registerComponentRollup<JointRollup, Joint>(GC_JOINT_TYPE); }

}  // namespace quop
