/*
 * Runs a star from its start to its removal, steered by the POP and HOLD flags in its record. The
 * init binds the start functions, and starting arms the contact and animation-end handlers. A
 * contact then either makes the star pop, after which the animation's end releases it, or marks it
 * as carried until dropStar clears the mark. Pop and dismissal both end in releaseStar, which
 * tells GameArbiter before it releases the node.
 */
#include "mechanics/star.h"

#include "actor/actor_interface.h"
#include "actor/level_services.h"
#include "actor/player/player_controller.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/node.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace star_fields;

namespace {

void startStar(UserComponent& comp);
void preStartStar(UserComponent& comp);
void starAnimationEnd(UserComponent& comp);
void starContact(Fixture& own, Fixture& other, ContactPoints, double);

// Filled on the first call of star(), which registers the names once; later calls reuse the same
// pointers, so init and setup may come in either order.
struct StarFunctions {
  const Function* start = defineComponentFunction("Star.start", startStar);
  const Function* preStart = defineComponentFunction("Star.preStart", preStartStar);
  // Kept for the levels that name it; nothing binds it.
  const Function* update = defineComponentFunction("Star.update", [](UserComponent&) {});
  ContactHandler contact = defineContactHandler("Star.onBeginContact", starContact);
  const Function* animationEnd = defineComponentFunction("Star.onAnimationEnd", starAnimationEnd);
};
const StarFunctions& star() {
  static const StarFunctions f;
  return f;
}

void preStartStar(UserComponent& comp) {
  if (auto* source = comp.gameObject() ? comp.gameObject()->get<BitmapSource>() : nullptr)
    source->setPaused(false);
}

void startStar(UserComponent& comp) {
  Table& r = *comp.extraData();
  POP.set(r, false);
  HOLD.set(r, false);
  // Both are looked up before either is armed: a broken star stays inert.
  auto& fixture =
      requireComponent<Fixture>(comp, "No fixture component found. Star cannot proceed");
  auto& pop = requireComponent<KeyframeAnimation>(
      comp, "No animation component found. Star cannot proceed");
  setBeginContact(fixture, star().contact);
  pop.load(std::string(BITMAPSOURCE_FOLDER) + "anim/star_pop.yaml");
  GameObject& go = *comp.gameObject();
  if (auto* source = go.get<BitmapSource>()) source->setPaused(false);
  handleAnimationEnd(comp, "onAnimationEnd", star().animationEnd);
}

// Released once and reported once, whatever ends first: the pop or a dismissal.
void releaseStar(UserComponent& comp) {
  Node* n = comp.node();
  // A dismissal leaves POP true, so an animation end that arrives later gets here a second time;
  // the pending release stops a second report.
  if (!n || n->releasePending()) return;
  GameArbiter::notifyStarDestroyed(n);
  n->release();
}

void starAnimationEnd(UserComponent& comp) {
  if (!POP.get(comp.extraData())) return;  // the sprite's own animation, not the pop
  auto* pop = comp.gameObject()->get<KeyframeAnimation>();
  // The sprite can reach its end while the pop is still running; only an end that finds the pop
  // stopped releases the star.
  if (pop && pop->isPlaying()) return;
  releaseStar(comp);
}

void starContact(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_STAR_TYPE);
  if (!comp) return;
  Table& r = *comp->extraData();
  // One body can touch with several fixtures. The first contact that counts sets a flag and the
  // rest stop here, so collectStar runs once for a star.
  if (POP.get(r) || HOLD.get(r)) return;
  PawnHandle pawn = get_pawn(other.gameObject());
  if (!pawn) return;
  // Three cases: a real hero fixture collects the star, an additional sensor does nothing, and any
  // other pawn fixture picks it up.
  if (actor::player::isRealPlayerFixture(other)) {
    AudioManager::play("ITEM_star_1");
    pawn_takestar(pawn, comp);  // the hero puts the star into the scene where it is
    if (auto* animation = own.gameObject()->get<KeyframeAnimation>()) {
      animation->syncAnchor();
      animation->play(0);
    }
    GameArbiter::collectStar();
    POP.set(r, true);
  } else if (!isAdditionalSensor(other.tag())) {
    pawn_takestar(pawn, comp);  // an enemy carries it
    HOLD.set(r, true);
  }
}

}  // namespace

void initStarComponent(UserComponent& comp) {
  auto record = Table::make();
  POP.set(record, false);
  HOLD.set(record, false);
  comp.setExtraData(record);
  comp.setFunction("onPreStart", star().preStart);
  comp.setFunction("onStart", star().start);
}

void dismissStar(GameObject& go) {
  UserComponent* comp = userComponentOf(&go, GAMEPLAY_STAR_TYPE);
  // Only POP is tested, so a carried star is dismissed as well. Setting POP afterwards turns away
  // later contacts and repeated calls, which the star timer makes on every step once its time is
  // up.
  if (!comp || POP.get(comp->extraData())) return;
  releaseStar(*comp);
  POP.set(comp->extraData(), true);
}

void dropStar(UserComponent& star) { HOLD.set(star.extraData(), false); }

void repairStarComponent(UserComponent& comp) {
  // This makes a fresh record, so both flags return to false. The animation added below is the one
  // startStar requires.
  initStarComponent(comp);
  if (GameObject* go = comp.gameObject(); go && !go->get<KeyframeAnimation>())
    go->add<KeyframeAnimation>();
}

void setupStar() {
  const StarFunctions& f = star();
  declarePermanents(GAMEPLAY_STAR_TYPE,
                    {f.start, f.preStart, f.update, f.contact.function, f.animationEnd});
  defineComponentFunction("initStarComponent", initStarComponent);
  defineComponentFunction(actor::services::DROP_STAR, dropStar);
  defineComponentFunction("repairStarComponent", repairStarComponent);
  functions().define("dismissStar", [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject()) dismissStar(*go);
    return {};
  });
}

}  // namespace quop
