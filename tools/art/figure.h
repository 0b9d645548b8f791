// Jointed figures (the hero in his costumes, the red apple, the girl, the wizard, the dog):
// a pose is a handful of joint angles; an animation of the pose library is a list of key
// poses in time, eased between, that gives each frame its pose.
#pragma once

#include <yaml-cpp/yaml.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

namespace quop::art {

class Reader;

// Angles in degrees; a limb angle of 0 points down, 90 forward, 180 up.
struct Pose {
  enum Param {
    X,
    Y,
    ROT,
    SX,
    SY,
    LEAN,
    HEAD,
    ARM_F,
    ELBOW_F,
    ARM_B,
    ELBOW_B,
    LEG_F,
    KNEE_F,
    LEG_B,
    KNEE_B,
    SCARF,
    TAIL,
    MOUTH,
    ALPHA,
    PROP_ROT,
    PROP_SCALE,
    COUNT
  };
  std::array<double, COUNT> v{};
  std::string face = "normal";
  std::string hold;  // a prop held in the front hand ("key", "chest" ...) or nothing
  Pose();
  // Front and back limbs exchanged (the second half of a walk cycle).
  Pose swapped() const;
};

struct PoseKey {
  double t = 0;
  std::array<bool, Pose::COUNT> set{};
  Pose pose;
};

struct PoseAnim {
  int frames = 1;
  double frameTime = 0.1;
  bool loop = true;
  bool swapHalves = false;  // keys cover the first half; the second half mirrors the limbs
  Pose base;
  std::vector<PoseKey> keys;
};

class PoseLibrary {
 public:
  // Adds the animations of a YAML map (name -> {frames, frame_time, loop, cycle, pose, keys}).
  void load(const YAML::Node& anims, const std::string& kind);
  const PoseAnim* find(const std::string& kind, const std::string& name) const;
  // The pose at `t` (0..1 of the animation).
  static Pose sample(const PoseAnim& a, double t);

 private:
  std::map<std::string, PoseAnim> anims_;  // "kind/name"
};

// Reads a pose from YAML keys (x, y, lean, armF: [a, b] ...) on top of `base`; marks what
// was given in `set` when not null.
Pose readPose(const YAML::Node& n, Pose base, std::array<bool, Pose::COUNT>* set);

// Draws the figure of a shape entry {figure: hero, costume: 2, anim: walking, t: ..., pose
// keys ...}; the node's origin is the actor's origin.
void drawFigure(Canvas& cv, const Reader& r);

// Painters of the kinds, facing right, origin at the actor's origin.
void drawHero(Canvas& cv, const Pose& p, int costume, const Reader& r);
void drawApple(Canvas& cv, const Pose& p, const Reader& r);
void drawGirl(Canvas& cv, const Pose& p, const Reader& r);
void drawWizard(Canvas& cv, const Pose& p, const Reader& r);
void drawDog(Canvas& cv, const Pose& p, const Reader& r);

}  // namespace quop::art
