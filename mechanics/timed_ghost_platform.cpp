/*
 * Drives a repeating solid and passable cycle from one clock in the component's record. Starting,
 * triggering and each fixed step set that clock and then call updateSolidity, which compares it
 * with the periods, switches the body when a boundary is crossed and derives the alpha for the
 * sprites. The clock stands still until triggerGhost sets STARTED, either from startGhost or from
 * "onAction".
 */
#include "mechanics/timed_ghost_platform.h"

#include <any>

#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"

namespace quop::legacy_actor {

using namespace timed_ghost_platform_fields;

namespace {

Function boundTo(const char* name, void (*fn)(UserComponent&)) {
  return Function{name, [fn](CallArgs args) -> Value {
                    if (auto* comp = arg(args, 0).asComponentOf<UserComponent>()) fn(*comp);
                    return {};
                  }};
}

// Kept out of the function registry: nothing finds them by name.
struct GhostFunctions {
  Function start = boundTo("startGhost", &startGhost);
  Function update = boundTo("updateGhost", &updateGhost);
  Function trigger = boundTo("triggerGhost", &triggerGhost);
};
// Components are given the addresses of these Function objects, so they must outlive every
// component; the static keeps them in place.
const GhostFunctions& ghostFunctions() {
  static const GhostFunctions f;
  return f;
}

struct Periods {
  double solid, ghost, trans;
};

Periods periodsOf(const Table& r) {
  return {paramNumber(r, SOLID_PERIOD.name), paramNumber(r, GHOST_PERIOD.name),
          paramNumber(r, TRANS_PERIOD.name)};
}

// A sender's "onAction" may come from a contact callback: the body waits for the step's end.
void switchBody(UserComponent& comp, bool on) {
  GameObject* go = comp.gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  if (!body) {
    // Once per platform: the alpha still cycles.
    auto* told = std::any_cast<bool>(&comp.native());
    // The component's native slot serves as the mark that the warning was given. The pointer form
    // of any_cast yields null for an empty slot instead of throwing.
    if (!told || !*told) {
      logWarning("Timed ghost platform ", comp.describe(),
                 " has no body; only its picture fades in and out");
      comp.native() = true;
    }
    return;
  }
  // A deferred call may run after the body is gone, so it holds a handle and tests it rather than
  // keeping the raw pointer.
  Handle<Body> handle(body);
  auto apply = [handle, on] {
    if (handle) handle->setEnabled(on);
  };
  if (physicsWorld().busy())
    physicsWorld().defer(apply);
  else
    apply();
}

// With solid 1.25, ghost 0.75 and trans 0.1, a clock of 1.2 in the solid time gives (1.25 - 1.2) /
// 0.1 = 0.5, and 1.95 in the passable time gives 1 - (2.0 - 1.95) / 0.1 = 0.5. With a trans of 0
// there is no division as long as the clock has not passed the end of its part.
double alphaAt(const Periods& p, double e, bool solid) {
  if (solid) return e + p.trans > p.solid ? (p.solid - e) / p.trans : 1;
  double end = p.solid + p.ghost;
  return e + p.trans > end ? 1 - (end - e) / p.trans : 0;
}

void setAlpha(Node& n, double alpha) {
  if (GameObject* go = n.gameObject())
    if (Sprite* sprite = go->get<Sprite>()) sprite->setAlpha(alpha);
}

void updateSolidity(UserComponent& comp) {
  Table& r = *comp.extraData();
  Periods p = periodsOf(r);
  double e = ELAPSED_TIME.get(r);
  // IS_SOLID lets each boundary switch the body once, not on every step beyond it.
  if (e > p.solid && IS_SOLID.get(r)) {
    switchBody(comp, false);
    IS_SOLID.set(r, false);
  }
  if (e > p.solid + p.ghost && !IS_SOLID.get(r)) {
    switchBody(comp, true);
    IS_SOLID.set(r, true);
    // The remainder is carried over rather than set to 0, so the cycle keeps its length: with
    // periods of 1.25 and 0.75, a clock of 2.01 goes on from 0.01.
    e -= p.solid + p.ghost;
    ELAPSED_TIME.set(r, e);
  }
  double alpha = alphaAt(p, e, IS_SOLID.get(r));
  Node* own = comp.node();
  if (!own) return;
  setAlpha(*own, alpha);
  for (const auto& child : own->children()) setAlpha(*child, alpha);
}

}  // namespace

void initGhostPlatformComponent(UserComponent& comp) {
  auto r = Table::make();
  setParameter(*r, SOLID_PERIOD, numberParameter(1.25, PARAMETER_STEP));
  setParameter(*r, GHOST_PERIOD, numberParameter(0.75, PARAMETER_STEP));
  setParameter(*r, TRANS_PERIOD, numberParameter(0.1, PARAMETER_STEP));
  setParameter(*r, PHASE, numberParameter(0.75, PARAMETER_STEP));
  ELAPSED_TIME.set(*r, 0);
  STARTED.set(*r, false);
  // The body itself is not touched here; updateSolidity acts on changes only, so this value has to
  // match a body that starts enabled.
  IS_SOLID.set(*r, true);
  NEED_TRIGGER.set(*r, false);
  comp.setExtraData(r);
  const GhostFunctions& f = ghostFunctions();
  comp.setFunction("onStart", &f.start);
  comp.setFunction("onUpdate", &f.update);
  comp.setFunction("onAction", &f.trigger);
}

void startGhost(UserComponent& comp) {
  Table& r = *comp.extraData();
  ELAPSED_TIME.set(r, 0);
  if (NEED_TRIGGER.get(r)) {
    STARTED.set(r, false);
    updateSolidity(comp);
  } else {
    triggerGhost(comp);
  }
}

void triggerGhost(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  ELAPSED_TIME.set(r, paramNumber(r, PHASE.name));
  // Applied at once, not on the next step: a solid platform with solid 1.25, ghost 0.75 and phase
  // 1.5 turns passable here and stays so for another 0.5 seconds.
  updateSolidity(comp);
}

void updateGhost(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  ELAPSED_TIME.set(r, ELAPSED_TIME.get(r) + FIXED_UPDATE_INTERVAL);
  updateSolidity(comp);
}

}  // namespace quop::legacy_actor
