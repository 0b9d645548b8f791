// Ray casts through the physics world.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_internal.h"

namespace quop {
namespace {
// Gathers the fixtures a ray meets, in the order Box2D reports them. It keeps references to the
// filter and the list, so both must outlive the cast.
class Collector : public b2RayCastCallback {
 public:
  Collector(const RayCastFilter& filter, std::vector<RayHit>& hits)
      : filter_(filter), hits_(hits) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    Fixture* c = fixtureOf(f);
    // Answering -1 makes Box2D ignore this fixture and carry on with the ray unchanged.
    if (!c) return -1;  // on its way out
    if (filter_.skipSensors && f->IsSensor()) return -1;
    if (filter_.skipBody && c->body() == filter_.skipBody) return -1;
    hits_.push_back({Handle<Fixture>(c), fraction, toWorld(point), fromB2(normal)});
    return 1;  // go on to the end of the ray
  }

 private:
  const RayCastFilter& filter_;
  std::vector<RayHit>& hits_;
};
}  // namespace

std::vector<RayHit> PhysicsWorld::rayCast(Vec2 from, Vec2 to, const RayCastFilter& filter) const {
  std::vector<RayHit> hits;
  if (!finiteF(from) || !finiteF(to)) {
    logWarning("PhysicsWorld: ray from (", from.x, ", ", from.y, ") to (", to.x, ", ", to.y,
               ") is not a number; it meets nothing");
    return hits;
  }
  b2Vec2 p1 = toPhysics(from), p2 = toPhysics(to);
  // Tested after the conversion, since two different points can round to the same floats and Box2D
  // asserts on a ray without length.
  if ((p2 - p1).LengthSquared() <= 0.0f) return hits;
  Collector collect(filter, hits);
  world_->RayCast(&collect, p1, p2);
  // Box2D reports hits in no useful order. Equal fractions keep the order they were reported in.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
  return hits;
}

}  // namespace quop
