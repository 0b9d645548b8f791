/*
 * Turns a component's record into rows of editing widgets and carries each edit back into it. The
 * constructor chooses between the fixed knobs and a walk of the record; the walk hands every entry
 * to `addEntry`, which picks a widget by the kind of the value and walks again for nested records.
 * Widgets reach their data through weak pointers taken when they are built and locked at each
 * click, so one that outlives its record does nothing. `opened_` is shared by the whole roll-up
 * and ends the recursion on records that refer to each other.
 */
#include "editor/user_rollup.h"

#include <algorithm>
#include <climits>

#include "actor/controller.h"
#include "actor/enemy/redapple/redapple_knobs.h"
#include "actor/pawn.h"
#include "core/fsm.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "editor/editor_selection.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop {
namespace {

// Records nested this much further right than the label above them.
constexpr double NESTED_INDENT = 20;

std::string captionOf(int type) {
  const std::optional<std::string> name = getUserComponentName(type);
  return "User: " + (name ? *name : std::string(NATIVE_COMPONENT_CAPTION));
}

// A key as a caption: a text as it stands, a number (a list's place) in its shortest form.
std::string keyText(const Value& key) {
  return key.isText() ? key.asText() : inspectorNumber(key.asNumber());
}

// Actors and state machines are live run-time state, never designer fields.
bool isRunTimeInstance(const Instance& i) {
  return i.isA(actor::Pawn::classInfoStatic()) || i.isA(actor::Controller::classInfoStatic()) ||
         i.isA(FSM::classInfoStatic());
}

// Runs when the drag ends, which may be after the widgets were rebuilt, hence the two weak
// pointers. They are locked one by one: the descriptor still takes the reference when the button
// is gone. A failed pick returns before either is touched, so a bad drop leaves the old reference
// and the button's look as they were.
void assignReference(const std::weak_ptr<UserDataDesc>& weakDesc,
                     const std::weak_ptr<RefButton>& weakButton, int type, Node* target) {
  logInfo("Type ID:", type);
  Component* picked = nullptr;
  if (type == WILDCARD_TYPE) {
    logInfo("Wildcard, pick arbitrary user component");
    picked = referenceTarget(target, type);
    if (!picked) return;
  } else {
    picked = referenceTarget(target, type);
    logInfo("User type:", picked ? picked->describe() : std::string("nil"));
    if (!picked) {
      logInfo("Incorrect type assignment!");
      return;
    }
  }
  if (auto desc = weakDesc.lock()) desc->set(Value(picked));
  if (auto button = weakButton.lock()) button->setReferenced(true);
}

}  // namespace

// The wildcard has to be tested before `find`, because it stands for a search and not for a type
// that a component carries. A null target or a node without a game object gives null, which the
// caller treats as a failed drop.
Component* referenceTarget(Node* target, int type) {
  GameObject* go = target ? target->gameObject() : nullptr;
  if (!go) return nullptr;
  if (type == WILDCARD_TYPE) return go->firstUserAbove(GAMEPLAY_TYPE_START);
  return go->find(type);
}

// A null component still gets a caption, worked out as for `GC_USER_TYPE`, and the remove button,
// but no widgets. The button is added before the fields, so it precedes them in the roll-up.
UserRollup::UserRollup(UserComponent* c)
    : ComponentRollup(captionOf(c ? c->type() : GC_USER_TYPE), c) {
  minusButton = addRemoveButton();
  if (!c) return;
  if (c->type() == GAMEPLAY_NEW_REDAPPLE_TYPE)
    addRedAppleKnobs();  // a native kind: its knobs live outside the record
  else
    buildUI(c->extraData(), 0);
}

UserComponent* UserRollup::userComponent() const {
  // The unchecked cast holds because the constructor accepts nothing but a `UserComponent`.
  // Handlers call this at click time and test the result for null instead of keeping the pointer.
  return static_cast<UserComponent*>(component());
}

// Starts without an after-store step, since edits go straight into `table`. `opened_` is not
// cleared between calls and the top table is not tested against it: a second call with the same
// table lists its entries again, but shows nested records as labels.
void UserRollup::buildUI(const TablePtr& table, double indent) { walk(table, indent, {}); }

void UserRollup::walk(const TablePtr& table, double indent, const AfterStore& afterStore) {
  if (!table) return;
  // Marked before its entries are visited, so that a record that contains itself is found here and
  // stops at its label instead of recursing without end. The addresses are compared and never
  // followed.
  opened_.insert(table.get());
  // A copy: a widget's first state may store into the record while it is walked.
  const std::vector<std::pair<Value, Value>> entries = table->entries();
  for (const auto& [key, value] : entries) addEntry(table, key, value, indent, afterStore);
}

