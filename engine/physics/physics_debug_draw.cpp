// Debug drawing of the physics world: shapes coloured by body state, and joints.
#include "engine/gfx/render.h"
#include "engine/physics/physics_internal.h"

namespace quop {
namespace {
// Turns Box2D's drawing callbacks into calls on the render context, changing metres to world units
// on the way. Solid polygons are drawn as outlines too, so overlapping shapes stay visible.
class Drawer : public b2Draw {
 public:
  // Joints and shapes are the only parts asked for; DrawTransform is still defined because b2Draw
  // declares it pure virtual.
  explicit Drawer(RenderContext& ctx) : ctx_(ctx) { SetFlags(e_shapeBit | e_jointBit); }

  void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { outline(v, n, c); }
  void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { outline(v, n, c); }
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& c) override {
    Vec2 p = toWorld(centre);
    ctx_.circle(p.x, p.y, radius * physicsToPixelScale, colour(c));
  }
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis,
                       const b2Color& c) override {
    DrawCircle(centre, radius, c);
    DrawSegment(centre, centre + radius * axis, c);  // shows how the circle is turned
  }
  void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color& c) override {
    Vec2 p = toWorld(a), q = toWorld(b);
    ctx_.line(p.x, p.y, q.x, q.y, colour(c));
  }
  void DrawTransform(const b2Transform& xf) override {
    constexpr float kAxis = 0.2f;  // metres
    DrawSegment(xf.p, xf.p + kAxis * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + kAxis * xf.q.GetYAxis(), b2Color(0, 1, 0));
  }
  void DrawPoint(const b2Vec2& at, float size, const b2Color& c) override {
    Vec2 p = toWorld(at);
    // The size is a diameter that is not in metres, so it is halved but not scaled.
    ctx_.fillCircle(p.x, p.y, size / 2, colour(c));
  }

 private:
  static Color colour(const b2Color& c) { return {c.r, c.g, c.b, 1}; }
  void outline(const b2Vec2* v, int32 n, const b2Color& c) {
    // The modulo closes the outline: with n = 4 the last segment runs from v[3] to v[0].
    for (int32 i = 0; i < n; ++i) DrawSegment(v[i], v[(i + 1) % n], c);
  }
  RenderContext& ctx_;
};
}  // namespace

void PhysicsWorld::debugDraw(RenderContext& ctx, const Affine& view) {
  Drawer drawer(ctx);
  ctx.setMatrix(view);
  world_->SetDebugDraw(&drawer);
  world_->DebugDraw();
  // The drawer lives on this stack frame, so the world must not keep its address after the return.
  world_->SetDebugDraw(nullptr);
}

}  // namespace quop
