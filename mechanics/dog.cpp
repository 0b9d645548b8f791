#include "mechanics/dog.h"

#include "core/user_component_types.h"
#include "engine/bitmap_source.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

constexpr double kIdleEvery = 6.0;

void startDog(UserComponent& comp);
void updateDog(UserComponent& comp);
void dogAnimationEnd(UserComponent& comp) {
  logInfo("Dog animation end");
  comp.extraData()->set("doingAction", false);
}

struct DogFunctions {
  const Function* start = defineComponentFunction("Dog.start", startDog);
  const Function* update = defineComponentFunction("Dog.update", updateDog);
  const Function* animationEnd = defineComponentFunction("Dog.onAnimationEnd", dogAnimationEnd);
};
const DogFunctions& dog() {
  static const DogFunctions f;
  return f;
}

void startDog(UserComponent& comp) {
  Table& r = *comp.extraData();
  r.set("bitmapsource", Value(comp.gameObject()->get<BitmapSource>()));
  r.set("doingAction", false);
  handleAnimationEnd(comp, "onAnimationEnd", dog().animationEnd);
}

void updateDog(UserComponent& comp) {
  Table& r = *comp.extraData();
  double timer = r.getNumber("animationTimer") + FIXED_UPDATE_INTERVAL;
  if (timer > kIdleEvery) {
    // Before the start there is nothing to choose with (the flag is set there).
    Value doing = r.get("doingAction");
    auto* source = r.get("bitmapsource").asComponentOf<BitmapSource>();
    if (doing.isBool() && !doing.asBool() && source) {
      source->load(rng().range(0, 3) >= 2 ? "data/gfx/dog/dog_waiting_1.yaml"
                                          : "data/gfx/dog/dog_waiting_2.yaml");
      r.set("doingAction", true);
      logInfo("Change dog animation");
    }
    timer = 0;
  }
  r.set("animationTimer", timer);
}

}  // namespace

void initDogComponent(UserComponent& comp) {
  auto record = Table::make();
  record->set("waitTime", 1.5);
  record->set("animationTimer", 0);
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
