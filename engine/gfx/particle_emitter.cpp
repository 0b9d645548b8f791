/*
 * Emits, moves and draws short-lived particles for a node. fixedUpdate() ages the live particles,
 * removes the expired ones and then spawns as many as the frequency owes; emitAt() turns a point
 * of the node's space into a root space particle. render() maps root space back to the target and
 * fades each particle by its age. Setters report accepted values through the shared ObservedType,
 * under the names field() answers to.
 */
#include "engine/gfx/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/render.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/node.h"

namespace quop {
namespace {
constexpr double kDegree = std::numbers::pi / 180.0;

double between(double a, double b) {
  // Equal bounds use up no random number, so making a range wider or fixed also shifts the draws
  // that follow it in a seeded run.
  return a == b ? a : rng().uniform(std::min(a, b), std::max(a, b));
}
}  // namespace

ObservedType& ParticleEmitter::observedType() {
  static ObservedType type{"ParticleEmitter", {}};
  return type;
}

void ParticleEmitter::set(double& slot, const char* name, double v) {
  if (!std::isfinite(v)) {
    logWarning("ParticleEmitter: refused ", name, " that is not a number");
    return;
  }
  // Stored before it is reported, so an observer that reads the field back gets the new value.
  slot = v;
  observedType().written(*this, name, Value(v));
}

bool ParticleEmitter::loadTexture(std::string_view file) {
  textureName_ = std::string(file);
  texture_ = resources().bitmap(file);
  // Noted before the placeholder takes the texture's place. The requested name is kept and
  // reported even when loading fails.
  bool ok = texture_ != nullptr;
  if (!ok) texture_ = resources().bitmapOrPlaceholder(file);
  observedType().written(*this, "filename", Value(textureName_));
  return ok;
}

void ParticleEmitter::setShape(int shape) {
  if (shape < 0 || shape >= PARTICLE_SHAPE_COUNT) {
    logWarning("ParticleEmitter: unknown shape ", shape, "; kept ", shape_);
    return;
  }
  shape_ = shape;
  observedType().written(*this, "shape", Value(shape));
}

void ParticleEmitter::setRadius(double r) { set(radius_, "radius", r); }
void ParticleEmitter::setWidth(double w) { set(width_, "width", w); }
void ParticleEmitter::setHeight(double h) { set(height_, "height", h); }

void ParticleEmitter::setPaused(bool paused) {
  paused_ = paused;
  observedType().written(*this, "paused", Value(paused));
}

void ParticleEmitter::emitAt(Vec2 local) {
  if (particles_.size() >= MAX_PARTICLES) return;
  Node* n = node();
  Affine world = n ? n->worldMatrix() : Affine{};
  Particle p;
  p.position = world.apply(local);
  // The order of these draws is part of what a seed reproduces; moving one changes every run that
  // follows.
  double angle = between(minDirection_, maxDirection_) * kDegree + world.rotation();
  p.direction = {std::cos(angle), std::sin(angle)};
  p.speed = between(minSpeed_, maxSpeed_);
  // A life of at least one step keeps render() from dividing by 0.
  p.life = std::max(between(minLife_, maxLife_), FIXED_UPDATE_INTERVAL);
  p.alpha = std::clamp(between(minAlpha_, maxAlpha_) / 255.0, 0.0, 1.0);
  p.rotationSpeed = between(minRotationSpeed_, maxRotationSpeed_) * kDegree;
  particles_.push_back(p);
}

void ParticleEmitter::emitToward(Vec2 local, double worldDirection) {
  size_t before = particles_.size();
  emitAt(local);
  // At the particle limit emitAt() adds nothing, and without this check an older particle would be
  // turned instead.
  if (particles_.size() > before)
    particles_.back().direction = {std::cos(worldDirection), std::sin(worldDirection)};
}

void ParticleEmitter::spawn() {
  Vec2 at;
  if (shape_ == PARTICLE_SHAPE_CIRCLE_EDGE) {
    double a = rng().uniform(0, 2 * std::numbers::pi);
    at = {radius_ * std::cos(a), radius_ * std::sin(a)};
  } else {
    // A side that is not above 0 shrinks to the node's centre line, so the default size emits from
    // a single point.
    at = {width_ > 0 ? rng().uniform(-width_ / 2, width_ / 2) : 0.0,
          height_ > 0 ? rng().uniform(-height_ / 2, height_ / 2) : 0.0};
  }
  emitAt(at);
}

void ParticleEmitter::fixedUpdate() {
  const double dt = FIXED_UPDATE_INTERVAL;
  for (Particle& p : particles_) {
    p.age += dt;
    // Braking ends at a standstill; a negative acceleration does not send particles backwards.
    p.speed = std::max(0.0, p.speed + acceleration_ * dt);
    p.position += p.direction * (p.speed * dt);
    p.rotation += p.rotationSpeed * dt;
  }
  // The tolerance absorbs the rounding of many added steps, which could otherwise keep a particle
  // for one step too long.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life - 1e-9; });
  if (paused_ || !(frequency_ > 0)) {
    // Forgets what is owed, so that resuming does not release a burst.
    due_ = 0;
    return;
  }
  // Fractions carry over between steps: at 0.25 owed per step, one particle comes every fourth
  // step. Spawning after the movement loop means a new particle is first moved in the next step.
  due_ = std::min(due_ + frequency_ * dt, static_cast<double>(MAX_PARTICLES));
  while (due_ >= 1) {
    due_ -= 1;
    spawn();
  }
}

void ParticleEmitter::render(RenderContext& ctx) {
  if (particles_.empty()) return;
  Node* n = node();
  // Particles are kept in root space: undo the node's own transform.
  Affine rootToTarget = ctx.matrix() * (n ? n->worldMatrix().inverse() : Affine{});
  const double k = pixelScaleFor(ctx);
  BitmapRegion tex = texture_ ? BitmapRegion::whole(texture_) : BitmapRegion{};
  // Half the drawn size: a texture 64 pixels wide at k = 0.5 gives hw = 16. Without a texture it
  // bounds the circle of radius 2 drawn below.
  const double hw = tex.valid() ? tex.w * k / 2 : 2, hh = tex.valid() ? tex.h * k / 2 : 2;
  Affine saved = ctx.matrix();
  for (const Particle& p : particles_) {
    // Fades in a straight line: a birth alpha of 0.8 at age 1 of a life of 4 gives 0.6.
    float a = static_cast<float>(p.alpha * (1.0 - p.age / p.life));
    if (a <= 0) continue;
    ctx.setMatrix(rootToTarget * Affine::translate(p.position.x, p.position.y) *
                  Affine::rotate(p.rotation));
    if (!ctx.isVisible(-hw, -hh, hw, hh)) continue;
    Color tint{1, 1, 1, a};
    if (tex.valid())
      ctx.drawRegion(tex, -hw, -hh, k, k, tint);
    else
      ctx.fillCircle(0, 0, 2, tint);
  }
  // Whatever is drawn next with this context needs the matrix it had on entry.
  ctx.setMatrix(saved);
}

Value ParticleEmitter::field(std::string_view name) const {
  if (name == "shape") return Value(shape_);
  if (name == "radius") return Value(radius_);
  if (name == "width") return Value(width_);
  if (name == "height") return Value(height_);
  if (name == "emit_frequency") return Value(frequency_);
  if (name == "max_speed") return Value(maxSpeed_);
  if (name == "min_speed") return Value(minSpeed_);
  if (name == "acceleration") return Value(acceleration_);
  if (name == "max_direction") return Value(maxDirection_);
  if (name == "min_direction") return Value(minDirection_);
  if (name == "max_alpha") return Value(maxAlpha_);
  if (name == "min_alpha") return Value(minAlpha_);
  if (name == "max_rotation_speed") return Value(maxRotationSpeed_);
  if (name == "min_rotation_speed") return Value(minRotationSpeed_);
  if (name == "max_life") return Value(maxLife_);
  if (name == "min_life") return Value(minLife_);
  if (name == "paused") return Value(paused_);
  if (name == "filename") return Value(textureName_);
  // An unknown name gives an empty Value.
  return {};
}

}  // namespace quop
