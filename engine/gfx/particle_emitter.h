// The particle emitter component: sprays textured particles from a rectangle or from the
// edge of a circle around its node, with random life, speed, direction, alpha and spin drawn
// from the engine's seeded random source, so that a run with the same seed looks the same.
// Particles live in the space of the node tree's root: they stay where they were emitted
// when the emitter moves on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/gfx/bitmap.h"
#include "engine/scene/component.h"
#include "engine/scene/observe.h"
#include "engine/scene/value.h"

namespace quop {

// Emission shapes; the numbers are stored in level files.
enum : int { PARTICLE_SHAPE_RECT = 0, PARTICLE_SHAPE_CIRCLE_EDGE = 1, PARTICLE_SHAPE_COUNT = 2 };

struct Particle {
  Vec2 position;   // root space
  Vec2 direction;  // unit vector of motion
  double speed = 0;
  double age = 0, life = 1;  // seconds
  double alpha = 1;          // at birth, 0..1; fades to 0 over the life
  double rotation = 0;       // radians
  double rotationSpeed = 0;  // radians per second
};

class ParticleEmitter : public Component {
 public:
  static constexpr int TYPE = GC_PARTICLE_EMITTER_TYPE;
  // Bound on live particles, so that a wild frequency cannot eat the memory.
  static constexpr size_t MAX_PARTICLES = 4096;
  ParticleEmitter() : Component(TYPE) {}

  // The texture each particle shows; false (and a placeholder) when it cannot be loaded.
  bool loadTexture(std::string_view file);
  // The texture's file name; empty when there is none.
  const std::string& textureFilename() const { return textureName_; }

  // Shape: PARTICLE_SHAPE_*; others are refused with a log line.
  int shape() const { return shape_; }
  void setShape(int shape);
  double radius() const { return radius_; }
  void setRadius(double r);
  double width() const { return width_; }
  void setWidth(double w);
  double height() const { return height_; }
  void setHeight(double h);

  // Ranges: life in seconds, speed in units per second, direction in degrees (0 along +x,
  // 90 down, turned with the node), alpha from 0 to 255, rotation speed in degrees per
  // second. A minimum above its maximum draws from the range between them all the same.
  double maxLife() const { return maxLife_; }
  double minLife() const { return minLife_; }
  double maxSpeed() const { return maxSpeed_; }
  double minSpeed() const { return minSpeed_; }
  double maxDirection() const { return maxDirection_; }
  double minDirection() const { return minDirection_; }
  double maxAlpha() const { return maxAlpha_; }
  double minAlpha() const { return minAlpha_; }
  double maxRotationSpeed() const { return maxRotationSpeed_; }
  double minRotationSpeed() const { return minRotationSpeed_; }
  void setMaxLife(double v) { set(maxLife_, "max_life", v); }
  void setMinLife(double v) { set(minLife_, "min_life", v); }
  void setMaxSpeed(double v) { set(maxSpeed_, "max_speed", v); }
  void setMinSpeed(double v) { set(minSpeed_, "min_speed", v); }
  void setMaxDirection(double v) { set(maxDirection_, "max_direction", v); }
  void setMinDirection(double v) { set(minDirection_, "min_direction", v); }
  void setMaxAlpha(double v) { set(maxAlpha_, "max_alpha", v); }
  void setMinAlpha(double v) { set(minAlpha_, "min_alpha", v); }
  void setMaxRotationSpeed(double v) { set(maxRotationSpeed_, "max_rotation_speed", v); }
  void setMinRotationSpeed(double v) { set(minRotationSpeed_, "min_rotation_speed", v); }
  // Speed change along the motion, in units per second squared.
  double acceleration() const { return acceleration_; }
  void setAcceleration(double v) { set(acceleration_, "acceleration", v); }
  // Particles per second.
  double frequency() const { return frequency_; }
  void setFrequency(double v) { set(frequency_, "emit_frequency", v); }
  // A paused emitter emits nothing; its live particles play out.
  bool isPaused() const { return paused_; }
  void setPaused(bool paused);

  // Emits one particle at a point of the node's space, whatever the frequency or pause.
  void emitAt(Vec2 localPoint);
  // The same, the particle moving along a world direction (radians) instead of one drawn
  // from the emitter's range.
  void emitToward(Vec2 localPoint, double worldDirection);
  const std::vector<Particle>& particles() const { return particles_; }
  // Drops every live particle and the emission owed so far.
  void clearParticles() {
    particles_.clear();
    due_ = 0;
  }

  void fixedUpdate() override;
  // Its particles age and move, and it emits, every step.
  bool hasUpdateWork() const override { return true; }
  void render(RenderContext& ctx) override;

  // Field reads by the names the write reports use ("shape", "radius", "max_life" ...).
  Value field(std::string_view name) const override;
  static ObservedType& observedType();
  ObservedType* observedKind() const override { return &observedType(); }

 private:
  void set(double& slot, const char* name, double v);
  void spawn();
  BitmapPtr texture_;
  std::string textureName_;
  int shape_ = PARTICLE_SHAPE_RECT;
  double radius_ = 0, width_ = 0, height_ = 0;
  double maxLife_ = 1, minLife_ = 1;
  double maxSpeed_ = 100, minSpeed_ = 50;
  double maxDirection_ = 360, minDirection_ = 0;
  double maxAlpha_ = 255, minAlpha_ = 255;
  double maxRotationSpeed_ = 0, minRotationSpeed_ = 0;
  double acceleration_ = 0;
  double frequency_ = 10;
  bool paused_ = false;
  double due_ = 0;  // particles owed by the frequency, fractional
  std::vector<Particle> particles_;
};

}  // namespace quop
