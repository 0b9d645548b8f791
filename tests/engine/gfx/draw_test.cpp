// What reaches the screen: sprites aligned, flipped, tinted and tiled; draw order by z order
// then tree order, the world under the HUD; culling of what lies outside the target.
#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

// Draws small scenes into a 200 x 150 bitmap and checks single pixels. SetUp() writes the pictures
// and puts up an empty scene, spriteAt() adds a child node with a sprite, and draw() renders the
// director's world and HUD. Sprites are centred on their node by default, so a 20-pixel picture at
// x = 50 covers 40 to 59; the checked pixels follow from that.
class DrawTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    writePng("data/gfx/red.png", 20, 20, kRed);
    writePng("data/gfx/green.png", 20, 20, kGreen);
    writePng("data/gfx/blue.png", 20, 20, kBlue);
    // Left half red, right half blue: shows which way a picture faces.
    writePng("data/gfx/halves.png", 20, 10, kBlack,
             [](int x, int) { return x < 10 ? kRed : kBlue; });
    director().replaceScene(Node::create("scene"));
    // The new scene becomes the current one here, so `scene` may be read only after this call.
    director().applySceneChanges();
    scene = director().currentScene();
  }
  Sprite* spriteAt(Node& parent, const char* file, Vec2 at, int z = 0) {
    Node* n = parent.addChild(Node::create(file));
    n->setPosition(at);
    n->setZOrder(z);
    auto* s = n->gameObject()->add<Sprite>();
    s->loadBitmap(file);
    return s;
  }
  ALLEGRO_BITMAP* draw(uint64_t* calls = nullptr) {
    // target() destroys the bitmap of the previous call, so a pointer from an earlier draw() must
    // not be used after the next one.
    ALLEGRO_BITMAP* out = target(200, 150);
    RenderContext ctx(out);
    // One call draws both layers. The count is read from the context afterwards, since each draw()
    // has a context of its own.
    director().render(ctx);
    if (calls) *calls = ctx.drawCalls();
    return out;
  }
  Node* scene = nullptr;
};

// Each pair overlaps in part, and one pixel is taken inside the overlap and one outside it. Red
// covers 40 to 59 and green 45 to 64: at 52 the upper one shows, and at 63 green shows that it was
// drawn at all.
TEST_F(DrawTest, ZOrderThenTreeOrderAndTheHudOnTop) {
  spriteAt(*scene, "data/gfx/red.png", {50, 50}, 2);
  spriteAt(*scene, "data/gfx/green.png", {55, 50}, 1);  // later child, lower z: below red
  spriteAt(*scene, "data/gfx/blue.png", {100, 50}, 0);
  spriteAt(*scene, "data/gfx/red.png", {105, 50}, 0);  // same z: the later child on top
  spriteAt(director().hud(), "data/gfx/green.png", {150, 50}, -100);
  spriteAt(*scene, "data/gfx/blue.png", {155, 50}, 1000);  // the world never covers the HUD
  ALLEGRO_BITMAP* out = draw();
  EXPECT_EQ(pixel(out, 52, 50), kRed);
  EXPECT_EQ(pixel(out, 63, 50), kGreen);
  EXPECT_EQ(pixel(out, 103, 50), kRed);
  EXPECT_EQ(pixel(out, 92, 50), kBlue);
  EXPECT_EQ(pixel(out, 152, 50), kGreen);
  EXPECT_EQ(pixel(out, 162, 50), kBlue);
}

TEST_F(DrawTest, AlignmentPutsThePictureOnTheNode) {
  struct Case {
    SpriteAlignment align;
    Rgb at45_45, at55_55, at35_55;
  };
  // With the node at (50, 50), Center covers 40 to 59 both ways, LeftTop covers 50 to 69 both
  // ways, and RightTop covers x 30 to 49 and y 50 to 69.
  for (Case c : {Case{SpriteAlignment::Center, kRed, kRed, kBlack},
                 Case{SpriteAlignment::LeftTop, kBlack, kRed, kBlack},
                 Case{SpriteAlignment::RightTop, kBlack, kBlack, kRed}}) {
    // A new scene each time round clears away the last sprite. The fixture's `scene` still points
    // to the first one, so the director is asked instead.
    director().replaceScene(Node::create("scene"));
    director().applySceneChanges();
    Sprite* s = spriteAt(*director().currentScene(), "data/gfx/red.png", {50, 50});
    s->setAlignment(c.align);
    ALLEGRO_BITMAP* out = draw();
    EXPECT_EQ(pixel(out, 45, 45), c.at45_45) << static_cast<int>(c.align);
    EXPECT_EQ(pixel(out, 55, 55), c.at55_55) << static_cast<int>(c.align);
    EXPECT_EQ(pixel(out, 35, 55), c.at35_55) << static_cast<int>(c.align);
  }
}

