/*
 * Puts the older pawn interface in front of a live pawn. Most calls go straight through, while
 * pausing and action changes are translated into what the live pawn understands.
 */
#include "mechanics/legacy_pawn.h"

#include "actor/pawn.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_pawn.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace quop::legacy {

int pawnGetType(const GameObject* go) { return go ? actor::pawnGetType(*go) : 0; }

bool PawnAdapter::isPaused() const { return pawn_->isPaused(); }

void PawnAdapter::pause(bool paused) {
  pawn_->pause(paused);
  // Resuming switches this on even if it was off before the pause, since the earlier setting is
  // not kept.
  pawn_->setAlwaysUpward(!paused);
}

TablePtr PawnAdapter::getVelocity() const { return pawn_->getVelocity(); }

Vec2 PawnAdapter::velocity() const { return pawn_->velocity(); }

void PawnAdapter::setVelocity(double x, double y) { pawn_->setVelocity(x, y); }

void PawnAdapter::changeAction(ActionState action) {
  // A dead pawn ignores every action, so a late request cannot put it back into flight.
  if (!pawn_->isAlive()) return;
  switch (action) {
    case JUMP:
    case legacy::BOUNCEAWAY:
      // The live actors' launched flight, which keeps the velocity it is given.
      pawn_gotostate(pawn_, ActorState::PASSIVEAIR, pawn_->velocity());
      break;
    case DANGLING:
      if (auto hero = std::dynamic_pointer_cast<actor::player::PlayerPawn>(pawn_))
        hero->showAnimation(actor::player::ANIM_DANGLE);
      break;
    default:
      // No live state answers the other legacy actions, and no level object asks for them.
      logDebug("legacy pawn: action ", static_cast<int>(action), " changes nothing");
      break;
  }
}

void PawnAdapter::dieSmash() { pawn_die(pawn_); }

// An adapter is made only around a pawn that was found, which is why its methods use the pointer
// without a test.
std::optional<PawnAdapter> getPawn(const GameObject* go) {
  PawnHandle pawn = get_pawn(go);
  if (!pawn) return std::nullopt;
  return PawnAdapter(std::move(pawn));
}

void debugConsole(std::string_view line) { logDebug(line); }

}  // namespace quop::legacy
