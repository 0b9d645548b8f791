// Debug drawing of the physics world through the director's switch.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "engine/gfx/render.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

class DebugDrawTest : public PhysicsTest {
 protected:
  // Renders one frame onto a fresh 200 x 200 memory bitmap: is anything drawn within a
  // pixel of (x, y)?
  bool litAt(int x, int y) {
    ALLEGRO_BITMAP* target = al_create_bitmap(200, 200);
    {
      RenderContext ctx(target);
      director().render(ctx);
    }
    bool lit = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        unsigned char r, g, b;
        al_unmap_rgb(al_get_pixel(target, x + dx, y + dy), &r, &g, &b);
        lit = lit || r + g + b > 60;
      }
    al_destroy_bitmap(target);
    return lit;
  }
};

TEST_F(DebugDrawTest, ShapesAndJointsAreDrawnOnlyWhileSwitchedOn) {
  Node* box = addBox({100, 100}, 100, 60, BodyType::Static);  // left edge at x 50
  Node* ball = addCircle({100, 170}, 20, BodyType::Dynamic);
  Node* n = scene->addChild(Node::create("joint"));
  auto* j = n->gameObject()->add<Joint>();
  j->setBodyA(body(box));
  j->setBodyB(body(ball));
  ASSERT_TRUE(j->create(JointKind::Distance, {}, {}));
  EXPECT_FALSE(litAt(50, 100));
  director().debugDraw = true;
  EXPECT_TRUE(litAt(50, 100)) << "the box's outline";
  EXPECT_TRUE(litAt(100, 150)) << "the circle's top";
  EXPECT_TRUE(litAt(100, 135)) << "the joint's line";
  EXPECT_FALSE(litAt(75, 115)) << "inside the box";
  EXPECT_FALSE(litAt(150, 30)) << "away from everything";
  // The view moves the drawing with the world.
  director().worldViewProvider = [] { return Affine::translate(20, 0); };
  EXPECT_TRUE(litAt(70, 100));
  director().worldViewProvider = nullptr;
}

}  // namespace
}  // namespace quop
