/*
 * Drives the dog's idle animations through the shared idle clock. Init fills the record and binds
 * two functions; the start function hands the clock its end handler, and each update steps the
 * clock with a lambda that picks the next art file. The end handler clears DOING_ACTION in the
 * same record.
 */
#include "mechanics/dog.h"

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace dog_fields;

namespace {

constexpr double kIdleEvery = 6.0;

void startDog(UserComponent& comp);
void updateDog(UserComponent& comp);
void dogAnimationEnd(UserComponent& comp) {
  logInfo("Dog animation end");
  DOING_ACTION.set(comp.extraData(), false);
}

struct DogFunctions {
  const Function* start = defineComponentFunction("Dog.start", startDog);
  const Function* update = defineComponentFunction("Dog.update", updateDog);
  const Function* animationEnd = defineComponentFunction("Dog.onAnimationEnd", dogAnimationEnd);
};
// Built on the first call and kept, so the pointers bound in init are the same ones declared as
// permanents in setup.
const DogFunctions& dog() {
  static const DogFunctions f;
  return f;
}

void startDog(UserComponent& comp) { startIdleClock(comp, "onAnimationEnd", dog().animationEnd); }

void updateDog(UserComponent& comp) {
  if (stepIdleClock(*comp.extraData(), kIdleEvery, [] {
        // A draw of 2 or more picks the first file, a lower one the second.
        return rng().range(0, 3) >= 2 ? "data/gfx/dog/dog_waiting_1.yaml"
                                      : "data/gfx/dog/dog_waiting_2.yaml";
      }))
    logInfo("Change dog animation");
}

}  // namespace

void initDogComponent(UserComponent& comp) {
  auto record = Table::make();
  WAIT_TIME.set(record, 1.5);
  ANIMATION_TIMER.set(record, 0);
  comp.setExtraData(record);
  comp.setFunction("onStart", dog().start);
  comp.setFunction("onUpdate", dog().update);
}

void setupDog() {
  const DogFunctions& f = dog();
  declarePermanents(GAMEPLAY_DOG_TYPE, {f.start, f.update, f.animationEnd});
  defineComponentFunction("initDogComponent", initDogComponent);
}

}  // namespace quop
