/*
 * Animates decoration with small components whose whole state lies in a record, the component's
 * extra data. An init function fills the record with defaults and binds a start and an update
 * function; start resets the state and sets the started flag, and update returns early until that
 * flag is set. Waits and cycles are counted in fixed steps by tick. Five kinds share the table in
 * families(), while the particle changer is bound separately. setupBackgroundComponents declares
 * the same function objects permanent, so that saved components can refer to them.
 */
#include "level/background_components.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace background_fields;
namespace {

constexpr double kStep = FIXED_UPDATE_INTERVAL;
constexpr int kNoteCount = 16;

using ComponentFn = void (*)(UserComponent&);

// Wraps a default as a typed parameter with an editing step. Fields given one are read back
// through paramNumber, not through the field's own get.
Value param(double value, double step) {
  auto p = UserDataDesc::create(value);
  p->setStep(step);
  return Value(p);
}

template <class T>
T* componentOf(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  return go ? go->get<T>() : nullptr;
}

Transform* transformOf(UserComponent& comp) { return componentOf<Transform>(comp); }

bool started(const Table& rec) { return STARTED.get(rec); }

// Adds one step to the timer and answers it. Counted in whole steps, so that a wait of one
// second ends on the 61st update and not one early from rounding.
double tick(Table& rec, const Field<double>& field = ELAPSED_TIME) {
  // Rounding turns the stored seconds back into a count of steps, so 59 steps become exactly 60
  // and small errors never add up.
  double t = (std::round(field.get(rec) / kStep) + 1) * kStep;
  field.set(rec, t);
  return t;
}

// --- Rotation.
void startRotation(UserComponent& comp) { STARTED.set(*comp.extraData(), true); }

void updateRotation(UserComponent& comp) {
  // The record is used without a null check here and in the other start and update functions, so
  // the init function must have run first.
  Table& rec = *comp.extraData();
  Transform* t = transformOf(comp);
  if (!started(rec) || !t) return;
  // SPEED is in degrees per second and the transform in radians. At 60 steps a second, the default
  // 90 turns the node 1.5 degrees per update.
  t->setRotation(t->rotation() + degree2Rad(SPEED.get(rec)) * kStep);
}

// --- Swing.
void startSwing(UserComponent& comp) {
  Table& rec = *comp.extraData();
  STARTED.set(rec, true);
  ELAPSED_TIME.set(rec, 0);
  WAIT_TIME.set(rec, backgroundRandomWait(WAIT_TIME_MIN.get(rec), WAIT_TIME_MAX.get(rec)));
  ANIM_TIME.set(rec, 0);
  Transform* t = transformOf(comp);
  // The angle found at this start is the one the swing leaves from and comes back to.
  BASE_ROTATION.set(rec, t ? t->rotation() : 0);
}

void updateSwing(UserComponent& comp) {
  Table& rec = *comp.extraData();
  Transform* t = transformOf(comp);
  if (!started(rec) || !t) return;
  // This clock keeps running during the swing, so the test stays passed until the swing's end sets
  // it back to 0.
  if (tick(rec) <= WAIT_TIME.get(rec)) return;
  double duration = paramNumber(rec, ANIM_DURATION, 0.2);
  // p runs from 0 to 2, out and back. With a duration of 0.2 it reaches 1 after 0.4 seconds and 2
  // after 0.8, so the whole swing takes four times the duration. A duration of 0 or less gives 2,
  // which folds to 0 below and keeps the node at its base angle.
  double p = duration > 0 ? tick(rec, ANIM_TIME) * 0.5 / duration : 2;
  if (p > 2) {
    p = 2;
    ELAPSED_TIME.set(rec, 0);
    ANIM_TIME.set(rec, 0);
    WAIT_TIME.set(rec, backgroundRandomWait(WAIT_TIME_MIN.get(rec), WAIT_TIME_MAX.get(rec)));
  }
  // Folds the second half back, so 1.5 becomes 0.5. The clamp to 2 above makes the last update
  // land exactly on the base rotation.
  if (p > 1) p = 2 - p;
  t->setRotation(BASE_ROTATION.get(rec) + p * degree2Rad(DELTA_DEGREE.get(rec)));
}

// --- Keyframe (the bitmap source's frames, forward and backward).
void drawKeyframePass(Table& rec) {
  // The pass length is drawn in whole seconds too: bounds of 1 and 2 give 1 or 2, never 1.5, and
  // bounds below 1 are cut to 0, which makes the pass a single jump.
  ANIM_DURATION.set(rec, backgroundRandomWait(paramNumber(rec, ANIM_DURATION_MIN, 1),
                                              paramNumber(rec, ANIM_DURATION_MAX, 2)));
  WAIT_TIME.set(rec, backgroundRandomWait(WAIT_TIME_MIN.get(rec), WAIT_TIME_MAX.get(rec)));
  ELAPSED_TIME.set(rec, 0);
  ANIM_TIME.set(rec, 0);
}

void startKeyframe(UserComponent& comp) {
  Table& rec = *comp.extraData();
  STARTED.set(rec, true);
  drawKeyframePass(rec);
  DIRECTION.set(rec, 1);
  // The source's own playback is held because updateKeyframe picks the frame by percent.
  if (auto* source = componentOf<BitmapSource>(comp)) source->setPaused(true);
}

void updateKeyframe(UserComponent& comp) {
  Table& rec = *comp.extraData();
  if (!started(rec)) return;
  if (tick(rec) <= WAIT_TIME.get(rec)) return;
  double duration = ANIM_DURATION.get(rec);
  double p = duration > 0 ? std::min(1.0, tick(rec, ANIM_TIME) / duration) : 1;
  // Read before the flip below. A backward pass shows 1 - p, so a quarter of the way through it
  // stands at 0.75.
  bool forward = DIRECTION.get(rec, 1) >= 0;
  if (auto* source = componentOf<BitmapSource>(comp))
    source->setAnimationPercent(forward ? p : 1 - p);
  // The end frame has been set by now and stays during the next wait; the pass after that runs the
  // other way from there.
  if (p >= 1) {
    drawKeyframePass(rec);
    DIRECTION.set(rec, forward ? -1 : 1);
  }
}

// --- Node animation player.
void startAnimationPlayer(UserComponent& comp) {
  Table& rec = *comp.extraData();
  STARTED.set(rec, true);
  // Cleared at each start, which lets a one-shot player play once more after a restart.
  PLAYING.set(rec, false);
  ELAPSED_TIME.set(rec, 0);
  WAIT_TIME.set(rec,
                backgroundRandomWait(paramNumber(rec, MIN_WAIT, 3), paramNumber(rec, MAX_WAIT, 6)));
}

void playOnce(UserComponent& comp) {
  if (auto* anim = componentOf<KeyframeAnimation>(comp)) {
    anim->setLoop(0, false);
    anim->setCurrentSlot(0);
    anim->setProgress(0);  // from its start, also when it is still playing
    anim->play(0);
  }
}

void updateAnimationPlayer(UserComponent& comp) {
  Table& rec = *comp.extraData();
  if (!started(rec)) return;
  // A one-shot player ignores the wait: it plays at the first update after its start, and PLAYING
  // then blocks it until the next start.
  if (ONE_SHOT.get(rec)) {
    if (PLAYING.get(rec)) return;
    playOnce(comp);
    PLAYING.set(rec, true);
    return;
  }
  // With a wait of 3 and an animation of five seconds, the running play is cut off and begun again
  // from 0.
  if (tick(rec) <= WAIT_TIME.get(rec)) return;
  playOnce(comp);  // the next wait counts from this start, not from the animation's end
  ELAPSED_TIME.set(rec, 0);
  WAIT_TIME.set(rec,
                backgroundRandomWait(paramNumber(rec, MIN_WAIT, 3), paramNumber(rec, MAX_WAIT, 6)));
}

// --- Loop fader.
void startLoopFader(UserComponent& comp) {
  Table& rec = *comp.extraData();
  STARTED.set(rec, true);
  // A random point in the cycle, so that faders with equal settings need not pulse together.
  ELAPSED_TIME.set(rec, randomFloat(0, paramNumber(rec, ANIM_DURATION, 0.5)));
  // Looked up once per start; updateLoopFader uses this stored sprite and does not search again.
  SPRITE.set(rec, Value(componentOf<Sprite>(comp)));
}

void updateLoopFader(UserComponent& comp) {
  Table& rec = *comp.extraData();
  if (!started(rec)) return;
  double t = tick(rec);
  auto* sprite = SPRITE.get(rec).asComponentOf<Sprite>();
  if (!sprite) return;
  double duration = paramNumber(rec, ANIM_DURATION, 0.5);
  double lo = ALPHA_MIN.get(rec, 128), hi = ALPHA_MAX.get(rec, 255);
  // The absolute sine repeats each time its argument grows by pi, so one pulse lasts duration
  // times pi squared, about 4.9 seconds for 0.5. A duration of 0 holds the alpha at its minimum.
  double wave = duration != 0 ? std::fabs(std::sin(t / (duration * std::numbers::pi))) : 0;
  // The range is given in 0 to 255 and the sprite takes a fraction: halfway between 128 and 255 is
  // 191.5, or about 0.75.
  sprite->setAlpha((lo + wave * (hi - lo)) / 255);
}

// --- Particle changer.
void startParticleChanger(UserComponent& comp) {
  Table& rec = *comp.extraData();
  STARTED.set(rec, true);
  ELAPSED_TIME.set(rec, 0);
  // A frequency of 0.5 gives a period of 2 seconds.
  double freq = paramNumber(rec, FREQ, 1);
  // No changes per second: a period without end, the emitter keeps its picture.
  PERIOD.set(rec, freq != 0 ? 1 / freq : HUGE_VAL);
}

void updateParticleChanger(UserComponent& comp) {
  Table& rec = *comp.extraData();
  if (!started(rec)) return;
  if (tick(rec) <= PERIOD.get(rec, HUGE_VAL)) return;
  // Draws one of the numbered note pictures, possibly the one already showing. The clock restarts
  // below even when there is no emitter.
  if (auto* emitter = componentOf<ParticleEmitter>(comp))
    emitter->loadTexture("UI/title/note_" + std::to_string(rng().range(1, kNoteCount)) + ".png");
  ELAPSED_TIME.set(rec, 0);
}

// The kinds bound the same way: one start under "onPreStart" and "onStart", "onUpdate".
struct Family {
  // Prefix of the function names: "BgSwing" yields "BgSwing.start" and "BgSwing.onUpdate".
  const char* name;
  int type;
  ComponentFn start, update;
  // Null until families() defines them; afterwards shared by the components of the kind.
  const Function* startFn = nullptr;
  const Function* updateFn = nullptr;
};

std::span<Family> families() {
  static Family list[] = {
      {"BgRotation", GAMEPLAY_BG_ROTATION_TYPE, startRotation, updateRotation},
      {"BgSwing", GAMEPLAY_BG_SWING_TYPE, startSwing, updateSwing},
      {"BgKeyframe", GAMEPLAY_BG_KEYFRAME_TYPE, startKeyframe, updateKeyframe},
      {"BgAnimationPlayer", GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, startAnimationPlayer,
       updateAnimationPlayer},
      {"BgLoopFader", GAMEPLAY_BG_LOOPFADER_TYPE, startLoopFader, updateLoopFader},
  };
  static bool defined = false;
  // Defines the functions once, on the first call from either an init function or the setup. The
  // list is static, so references into it stay valid.
  if (!defined) {
    for (auto& f : list) {
      f.startFn = defineBoundFunction(std::string(f.name) + ".start", f.start);
      f.updateFn = defineBoundFunction(std::string(f.name) + ".onUpdate", f.update);
    }
    defined = true;
  }
  return list;
}

// Only the kinds of the list ask for their family.
Family& family(int type) {
  std::span<Family> list = families();
  // The result is dereferenced unchecked, so a new kind needs its row in families() before it is
  // bound.
  return *std::find_if(list.begin(), list.end(),
                       [type](const Family& f) { return f.type == type; });
}

void bindFamily(UserComponent& comp, int type, TablePtr rec) {
  Family& f = family(type);
  comp.setExtraData(std::move(rec));
  // One function serves both events, so start routines must bear being run twice in a row.
  comp.setFunction("onPreStart", f.startFn);
  comp.setFunction("onStart", f.startFn);
  comp.setFunction("onUpdate", f.updateFn);
}

const Function* particleStartFn() {
  // Defined on first use and kept, so components and the permanent declaration share one object.
  static const Function* f = defineBoundFunction("BgParticleChanger.onStart", startParticleChanger);
  return f;
}
const Function* particleUpdateFn() {
  static const Function* f = defineBoundFunction("BgParticleChanger.update", updateParticleChanger);
  return f;
}

}  // namespace

