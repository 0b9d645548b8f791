/*
 * Keeps package functions in the shared function registry under dotted names and turns the hook
 * names of a state table into function pointers for the machine. Lookup runs from the innermost
 * package outwards, so an actor kind can override a shared hook by defining the same name in its
 * own package. The functions must be defined before a table is resolved or permanents are
 * declared, because a name is looked up once, at that moment.
 */
#include "actor/actor_package.h"

#include <string>

#include "actor/controller.h"
#include "actor/level_services.h"
#include "actor/pawn.h"
#include "core/user_component_types.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"
#include "persist/user_component_persist.h"

namespace quop::actor {

const Function* definePackageFunction(std::string_view package, std::string_view name,
                                      NativeFn fn) {
  return functions().define(std::string(package) + "." + std::string(name), std::move(fn));
}

const Function* defineComponentFunction(std::string_view package, std::string_view name,
                                        void (*fn)(UserComponent&)) {
  return defineBoundFunction(std::string(package) + "." + std::string(name), fn);
}

// For package "actor.player" and name "f" this tries "actor.player.f", then "actor.f", then plain
// "f"; the first one found wins.
const Function* findPackageFunction(std::string_view package, std::string_view name) {
  std::string scope(package);
  while (!scope.empty()) {
    if (const Function* f = functions().find(scope + "." + std::string(name))) return f;
    size_t dot = scope.rfind('.');
    // With no dot left the scope becomes empty, which ends the loop and leaves the shared name.
    scope.resize(dot == std::string::npos ? 0 : dot);
  }
  return functions().find(name);
}

FsmHookList resolveHooks(std::string_view package, const std::vector<std::string_view>& names) {
  FsmHookList hooks;
  for (std::string_view name : names) {
    const Function* f = findPackageFunction(package, name);
    // Of the names a, b, c with b undefined, only a is kept.
    if (!f) break;
    hooks.push_back(f);
  }
  return hooks;
}

std::vector<FsmRow> resolveStateTable(std::string_view package, const std::vector<StateRow>& rows) {
  std::vector<FsmRow> table;
  for (const StateRow& row : rows)
    table.push_back({state(row.from), state(row.to), resolveHooks(package, row.begin),
                     resolveHooks(package, row.end)});
  return table;
}

void declarePackagePermanents(std::string_view package, int type, int firstN,
                              std::span<const std::string_view> names) {
  int n = firstN;
  for (std::string_view name : names) {
    if (const Function* f = findPackageFunction(package, name))
      PlutoPersist::declarePermanent(Value(f), userTypePermanentId(type, n));
    // The number advances for an undefined name too, so the later ids do not shift: with firstN 10
    // and the second of three names undefined, the third still gets 12.
    ++n;
  }
}

void setupActor() {
  services::connectToPersistence();
  Pawn::classInfoStatic();
  Controller::classInfoStatic();
  functions().define("pawnAnimationEnd", [](CallArgs args) -> Value {
    if (auto* comp = arg(args, 0).asComponentOf<UserComponent>()) pawnAnimationEnd(*comp);
    return {};
  });
  // A loaded actor's pawn and controller are bound to the rebuilt component here.
  functions().define(ACTOR_REBIND_HOOK, [](CallArgs args) -> Value {
    auto part = arg(args, 0).asInstanceOf<ActorPart>();
    auto* comp = arg(args, 1).asComponentOf<UserComponent>();
    // The call is virtual, so a derived part's own re-binding runs as well.
    if (part && comp) part->recreate(*comp);
    return {};
  });
}

}  // namespace quop::actor
