/*
 * Breaks a board some time after it is pressed. Contact handlers raise STARTED; the update
 * function then counts ELAPSED_TIME up to CRASH_TIME, after which it lets the crack animation play
 * and counts ANIMATION_TAKE_EFFECT_TIMER. When that passes its limit the body is disabled, and the
 * end of the animation frees the node. The two fields STARTED and ANIMATION_TAKE_EFFECT_TIMER
 * together give the stage: neither set is whole, STARTED alone is pressed, both set is cracking,
 * and the timer alone is broken.
 */
#include "mechanics/fragile_board.h"

#include <cmath>
#include <numbers>

#include "actor/actor_interface.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace fragile_board_fields;

namespace {

constexpr double kBodyGoesAfter = 0.3;  // seconds of cracking before the board gives way
constexpr double kPi = std::numbers::pi;

void startFragileBoard(UserComponent& comp);
void updateFragileBoard(UserComponent& comp);
void pressTest(Fixture& own, Fixture& other, ContactPoints points);

struct BoardFunctions {
  const Function* start = defineComponentFunction("FragileBoard.start", startFragileBoard);
  ContactHandler beginContact = defineContactHandler(
      "FragileBoard.onBeginContact",
      [](Fixture& own, Fixture& other, ContactPoints p, double) { pressTest(own, other, p); });
  const Function* update = defineComponentFunction("FragileBoard.update", updateFragileBoard);
  const Function* animationEnd =
      defineComponentFunction("FragileBoard.onAnimationEnd", [](UserComponent& comp) {
        // Only the crack's end: a board that never cracked stays.
        if (ANIMATION_TAKE_EFFECT_TIMER.get(comp.extraData()) > 0) releaseNodeOf(comp);
      });
  // A contact that began without pressing the board is tested again in later steps, so a pawn that
  // starts to hang or reaches the top afterwards still sets it off. Returning false leaves the
  // contact in force.
  PreSolveHandler presolve = definePreSolveHandler(
      "FragileBoard.onPresolve", [](Fixture& own, Fixture& other, ContactPoints p, double) {
        pressTest(own, other, p);
        return false;
      });
};
const BoardFunctions& board() {
  static const BoardFunctions f;
  return f;
}

template <class T>
T* part(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  return go ? go->get<T>() : nullptr;
}

void startFragileBoard(UserComponent& comp) {
  Table& r = *comp.extraData();
  ELAPSED_TIME.set(r, 0);
  STARTED.set(r, false);
  ANIMATION_TAKE_EFFECT_TIMER.set(r, 0);
  if (auto* crack = part<BitmapSource>(comp)) crack->setPaused(true);
  // Undoes the disabling done when a board breaks, so a restarted board is solid again.
  if (auto* body = part<Body>(comp)) body->setEnabled(true);
  auto& fixture =
      requireComponent<Fixture>(comp, "No physics fixture attached. Fragile board cannot proceed.");
  setBeginContact(fixture, board().beginContact);
  setPreSolve(fixture, board().presolve);
  handleAnimationEnd(comp, "onAnimationEnd", board().animationEnd);
}

// Whether a contact normal (from the board into the pawn) lies within 45 degrees of the
// board's own up; the window follows the board's rotation and is not wrapped.
bool onTopSide(ContactPoints points, double rotation) {
  for (const ContactPoint& p : points) {
    double phi = std::atan2(p.normal.y, p.normal.x);
    // On an unrotated board the window runs from -135 to -45 degrees. A normal pointing straight
    // up, (0, -1), gives -90 and passes; one pointing sideways, (1, 0), gives 0 and fails. One
    // matching point is enough, and no points give false.
    if (rotation - 3 * kPi / 4 <= phi && phi <= rotation - kPi / 4) return true;
  }
  return false;
}

void pressTest(Fixture& own, Fixture& other, ContactPoints points) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_FRAGILEBOARD_TYPE);
  if (!comp) return;
  Table& r = *comp->extraData();
  // Once cracked it is broken for good, whatever still reports a touch.
  if (STARTED.get(r) || ANIMATION_TAKE_EFFECT_TIMER.get(r) > 0) return;
  GameObject* go = other.gameObject();
  bool pressed = false;
  if (PawnHandle pawn = get_pawn(go)) {
    if (isAdditionalSensor(other.tag())) return;
    Transform* t = own.node() ? own.node()->transform() : nullptr;
    // A hanging pawn counts as pressing whatever the normal says.
    pressed = onTopSide(points, t ? t->rotation() : 0) || pawn_getstate(pawn) == ActorState::HANG;
  } else {
    Body* body = go ? go->get<Body>() : nullptr;
    // Other objects press from any side, but only with a dynamic body.
    pressed = body && body->type() == BodyType::Dynamic;
  }
  if (!pressed) return;
  ELAPSED_TIME.set(r, 0);
  STARTED.set(r, true);
}

void updateFragileBoard(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  double cracking = ANIMATION_TAKE_EFFECT_TIMER.get(r);
  if (cracking == 0) {
    double elapsed = ELAPSED_TIME.get(r);
    if (elapsed < paramNumber(r, CRASH_TIME, 0.6)) {
      ELAPSED_TIME.set(r, elapsed + FIXED_UPDATE_INTERVAL);
      return;
    }
    // One step, not 0: a timer above 0 is what marks the board as cracked here, in pressTest and
    // in the animation end handler.
    ANIMATION_TAKE_EFFECT_TIMER.set(r, FIXED_UPDATE_INTERVAL);
    if (auto* crack = part<BitmapSource>(comp)) crack->setPaused(false);
    AudioManager::play("MECNIC_FRAGILE_break_1");
    return;
  }
  cracking += FIXED_UPDATE_INTERVAL;
  ANIMATION_TAKE_EFFECT_TIMER.set(r, cracking);
  if (cracking > kBodyGoesAfter) {
    if (auto* body = part<Body>(comp)) body->setEnabled(false);
    // Stops further updates, while the timer stays above 0 and keeps pressTest from starting it
    // over.
    STARTED.set(r, false);
  }
}

}  // namespace

void initFragileBoardComponent(UserComponent& comp) {
  auto r = Table::make();
  setParameter(*r, CRASH_TIME, numberParameter(0.6, 0.1));
  // The crack timer gets its 0 in the start function, not here.
  ELAPSED_TIME.set(r, 0);
  STARTED.set(r, false);
  comp.setExtraData(r);
  bindFunctions(comp, {{"onStart", board().start}, {"onUpdate", board().update}});
}

void setupFragileBoard() {
  const BoardFunctions& f = board();
  declarePermanents(GAMEPLAY_FRAGILEBOARD_TYPE, {f.start, f.beginContact.function, f.update,
                                                 f.animationEnd, f.presolve.function});
  defineComponentFunction("initFragileBoardComponent", initFragileBoardComponent);
}

}  // namespace quop