void UserRollup::addEntry(const TablePtr& table, const Value& key, const Value& v, double indent,
                          const AfterStore& afterStore) {
  const InstancePtr instance = v.asInstance();
  logInfo("Class: ", instance ? instance->classInfo().name : std::string());
  logInfo("UserDataDesc: ", UserDataDesc::classInfoStatic().name);
  const std::string caption = keyText(key);
  // Has to come before the branch for nested instances: a descriptor is an instance too and would
  // otherwise be opened as a record of its own fields.
  if (auto desc = std::dynamic_pointer_cast<UserDataDesc>(instance)) {
    addDescriptor(key, desc, indent);
  } else if (v.isNumber()) {
    addNumber(table, key, v.asNumber(), indent, afterStore);
  } else if (v.isBool()) {
    std::weak_ptr<Table> weak = table;
    auto box = keep(makeCheckbox(caption,
                                 [weak, key, afterStore](bool on) {
                                   auto t = weak.lock();
                                   if (!t) return;
                                   // The store comes first because the after-store step reads the
                                   // whole table back into its instance; run the other way round,
                                   // it would write the old value.
                                   t->set(key, Value(on));
                                   if (afterStore) afterStore();
                                 }),
                    indent);
    box->setChecked(v.asBool());
  } else if (const Function* f = v.asFunction()) {
    keep(makePictureButton("button.yaml",
                           [this, f] {
                             if (UserComponent* c = userComponent()) (*f)({Value(c)});
                           }),
         indent);
  } else if (v.isTable() || (instance && !isRunTimeInstance(*instance))) {
    keep(makeRedLabel(caption), indent);
    if (v.isTable()) {
      if (!opened_.count(v.asTable().get())) walk(v.asTable(), indent + NESTED_INDENT, afterStore);
      return;
    }
    if (opened_.count(instance.get())) return;
    // The instance's own address is marked here because `walk` marks just the temporary table,
    // which is new each time and could not reveal a cycle between instances.
    opened_.insert(instance.get());
    // An instance is edited through a record of its stored fields, written back after
    // every edit.
    auto fields = Table::make();
    instance->saveFields(*fields);
    std::weak_ptr<Instance> weakInstance = instance;
    // This closure is what keeps `fields` alive: the widgets below hold the table weakly, and
    // without the captured pointer their edits would find nothing to store into. For an instance
    // inside another instance the inner one is loaded first, then the outer step runs, so a change
    // travels outwards level by level.
    walk(fields, indent + NESTED_INDENT, [weakInstance, fields, afterStore] {
      if (auto i = weakInstance.lock()) i->loadFields(*fields);
      if (afterStore) afterStore();
    });
  }
  // Texts, engine objects and run-time instances get no widget.
}

// The descriptor's type is either a word that names the widget or a number, the component type a
// reference must have. Edits go through the descriptor's `set` and run no after-store step.
void UserRollup::addDescriptor(const Value& key, const std::shared_ptr<UserDataDesc>& desc,
                               double indent) {
  const Value& type = desc->getTypename();
  const std::string caption = keyText(key);
  std::weak_ptr<UserDataDesc> weak = desc;
  if (type.isText() && type.asText() == "number") {
    auto input = std::make_shared<ParamInput>(caption, "up_arrow.yaml", "down_arrow.yaml");
    ParamInput* raw = input.get();
    // Each click reads the current value again, so changes made elsewhere are kept: 5 with a step
    // of 0.5 goes to 5.5, or from 8 to 8.5 if the value became 8 meanwhile. The label is read back
    // after `set` and shows what was stored. `raw` is a plain pointer because an owning one inside
    // the widget's own handler would form a cycle that is never freed.
    auto step = [weak, raw, caption](double sign) {
      auto d = weak.lock();
      if (!d) return;
      d->set(Value(d->get().asNumber() + sign * d->getStep()));
      raw->setText(caption + ": " + inspectorNumber(d->get().asNumber()));
    };
    input->setUpButtonHandler([step] { step(1); });
    input->setDownButtonHandler([step] { step(-1); });
    input->setText(caption + ": " + inspectorNumber(desc->get().asNumber()));
    keep(input, indent);
  } else if (type.isText() && type.asText() == "boolean") {
    auto box = keep(makeCheckbox(caption,
                                 [weak](bool on) {
                                   if (auto d = weak.lock()) d->set(Value(on));
                                 }),
                    indent);
    box->setChecked(desc->get().asBool());
  } else if (type.isText() && type.asText() == "function") {
    // The function is looked up at each press, so one that was replaced in the descriptor is the
    // one that runs. It gets the component as its single argument.
    keep(makePictureButton("button.yaml",
                           [this, weak] {
                             auto d = weak.lock();
                             const Function* f = d ? d->get().asFunction() : nullptr;
                             UserComponent* c = userComponent();
                             if (f && c) (*f)({Value(c)});
                           }),
         indent);
  } else if (type.isNumber()) {
    addReference(desc, indent);
  }
  // A text descriptor gets no widget.
}

