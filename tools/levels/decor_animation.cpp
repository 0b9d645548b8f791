#include "tools/levels/decor_animation.h"

#include <algorithm>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/background_components.h"
#include "mechanics/level_object.h"
#include "tools/levels/object_parts.h"

namespace quop::levels {
namespace {

// The background components' designer fields, as the level runtime names them.
inline constexpr Field<double> ROTATION_SPEED{"speed"};
inline constexpr Field<double> DELTA_DEGREE{"deltaDegree"};
inline constexpr Field<double> WAIT_TIME_MIN{"waitTimeMin"};
inline constexpr Field<double> WAIT_TIME_MAX{"waitTimeMax"};
inline constexpr Field<double> ANIM_DURATION{"animDuration"};
inline constexpr Field<double> ANIM_DURATION_MIN{"animDurationMin"};
inline constexpr Field<double> ANIM_DURATION_MAX{"animDurationMax"};
inline constexpr Field<double> MIN_WAIT{"minWait"};
inline constexpr Field<double> MAX_WAIT{"maxWait"};
inline constexpr Field<bool> ONE_SHOT{"oneShot"};
inline constexpr Field<double> ALPHA_MIN{"alphaMin"};
inline constexpr Field<double> ALPHA_MAX{"alphaMax"};
inline constexpr Field<double> FREQ{"freq"};

// The node animation a decoration plays when its entry names none: a little hop.
constexpr const char* kDefaultNodeAnimation = "anim/decor_hop.yaml";

Table& add(Node& n, int type, void (*init)(UserComponent&)) {
  return *parts::addComponent(n, type, init).extraData();
}

// The entry's [min, max] in two fields, when it gives one.
void setRange(Table& r, const Entry& e, const std::string& field, const Field<double>& lo,
              const Field<double>& hi) {
  if (!e.has(field)) return;
  auto [a, b] = e.point(field);
  setFieldValue(r, lo, a);
  setFieldValue(r, hi, b);
}

void setTime(Table& r, const Entry& e, const Field<double>& field) {
  if (e.has("time")) setFieldValue(r, field, e.number("time"));
}

// Music notes rising from the decoration, their picture changed `freq` times a second.
void addNotes(Node& n, double freq) {
  auto* pe = n.gameObject()->add<ParticleEmitter>();
  // Named within the bitmap folder, as the changer names the notes it loads.
  pe->loadTexture("UI/title/note_1.png");
  pe->setWidth(40);
  pe->setHeight(10);
  pe->setMinLife(1.5);
  pe->setMaxLife(2.5);
  pe->setMinSpeed(30);
  pe->setMaxSpeed(60);
  pe->setMinDirection(250);
  pe->setMaxDirection(290);
  pe->setMinAlpha(180);
  pe->setMaxAlpha(255);
  pe->setFrequency(2);
  setFieldValue(add(n, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, initParticleChangerComponent), FREQ,
                freq);
}

}  // namespace

void animateDecoration(Node& n, const Entry& e) {
  if (e.has("rotate")) {
    Table& r = add(n, GAMEPLAY_BG_ROTATION_TYPE, initBackgroundRotationComponent);
    ROTATION_SPEED.set(r, e.number("rotate"));
  }
  if (e.has("swing")) {
    Table& r = add(n, GAMEPLAY_BG_SWING_TYPE, initBackgroundSwingComponent);
    DELTA_DEGREE.set(r, e.number("swing"));
    setRange(r, e, "wait", WAIT_TIME_MIN, WAIT_TIME_MAX);
    setTime(r, e, ANIM_DURATION);
  }
  if (e.has("fade")) {
    Table& r = add(n, GAMEPLAY_BG_LOOPFADER_TYPE, initBackgroundLoopFaderComponent);
    setRange(r, e, "fade", ALPHA_MIN, ALPHA_MAX);
    setTime(r, e, ANIM_DURATION);
  }
  if (e.has("keyframe")) {
    Table& r = add(n, GAMEPLAY_BG_KEYFRAME_TYPE, initBackgroundKeyframeComponent);
    setRange(r, e, "keyframe", ANIM_DURATION_MIN, ANIM_DURATION_MAX);
    setRange(r, e, "wait", WAIT_TIME_MIN, WAIT_TIME_MAX);
  }
  if (e.has("nodeanim")) {
    // The animation is kept with the level in the node's keyframe animation, slot 0.
    auto* anim = n.gameObject()->add<KeyframeAnimation>();
    anim->load(std::string(BITMAPSOURCE_FOLDER) + e.text("anim", kDefaultNodeAnimation));
    // Its keys are about the decoration's place in the level.
    anim->syncAnchor();
    Table& r = add(n, GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, initBackgroundAnimationPlayerComponent);
    setRange(r, e, "nodeanim", MIN_WAIT, MAX_WAIT);
    ONE_SHOT.set(r, e.flag("oneshot"));
  }
  if (e.has("particles")) addNotes(n, e.number("particles"));
}

}  // namespace quop::levels
