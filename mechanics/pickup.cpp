/*
 * Builds the start and contact functions for two families of collectables out of specs of
 * callbacks. A start clears the taken flag and puts the contact handler on the fixture, or else
 * hides the item; the handler then takes the item at the hero's touch, and the flag bars a second
 * take. A popping item passes its updates to a watcher that releases the node when the animation
 * stops, while a vanishing one asks for the release during the contact. The lambdas hold the spec
 * by shared pointer, so it outlives the define call.
 */
#include "mechanics/pickup.h"

#include <memory>

#include "actor/player/player_controller.h"
#include "core/audio_manager.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/node.h"

namespace quop {

using namespace pickup_fields;

namespace {

std::string nameOf(const char* kind, const char* function) {
  return std::string(kind) + "." + function;
}

// The kind's component on the fixture's object when the hero's body touches it and it is
// not `taken` yet.
UserComponent* touchedByHero(Fixture& own, Fixture& other, int type, const Field<bool>& taken) {
  UserComponent* comp = userComponentOf(own.gameObject(), type);
  // The flag is tested before the other fixture is looked at, so a later contact with an item
  // already taken ends here, with no second sound or booking.
  if (!comp || taken.get(comp->extraData())) return nullptr;
  return actor::player::isRealPlayerFixture(other) ? comp : nullptr;
}

// Runs as the item's update once pop has bound it. With no object or no animation there is nothing
// to wait for, and the node is released at the next update. A start that clears the flag leaves
// this function bound, and the first test then keeps it idle.
void watchPop(UserComponent& comp) {
  if (!POP.get(comp.extraData())) return;
  GameObject* go = comp.gameObject();
  auto* animation = go ? go->get<KeyframeAnimation>() : nullptr;
  if (animation && animation->isPlaying()) return;
  releaseNodeOf(comp);
}

void pop(UserComponent& comp, const Function* watcher) {
  // The move to the current scene comes before syncAnchor, because the anchor must be taken where
  // the animation is going to play.
  if (Node* n = comp.node()) moveToCurrentScene(*n);
  if (auto* animation = comp.gameObject()->get<KeyframeAnimation>()) {
    // The pop's keys are offsets from where the item stands now.
    animation->syncAnchor();
    animation->play(0);
  }
  // The watcher does nothing while this flag is false, so without it the node would stay after its
  // animation.
  POP.set(comp.extraData(), true);
  comp.setFunction("onUpdate", watcher);
}

}  // namespace

void PopPickupKind::declarePermanents(int type) const {
  // The order of this list fixes the ids: for a type of 12, start is 1201 and contact 1204. Moving
  // an entry would give its id to another function.
  quop::declarePermanents(type, {start, preStart, popWatcher, contact.function});
}

PopPickupKind definePopPickup(PopPickupSpec spec) {
  auto s = std::make_shared<const PopPickupSpec>(std::move(spec));
  PopPickupKind kind;
  kind.popWatcher = defineComponentFunction(nameOf(s->name, "watchPop"), watchPop);
  const Function* watcher = kind.popWatcher;
  kind.contact =
      defineContactHandler(nameOf(s->name, "onBeginContact"),
                           [s, watcher](Fixture& own, Fixture& other, ContactPoints, double) {
                             UserComponent* comp = touchedByHero(own, other, s->type, POP);
                             if (!comp) return;
                             AudioManager::play(s->sound());
                             pop(*comp, watcher);
                             // The flag is already set by pop when this runs; in the vanishing
                             // kind collect runs while the flag is still false.
                             s->collect();
                           });
  auto start = [s, contact = kind.contact](UserComponent& comp) {
    // The same body serves pre-start and start, so beforeStart can be asked twice for one item.
    // When it refuses, the flag is left as it was and no handler is set.
    if (!s->beforeStart()) {
      if (GameObject* go = comp.gameObject()) hideSpecialItem(*go);
      return;
    }
    POP.set(comp.extraData(), false);
    // Both are looked up before either is armed: a broken item stays inert.
    auto& fixture = requireComponent<Fixture>(comp, s->noFixture);
    auto& popAnimation = requireComponent<KeyframeAnimation>(comp, s->noAnimation);
    setBeginContact(fixture, contact);
    popAnimation.load(s->popAnimation);
    if (auto* source = comp.gameObject()->get<BitmapSource>()) source->setPaused(false);
  };
  kind.start = defineComponentFunction(nameOf(s->name, "start"), start);
  kind.preStart = defineComponentFunction(nameOf(s->name, "preStart"), start);
  return kind;
}

void VanishingPickupKind::declarePermanents(int type) const {
  quop::declarePermanents(type, {start, preStart, contact.function});
}

VanishingPickupKind defineVanishingPickup(VanishingPickupSpec spec) {
  auto s = std::make_shared<const VanishingPickupSpec>(std::move(spec));
  VanishingPickupKind kind;
  kind.contact = defineContactHandler(
      nameOf(s->name, "onBeginContact"), [s](Fixture& own, Fixture& other, ContactPoints, double) {
        UserComponent* comp = touchedByHero(own, other, s->type, GOT);
        if (!comp) return;
        // Freed at the step's commit point, which is safe inside the contact.
        releaseNodeOf(*comp);
        s->collect(*comp);
        GOT.set(comp->extraData(), true);
      });
  auto start = [s, contact = kind.contact](UserComponent& comp) {
    // Cleared before shown is asked, so an item whose record says it was taken can be taken again
    // after a start.
    GOT.set(comp.extraData(), false);
    if (s->shown(comp))
      setBeginContact(requireComponent<Fixture>(comp, s->noFixture), contact);
    else if (GameObject* go = comp.gameObject())
      hideSpecialItem(*go);
  };
  kind.start = defineComponentFunction(nameOf(s->name, "start"), start);
  kind.preStart = defineComponentFunction(nameOf(s->name, "preStart"), start);
  return kind;
}

}  // namespace quop
