/*
 * Gives the level object kinds two ways to have their functions called, and shared access to their
 * records. A kind defines a function once in the registry, binds the returned pointer on its
 * components and declares it under a permanent id. Contact functions also keep a native form that
 * the fixture runs directly, while their registry entry unpacks the same call from values. Other
 * helpers read and write a component's extra data, where a field may hold a plain value or a
 * UserDataDesc. A sender finds its responder through such a field and calls it by function name,
 * so neither needs the other's type.
 */
#include "mechanics/level_object.h"

#include <vector>

#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/node.h"
#include "level/arbiter_records.h"
#include "level/game_arbiter.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

// An entry that is no table is skipped, so the result may be shorter than the list; a value that
// is no table at all gives no points.
std::vector<ContactPoint> pointsOf(const Value& v) {
  std::vector<ContactPoint> out;
  if (const TablePtr& list = v.asTable())
    for (const Value& e : list->listValues())
      if (const TablePtr& entry = e.asTable())
        out.push_back({readVec(*entry, CONTACT_POSITION), readVec(*entry, CONTACT_NORMAL)});
  return out;
}

// A contact entry called by name: the fixtures it was given, else nothing happens.
template <class Fn>
Value callContact(const Fn& fn, CallArgs args) {
  auto* own = arg(args, 0).asComponentOf<Fixture>();
  auto* other = arg(args, 1).asComponentOf<Fixture>();
  if (!own || !other || !fn) return {};
  std::vector<ContactPoint> points = pointsOf(arg(args, 2));
  using R = decltype(fn(*own, *other, ContactPoints(points), 0.0));
  // Contact functions return nothing, while a pre-solve's answer must reach the caller as a Value.
  // The branch is chosen at compile time because a Value cannot be built from a void call.
  if constexpr (std::is_void_v<R>) {
    fn(*own, *other, ContactPoints(points), arg(args, 3).asNumber(0));
    return {};
  } else {
    return Value(fn(*own, *other, ContactPoints(points), arg(args, 3).asNumber(0)));
  }
}

// A node that is freed at the next commit counts as gone already.
bool beingReleased(const Node* n) {
  // The flag is looked for on the ancestors too, since a release takes the whole subtree. A null
  // node gives false, so a responder without a node is still called.
  for (; n; n = n->parent())
    if (n->releasePending()) return true;
  return false;
}

void sendToResponder(const UserComponent& sender, std::string_view name) {
  UserComponent* responder = responderOf(sender);
  if (responder && !beingReleased(responder->node())) responder->call(name);
}

}  // namespace

const Function* defineComponentFunction(std::string_view name,
                                        std::function<void(UserComponent&)> fn) {
  // The registered lambda outlives this call, so it keeps its own copy of the name instead of the
  // view.
  std::string label(name);
  return functions().define(name, [fn = std::move(fn), label](CallArgs args) -> Value {
    auto* comp = arg(args, 0).asComponentOf<UserComponent>();
    if (!comp) return {};
    try {
      fn(*comp);
    } catch (const ProgrammingError& e) {
      // Only ProgrammingError stops here; an exception of another type passes on to the caller.
      logError(label, " of ", comp->describe(), ": ", e.what());
    }
    return {};
  });
}

ContactHandler defineContactHandler(std::string_view name, ContactFunction fn) {
  // The entry must capture its copy before `fn` is moved into `native` below. The other way round
  // it would hold an emptied function, and callContact would then do nothing.
  const Function* f =
      functions().define(name, [fn](CallArgs args) -> Value { return callContact(fn, args); });
  return {f, std::move(fn)};
}

PreSolveHandler definePreSolveHandler(std::string_view name, PreSolveFunction fn) {
  const Function* f =
      functions().define(name, [fn](CallArgs args) -> Value { return callContact(fn, args); });
  return {f, std::move(fn)};
}

void setBeginContact(Fixture& fixture, const ContactHandler& handler) {
  fixture.setBeginContact(handler.native);
}

void setEndContact(Fixture& fixture, const ContactHandler& handler) {
  fixture.setEndContact(handler.native);
}

void setPreSolve(Fixture& fixture, const PreSolveHandler& handler) {
  fixture.setPreSolve(handler.native);
}

void clearContacts(Fixture& fixture) {
  fixture.setBeginContact({});
  fixture.setEndContact({});
  fixture.setPreSolve({});
}

void bindFunctions(UserComponent& comp,
                   std::initializer_list<std::pair<std::string_view, const Function*>> named) {
  for (const auto& [name, f] : named) comp.setFunction(name, f);
}

void handleAnimationEnd(UserComponent& comp, std::string_view name, const Function* handler) {
  // The message handler below refers to the function by component type and name, so binding
  // another function under this name changes what the message runs. Without a game object only the
  // name is bound.
  comp.setFunction(name, handler);
  if (GameObject* go = comp.gameObject())
    go->addMessageHandler(MSG_ANIMATION_END, comp.type(), std::string(name));
}

bool playOnce(BitmapSource* source, std::string_view descName) {
  // The order matters: isAnimated and data() describe what load has just brought in. A false
  // answer can still leave the new picture in the source, as with a looping animation.
  return source && source->load(descName) && source->isAnimated() &&
         !source->data()->animation.loop;
}

void releaseNodeOf(const UserComponent& comp) {
  if (Node* n = comp.node(); n && !n->releasePending()) n->release();
}