int64_t backgroundRandomWait(double min, double max) {
  // Bounds of 1 and 4 draw 1, 2, 3 or 4; 0.5 and 1.9 are cut to 0 and 1, so a wait of 0 can come
  // up.
  int64_t lo = static_cast<int64_t>(std::trunc(min)), hi = static_cast<int64_t>(std::trunc(max));
  if (lo > hi) std::swap(lo, hi);
  return rng().range(lo, hi);
}

void initBackgroundRotationComponent(UserComponent& comp) {
  auto rec = Table::make();
  SPEED.set(*rec, 90);
  bindFamily(comp, GAMEPLAY_BG_ROTATION_TYPE, rec);
}

void initBackgroundSwingComponent(UserComponent& comp) {
  auto rec = Table::make();
  DELTA_DEGREE.set(*rec, 90);
  WAIT_TIME_MIN.set(*rec, 1);
  WAIT_TIME_MAX.set(*rec, 4);
  setParameter(*rec, ANIM_DURATION, param(0.2, 0.02));
  bindFamily(comp, GAMEPLAY_BG_SWING_TYPE, rec);
}

void initBackgroundKeyframeComponent(UserComponent& comp) {
  auto rec = Table::make();
  WAIT_TIME_MIN.set(*rec, 1);
  WAIT_TIME_MAX.set(*rec, 4);
  setParameter(*rec, ANIM_DURATION_MIN, param(1.0, 0.1));
  setParameter(*rec, ANIM_DURATION_MAX, param(2.0, 0.1));
  bindFamily(comp, GAMEPLAY_BG_KEYFRAME_TYPE, rec);
}