TEST_F(DrawTest, FlipMirrorsAboutTheCentrePoint) {
  Sprite* s = spriteAt(*scene, "data/gfx/halves.png", {100, 50});
  // The picture then starts at x = 96, with red up to 105 and blue from 106 to 115. Flipped about
  // x = 100 it covers 84 to 103, with blue up to 93 and red from 94.
  s->setCenterPoint(Vec2(4, 5));  // the node stands 4 pixels into the red half
  ALLEGRO_BITMAP* out = draw();
  EXPECT_EQ(pixel(out, 97, 50), kRed);
  EXPECT_EQ(pixel(out, 110, 50), kBlue);
  EXPECT_EQ(pixel(out, 95, 50), kBlack);
  s->setFlipHorizontal(true);
  out = draw();
  EXPECT_EQ(pixel(out, 102, 50), kRed);
  EXPECT_EQ(pixel(out, 90, 50), kBlue);
  EXPECT_EQ(pixel(out, 105, 50), kBlack);
}

TEST_F(DrawTest, TilingFillsTheDrawSizeWithTheLastCopyCut) {
  Sprite* s = spriteAt(*scene, "data/gfx/halves.png", {10, 10});
  s->setAlignment(SpriteAlignment::LeftTop);
  s->setTiling(true);
  // The area is x 10 to 59 and y 10 to 29. Copies start at x = 10, 30 and 50, and the last has
  // room for its red half only.
  s->setDrawSize({50, 20});  // 2.5 copies across, 2 down
  ALLEGRO_BITMAP* out = draw();
  EXPECT_EQ(pixel(out, 12, 12), kRed);
  EXPECT_EQ(pixel(out, 25, 12), kBlue);
  EXPECT_EQ(pixel(out, 32, 25), kRed);
  EXPECT_EQ(pixel(out, 55, 25), kRed) << "the cut copy shows the picture's left part";
  EXPECT_EQ(pixel(out, 61, 25), kBlack);
  EXPECT_EQ(pixel(out, 30, 31), kBlack);
  s->setDrawSize({0, 20});
  out = draw();
  EXPECT_EQ(pixel(out, 12, 12), kBlack) << "a draw width of 0 shows nothing";
}

TEST_F(DrawTest, TintAndAlpha) {
  Sprite* s = spriteAt(*scene, "data/gfx/red.png", {50, 50});
  s->setColor(Color{1, 0.5f, 0.5f, 0.5f});
  ALLEGRO_BITMAP* out = draw();
  Rgb c = pixel(out, 50, 50);
  // Red is halved from 255 to about 128, with 2 allowed for rounding. Green stays 0, since a tint
  // scales the picture's own colours and adds none.
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_EQ(c.g, 0);
  s->setAlpha(0);
  EXPECT_EQ(pixel(draw(), 50, 50), kBlack);
}

TEST_F(DrawTest, SpritesOutsideTheTargetAreCulled) {
  spriteAt(*scene, "data/gfx/red.png", {50, 50});
  uint64_t one = 0, more = 0;
  // The first count is the baseline, so the test does not depend on how many calls an otherwise
  // empty frame takes.
  draw(&one);
  spriteAt(*scene, "data/gfx/red.png", {-500, 50});
  spriteAt(*scene, "data/gfx/red.png", {50, 900});
  Node* parent = scene->addChild(Node::create("far"));
  parent->setPosition({5000, 0});
  // This sprite's own position is (0, 0), inside the target. It is culled only if the test uses
  // the position with the parent's 5000 added.
  spriteAt(*parent, "data/gfx/red.png", {0, 0});
  // Covers x 195 to 214, so the columns 195 to 199 are in view.
  Sprite* edge = spriteAt(*scene, "data/gfx/red.png", {205, 50});  // 5 pixels in view
  draw(&more);
  EXPECT_EQ(more, one + 1) << "only the sprite that reaches into the target is drawn";
  EXPECT_EQ(pixel(draw(), 198, 50), kRed);
  edge->gameObject()->node()->setEnabled(false);
  draw(&more);
  EXPECT_EQ(more, one) << "a disabled node is not drawn";
}

TEST_F(DrawTest, WorldPicturesScaleByTheWorldUnitHudOnesDoNot) {
  // 20 pixels at 2 per unit make 10 world units, so red covers 45 to 54. The HUD picture keeps its
  // full 140 to 159, which is why x = 142 is blue.
  displayMetrics().setWorldUnit(2);
  spriteAt(*scene, "data/gfx/red.png", {50, 50});
  spriteAt(director().hud(), "data/gfx/blue.png", {150, 50});
  ALLEGRO_BITMAP* out = draw();
  EXPECT_EQ(pixel(out, 46, 50), kRed);
  EXPECT_EQ(pixel(out, 43, 50), kBlack) << "a 20-pixel picture covers 10 world units";
  EXPECT_EQ(pixel(out, 142, 50), kBlue);
}

TEST_F(DrawTest, TheCameraMovesTheWorldButNotTheHud) {
  auto cam = Node::create("camera");
  // The view has the target's size, so no scaling comes in: a world x of 100 less the camera's 40
  // is drawn at 60.
  cam->gameObject()->add<Camera>(200, 150);
  cam->setPosition({40, 0});
  director().setCameraNode(std::move(cam));
  spriteAt(*scene, "data/gfx/red.png", {100, 50});
  spriteAt(director().hud(), "data/gfx/blue.png", {150, 50});
  ALLEGRO_BITMAP* out = draw();
  EXPECT_EQ(pixel(out, 60, 50), kRed);
  EXPECT_EQ(pixel(out, 100, 50), kBlack);
  EXPECT_EQ(pixel(out, 150, 50), kBlue);
}

}  // namespace
}  // namespace quop