void declarePermanents(int type, std::initializer_list<const Function*> inOrder) {
  // The number advances for a null entry as well: {a, null, b} declares a as 1 and b as 3.
  // Reordering a list would make ids in existing level files name other functions.
  int n = 1;
  for (const Function* f : inOrder) declarePermanent(type, n++, f);
}

void declarePermanent(int type, int n, const Function* function) {
  if (function) PlutoPersist::declarePermanent(Value(function), userTypePermanentId(type, n));
}

void setFieldValue(Table& record, std::string_view key, const Value& value) {
  if (auto param = record.get(key).asInstanceOf<UserDataDesc>())
    param->set(value);
  else
    record.set(key, value);
}

UserComponent* fieldComponent(const Table& record, std::string_view key) {
  return paramValue(record, key).asComponentOf<UserComponent>();
}

TablePtr ensureTable(Table& record, const Field<TablePtr>& field) {
  return record.ensureTable(field.name);
}

Vec2 readVec(const Table& record, const Field<TablePtr>& field) {
  return actor::vecOf(field.raw(record));
}

void writeVec(Table& record, const Field<TablePtr>& field, Vec2 v) {
  actor::writeVec(record, field.name, v);
}

Value numberParameter(double value, double step) {
  auto param = UserDataDesc::create(Value(value));
  param->setStep(step);
  return Value(param);
}

Value referenceParameter(int componentType) {
  return Value(UserDataDesc::create(Value(), Value(componentType)));
}

Value responderParameter() { return referenceParameter(WILDCARD_TYPE); }

UserComponent* responderOf(const UserComponent& sender) {
  // The sender must already have its extra data record; it is dereferenced unchecked.
  return fieldComponent(*sender.extraData(), RESPONDER);
}

void triggerOn(const UserComponent& sender) { sendToResponder(sender, "onTriggerOn"); }
void triggerOff(const UserComponent& sender) { sendToResponder(sender, "onTriggerOff"); }
void triggerAction(const UserComponent& sender) { sendToResponder(sender, "onAction"); }

std::string lockedArtName(std::string_view descName, bool unlocked) {
  constexpr std::string_view kLocked = "_locked.yaml", kUnlocked = "_unlocked.yaml";
  std::string name(descName);
  // The leading underscore keeps the endings apart, since "_unlocked.yaml" does not contain
  // "_locked.yaml". So "door_locked.yaml" with `unlocked` true is matched at 4 and becomes
  // "door_unlocked.yaml", while a name already in the wanted state finds no match and stays.
  std::string_view from = unlocked ? kLocked : kUnlocked;
  std::string_view to = unlocked ? kUnlocked : kLocked;
  if (size_t at = name.rfind(from); at != std::string::npos) name.replace(at, from.size(), to);
  return name;
}

void showLockedArt(BitmapSource& source, bool unlocked) {
  if (source.descFilename().empty()) return;  // nothing to show in either state
  source.load(lockedArtName(source.descFilename(), unlocked));
}

void showLockedArtInTree(Node& root, bool unlocked) {
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (GameObject* go = n->gameObject())
      for (const auto& c : go->components())
        if (c->type() == BitmapSource::TYPE)
          showLockedArt(static_cast<BitmapSource&>(*c), unlocked);
    // Pushed last to first, so that the first child is popped first and the tree is walked in
    // preorder.
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
}

void startIdleClock(UserComponent& comp, std::string_view endName, const Function* handler) {
  Table& r = *comp.extraData();
  GameObject* go = comp.gameObject();
  IDLE_SOURCE.set(r, Value(go ? go->get<BitmapSource>() : nullptr));
  DOING_ACTION.set(r, false);
  handleAnimationEnd(comp, endName, handler);
}

bool stepIdleClock(Table& record, double every, const char* (*pick)()) {
  double timer = ANIMATION_TIMER.get(record) + FIXED_UPDATE_INTERVAL;
  bool loaded = false;
  if (timer > every) {
    // Read raw to tell an unset field from a stored false: only the latter means the clock was
    // started and is free. This function never sets the field back to false, so no further idle is
    // chosen until other code does.
    Value doing = DOING_ACTION.raw(record);
    auto* source = IDLE_SOURCE.raw(record).asComponentOf<BitmapSource>();
    if (doing.isBool() && !doing.asBool() && source) {
      source->load(pick());
      DOING_ACTION.set(record, true);
      loaded = true;
    }
    // Starts over even when nothing was loaded, so an idle still playing at this moment puts off
    // the next choice by a whole interval.
    timer = 0;
  }
  ANIMATION_TIMER.set(record, timer);
  return loaded;
}

UserComponent* userComponentOf(const GameObject* go, int type) {
  return go ? dynamic_cast<UserComponent*>(go->find(type)) : nullptr;
}

bool canSpecialItemAppear(int category, std::optional<int> itemId) {
  return arbiter_records::canSpecialItemAppear(category, itemId);
}

void hideSpecialItem(GameObject& go) {
  if (auto* animation = go.get<KeyframeAnimation>()) go.removeComponent(animation);
  if (auto* fixture = go.get<Fixture>()) go.removeComponent(fixture);
  if (auto* source = go.get<BitmapSource>()) {
    source->clear();  // the sprite shows the source's frame until it is told otherwise
    go.removeComponent(source);
  }
}

bool moveToCurrentScene(Node& node) { return actor::moveIntoCurrentScene(node); }

}  // namespace quop