void initBackgroundAnimationPlayerComponent(UserComponent& comp) {
  auto rec = Table::make();
  setParameter(*rec, MIN_WAIT, param(3.0, 0.1));
  setParameter(*rec, MAX_WAIT, param(6.0, 0.1));
  ONE_SHOT.set(*rec, false);
  bindFamily(comp, GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, rec);
}

void initBackgroundLoopFaderComponent(UserComponent& comp) {
  auto rec = Table::make();
  ALPHA_MIN.set(*rec, 128);
  ALPHA_MAX.set(*rec, 255);
  setParameter(*rec, ANIM_DURATION, param(0.5, 0.1));
  bindFamily(comp, GAMEPLAY_BG_LOOPFADER_TYPE, rec);
}

void initParticleChangerComponent(UserComponent& comp) {
  auto rec = Table::make();
  setParameter(*rec, FREQ, param(1, 0.1));
  comp.setExtraData(rec);
  comp.setFunction("onStart", particleStartFn());
  comp.setUpdateFunction(particleUpdateFn());
}

void setupBackgroundComponents() {
  for (const Family& f : families()) {
    // The same start under "onPreStart" (1) and "onStart" (2): one object takes the last id
    // for saving, and both ids read back as it.
    PlutoPersist::declarePermanent(Value(f.startFn), userTypePermanentId(f.type, 1));
    PlutoPersist::declarePermanent(Value(f.startFn), userTypePermanentId(f.type, 2));
    PlutoPersist::declarePermanent(Value(f.updateFn), userTypePermanentId(f.type, 3));
  }
  // Numbered apart from the families: with a single start event, the update takes id 2 here and
  // not 3.
  PlutoPersist::declarePermanent(Value(particleStartFn()),
                                 userTypePermanentId(GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, 1));
  PlutoPersist::declarePermanent(Value(particleUpdateFn()),
                                 userTypePermanentId(GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, 2));
}

}  // namespace quop
