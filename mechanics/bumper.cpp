/*
 * Reacts to the beginning of a contact rather than polling: startBumper puts bounce on the
 * fixture, and bounce looks for a contact point on the top face, mirrors the pawn's velocity in
 * the bumper's own frame and sends the pawn into PASSIVEAIR with it. A mark on the pawn limits it
 * to one bounce a frame. Only the hero's bounces reach countBounce, which keeps its count in the
 * record and takes its time from GameArbiter's timer.
 */
#include "mechanics/bumper.h"

#include "actor/actor_interface.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/node.h"
#include "level/arbiter_records.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace bumper_fields;

namespace {

constexpr double kBounce = 1.2;       // the speed along the up axis grows by a fifth
constexpr double kTopFace = 0.75;     // cosine of about 41 degrees either side of up
constexpr double kQuickBounce = 3.0;  // seconds between bounces that count
constexpr int kBouncesForAchievement = 10;

void startBumper(UserComponent& comp);
void bounce(Fixture& own, Fixture& other, ContactPoints points, double);

struct BumperFunctions {
  const Function* start = defineComponentFunction("Bumper.start", startBumper);
  ContactHandler contact = defineContactHandler("Bumper.onBeginContact", bounce);
};
const BumperFunctions& bumper() {
  static const BumperFunctions f;
  return f;
}

void startBumper(UserComponent& comp) {
  auto& fixture =
      requireComponent<Fixture>(comp, "No physics fixture attached. Bumper cannot proceed.");
  BUMP_COUNT.set(comp.extraData(), 0);
  setBeginContact(fixture, bumper().contact);
}

void countBounce(UserComponent& comp) {
  Table& r = *comp.extraData();
  double since = GameArbiter::GetDiffTime();
  if (since < kQuickBounce) {
    // At a count of 9, a bounce 2 seconds after the last makes 10, saves the achievement and
    // starts again from 0.
    int count = BUMP_COUNT.get(r) + 1;
    if (count >= kBouncesForAchievement) {
      arbiter_records::updateAchievementAndSave("ingame_1008", 100);
      count = 0;
    }
    BUMP_COUNT.set(r, count);
  }
  GameArbiter::restartTimer(false);
}

void bounce(Fixture& own, Fixture& other, ContactPoints points, double) {
  PawnHandle pawn = get_pawn(other.gameObject());
  if (!pawn || isAdditionalSensor(other.tag())) return;
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_BUMPER_TYPE);
  Node* n = own.node();
  if (!comp || !n) return;
  // The bumper's own up, so that a turned bumper throws off its own top face.
  double turn = n->localToWorldRotation(0);
  Vec2 up = rotateVec2({0, -1}, turn);
  for (const ContactPoint& p : points) {
    // A normal 30 degrees off up has a cosine of 0.87 and passes; at 45 degrees it is 0.71 and the
    // point is skipped.
    if (!(p.normal.dot(up) > kTopFace) || pawn_isbumpedthisframe(pawn)) continue;
    Vec2 local = rotateVec2(pawn_getvelocity(pawn), -turn);
    // Y grows downward, so on an unturned bumper a pawn coming in at (30, 200) leaves at (30,
    // -240), its sideways speed unchanged.
    local.y *= -kBounce;
    Vec2 velocity = rotateVec2(local, turn);
    if (other.collisionId() == PLAYER_COLLISION_TYPE) countBounce(*comp);
    pawn_gotostate(pawn, ActorState::PASSIVEAIR, velocity);
    pawn_setbumpedthisframe(pawn);
    if (auto* spring = own.gameObject()->get<BitmapSource>()) {
      // Rewound first, so a bounce during the animation plays it from its beginning.
      spring->setAnimationPercent(0);
      spring->setPaused(false);
    }
    AudioManager::play("MECNIC_SPRING_compress_1");
    return;
  }
}

}  // namespace

void initBumperComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  comp.setFunction("onStart", bumper().start);
}

void setupBumper() {
  const BumperFunctions& f = bumper();
  declarePermanents(GAMEPLAY_BUMPER_TYPE, {f.start, f.contact.function});
  defineComponentFunction("initBumperComponent", initBumperComponent);
}

}  // namespace quop
