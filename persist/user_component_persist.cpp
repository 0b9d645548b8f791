/*
 * Turns a user component into a named rebuild call and makes the component again from that call's
 * arguments. The two halves share one positional layout, so the order written by
 * persist_userscript must match the indexes read by recreate_userscript. The version travels with
 * the arguments and decides which of the later ones are read. The rebuild function has to be
 * registered under the same name that the stored call carries.
 */
#include "persist/user_component_persist.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "persist/component_persist.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

// A user component type as stored: a whole number from GC_USER_TYPE up, checked before it
// is turned into an int.
bool userType(const Value& v, int& out) {
  // The fallback of -1 marks a refused value; `out` is then left untouched.
  int64_t t = wholeOr(v, -1, GC_USER_TYPE, INT32_MAX);
  if (t < 0) return false;
  out = static_cast<int>(t);
  return true;
}

// Only the first component in the AI range counts as the actor, so a second one on the same object
// does not rebind the parts.
bool isActorComponent(const UserComponent& c) {
  GameObject* go = c.gameObject();
  return go && c.type() >= AI_TYPE_START && c.type() <= AI_TYPE_END &&
         go->firstUserInRange(AI_TYPE_START, AI_TYPE_END) == &c;
}

// Reads the parts from the component's extra data, which must therefore be set first. A part that
// is absent or no instance is skipped.
void rebindActorParts(UserComponent& c) {
  const TablePtr& record = c.extraData();
  for (const char* part : {"pawn", "controller"}) {
    Value v = record->get(part);
    if (v.isInstance()) callByName(ACTOR_REBIND_HOOK, {v, &c});
  }
}

// recreate_userscript(version, go, typeid, updateFunc, extra_data, vtable, blob)
Value recreate_userscript(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_userscript");
  if (!go) return {};
  // The type is checked before anything is added, so a bad one fails the load without leaving a
  // half-made component on the object.
  int type = 0;
  if (!userType(arg(a, 2), type)) {
    ctx.fail(concat("recreate_userscript: ", arg(a, 2).toString(), " is no user component type"));
    return {};
  }
  double version = rebuildVersion(a);
  UserComponent* c = addUserComponent(*go, type);
  // A component may have no update function.
  if (const Function* update = arg(a, 3).asFunction()) c->setUpdateFunction(update);
  if (version >= VERSION_USER_RECORD) {
    if (const TablePtr& record = arg(a, 4).asTable()) {
      c->setExtraData(record);
      if (isActorComponent(*c)) rebindActorParts(*c);
    }
  }
  if (version >= VERSION_ANCHOR_AND_FUNCTIONS) {
    // Entries without a text name or a function value are skipped, and the rest are still set.
    if (const TablePtr& vtable = arg(a, 5).asTable())
      for (const auto& [name, fn] : vtable->entries())
        if (name.isText() && fn.asFunction()) c->setFunction(name.asText(), fn.asFunction());
  }
  if (version >= VERSION_USER_BLOB && arg(a, 6).isText()) {
    const std::string& blob = arg(a, 6).asText();
    c->setBlob(std::vector<uint8_t>(blob.begin(), blob.end()));
  }
  return c;
}

}  // namespace

// The render function is not stored: whoever needs one sets it again after a load.
RebuildCall persist_userscript(Component& comp) {
  // The cast is unchecked: `comp` must be a UserComponent.
  auto& c = static_cast<UserComponent&>(comp);
  auto vtable = Table::make();
  for (const auto& [name, fn] : c.functions())
    if (fn) vtable->set(name, fn);
  // The blob is stored as text built from its full byte range, so zero bytes inside it do not cut
  // it short.
  const std::vector<uint8_t>& blob = c.blob();
  const Function* update = c.updateFunction();
  return {"recreate_userscript",
          {PlutoPersist::version, c.gameObject(), c.type(), update ? Value(update) : Value(),
           c.extraData(), vtable, std::string(blob.begin(), blob.end())}};
}

void registerUserscriptRebuild() {
  addRebuild("recreate_userscript", PERM_RECREATE_USERSCRIPT, recreate_userscript);
}

}  // namespace quop