void UserRollup::addReference(const std::shared_ptr<UserDataDesc>& desc, double indent) {
  auto button = std::make_shared<RefButton>(std::nullopt, "ref_button.yaml");
  button->setReferenced(desc->get().asComponent() != nullptr);
  const int type = static_cast<int>(desc->getTypename().asInt());
  std::weak_ptr<UserDataDesc> weakDesc = desc;
  std::weak_ptr<RefButton> weakButton = button;
  // Beginning the drag just installs the callback; nothing is written until it is called with the
  // node dropped on. The type is copied into it, so the check does not depend on the descriptor
  // still being there.
  button->actionBeginHandler = [weakDesc, weakButton, type] {
    RefAssignmentManager::setAssignCallback([weakDesc, weakButton, type](Node* target) {
      assignReference(weakDesc, weakButton, type, target);
    });
  };
  keep(button, indent);
}

void UserRollup::addNumber(const TablePtr& table, const Value& key, double value, double indent,
                           const AfterStore& afterStore) {
  const std::string caption = keyText(key);
  auto input = std::make_shared<ParamInput>(caption, "up_arrow.yaml", "down_arrow.yaml");
  ParamInput* raw = input.get();
  // The widget's own copy, taken now: a step stores the copy, whatever the record holds.
  auto copy = std::make_shared<double>(value);
  std::weak_ptr<Table> weak = table;
  // Both handlers are copies of this closure and share one number through `copy`, so up and then
  // down returns to the start. With 3 at the start, up stores 4; if other code then puts 10 into
  // the record, the next up stores 5, not 11.
  auto step = [weak, raw, caption, copy, key, afterStore](double delta) {
    auto t = weak.lock();
    if (!t) return;
    *copy += delta;
    t->set(key, Value(*copy));
    raw->setText(caption + ": " + inspectorNumber(*copy));
    if (afterStore) afterStore();
  };
  input->setUpButtonHandler([step] { step(1); });
  input->setDownButtonHandler([step] { step(-1); });
  input->setText(caption + ": " + inspectorNumber(value));
  keep(input, indent);
}

// ---------------------------------------------------------------- the red apple's knobs

void UserRollup::addRedAppleKnobs() {
  struct Flag {
    const char* caption;
    bool (*get)(const GameObject*);
    void (*set)(GameObject*, bool);
  };
  static const Flag flags[] = {
      {"Avoid Collision", redapple_get_avoidcollision, redapple_set_avoidcollision},
      {"Avoid Trap", redapple_get_avoidtrap, redapple_set_avoidtrap},
      {"Leap of faith", redapple_get_leapoffaith, redapple_set_leapoffaith},
      {"Trap sensitive", redapple_get_trapsensitive, redapple_set_trapsensitive},
      {"Player sensitive", redapple_get_playersensitive, redapple_set_playersensitive},
      {"Collision sensitive", redapple_get_collisionsensitive, redapple_set_collisionsensitive},
  };
  // Looks the apple up afresh for every use, through the component, so that no handler keeps a
  // pointer to an object that may be gone. The setters are skipped when it yields null.
  auto apple = [this]() -> GameObject* {
    UserComponent* c = userComponent();
    return c ? c->gameObject() : nullptr;
  };
  for (const Flag& f : flags) {
    auto box = keep(makeCheckbox(f.caption,
                                 [apple, set = f.set](bool on) {
                                   if (GameObject* g = apple()) set(g, on);
                                 }),
                    0);
    box->setChecked(f.get(apple()));
  }
  struct Sight {
    const char* caption;
    double (*get)(const GameObject*);
    void (*set)(GameObject*, double);
  };
  static const Sight sights[] = {
      {"Collision sight", redapple_get_collisionsight, redapple_set_collisionsight},
      {"Patrol sight", redapple_get_patrolsight, redapple_set_patrolsight},
  };
  for (const Sight& s : sights) {
    auto input = std::make_shared<ParamInput>(s.caption, "up_arrow.yaml", "down_arrow.yaml");
    ParamInput* raw = input.get();
    const std::string prefix = std::string(s.caption) + ": ";
    // At 0.4 a step down computes -0.6 and sets 0. The label is read back through the getter, so
    // it shows the value the apple holds and not the one asked for.
    auto step = [apple, raw, prefix, s](double delta) {
      GameObject* g = apple();
      if (!g) return;
      // A sight is a length: it is never set below 0.
      s.set(g, std::max(0.0, s.get(g) + delta));
      raw->setText(prefix + inspectorNumber(s.get(g)));
    };
    input->setUpButtonHandler([step] { step(1); });
    input->setDownButtonHandler([step] { step(-1); });
    input->setText(prefix + inspectorNumber(s.get(apple())));
    keep(input, 0);
  }
}

// ---------------------------------------------------------------- registration

void registerUserRollup() {
  // The cast gives null for a component in this range that is not a `UserComponent`; the
  // constructor accepts that and builds a roll-up without fields.
  registerRollupBuilder(GC_USER_TYPE, INT_MAX,
                        [](GameObject&, Component& c) -> std::shared_ptr<InspectorRollup> {
                          return std::make_shared<UserRollup>(dynamic_cast<UserComponent*>(&c));
                        });
}

}  // namespace quop
