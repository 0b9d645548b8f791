/*
 * Builds the nodes a level is put together from: ground, posts, spikes, pickups, the hero's start
 * and goal, an enemy, camera markers and pictures. A maker creates a named node at its place,
 * gives it tiles and physics as its kind needs, then adds a component and writes that object's
 * settings into the component's table. The helpers in `parts` do these steps, while runOf and
 * layTiles stretch tiles to cover a span. World y grows downwards, so `top` is the smaller number
 * and lifting something means subtracting. Ownership of the finished node passes to the caller.
 */
#include "tools/levels/level_objects.h"

#include "mechanics/level_object.h"
#include "tools/levels/object_parts.h"

#include <algorithm>
#include <cmath>

#include "actor/enemy/redapple/redapple.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "app/play_session.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/camera_area.h"
#include "level/camera_tour.h"
#include "level/editor_object.h"
#include "mechanics/big_coin.h"
#include "mechanics/coin.h"
#include "mechanics/flip_marker.h"
#include "mechanics/goal.h"
#include "mechanics/key.h"
#include "mechanics/spawn_point.h"
#include "mechanics/star.h"
#include "mechanics/treasure_chest.h"
#include "persist/pluto_persist.h"

namespace quop::levels {

namespace parts {

// The body comes first because the fixture is created on it. `w` and `h` are full sizes centred on
// the node, which is why the makers put the node in the middle of its shape.
Fixture& addStaticBox(Node& n, double w, double h, bool sensor, int collisionId) {
  Body* body = n.gameObject()->add<Body>();
  body->setType(BodyType::Static);
  Fixture* f = n.gameObject()->add<Fixture>(body);
  f->setBox(w, h);
  f->setSensor(sensor);
  f->setCollisionId(collisionId);
  return *f;
}

// `init` has finished by the time the component is returned, so a value the caller then writes
// through extraData() wins over whatever `init` put there.
UserComponent& addComponent(Node& n, int type, void (*init)(UserComponent&)) {
  UserComponent* c = addUserComponent(*n.gameObject(), type);
  init(*c);
  return *c;
}

// `at` is relative to `parent`. The returned pointer lets a caller go on changing the tile, as
// makeTurn does to put a component on its sign.
Node* addTile(Node& parent, const char* art, Vec2 at, Vec2 scale) {
  Node* t = parent.addChild(createTileObject(art));
  t->setPosition(at);
  if (scale.x != 1 || scale.y != 1) t->transform()->setScale(scale);
  return t;
}

// For kinds whose look comes from child tiles, or that stay unseen like the fall line: the node
// has no picture of its own.
std::unique_ptr<Node> emptyAt(Vec2 at, const std::string& name) {
  auto n = createEmptyObject();
  n->setName(name);
  n->setPosition(at);
  return n;
}

// Here the node itself carries the picture, so makers can reach its Sprite directly to mirror it.
std::unique_ptr<Node> tileAt(const char* art, Vec2 at, const std::string& name) {
  auto n = createTileObject(art);
  n->setName(name);
  n->setPosition(at);
  return n;
}

}  // namespace parts

using namespace parts;

namespace {

// Pieces of `piece` length laid along a span, stretched evenly so that they fill it exactly.
struct Run {
  int count;
  // Factor on a piece's length: above 1 stretches it, below 1 squeezes it.
  double scale;
};
// Rounds to the nearest whole number of pieces, then spreads the difference over them: a span of
// 300 with pieces of 128 gives 2 pieces at scale 300 / 256, about 1.17. A span much shorter than a
// piece still gets one, squeezed to fit.
Run runOf(double span, double piece) {
  int n = std::max(1, static_cast<int>(std::lround(span / piece)));
  return {n, span / (n * piece)};
}

// Tiles of a picture of w x h laid over [a, b] along x (vertical = false) or y, centred on
// the other axis at `across`, relative to a holder at `origin`.
void layTiles(Node& holder, const char* art, double a, double b, double across, double piece,
              bool vertical) {
  Run run = runOf(b - a, piece);
  double step = piece * run.scale;
  for (int i = 0; i < run.count; ++i) {
    // The half step puts a tile's centre, not its edge, at `along`: from -150 to 150 with two
    // tiles the step is 150 and the centres are -75 and 75.
    double along = a + step * (i + 0.5);
    if (vertical)
      addTile(holder, art, {across, along}, {1, run.scale});
    else
      addTile(holder, art, {along, across}, {run.scale, 1});
  }
}

}  // namespace

// Runs the setup of every module the game lists, not just those used here, so a maker for a new
// kind of component needs no change here if its module is in that list.
void setupObjectModules() {
  for (const StartupModule& m : gameModules()) m.setup();
}

std::unique_ptr<Node> makeGround(double x0, double x1, double top, double bottom, bool snowy) {
  // Ground thinner than one tile row is thickened downwards; its top stays where the caller asked.
  double w = x1 - x0, h = std::max(STRIP_HEIGHT, bottom - top);
  auto n = emptyAt({(x0 + x1) / 2, top + h / 2}, "ground");
  addStaticBox(*n, w, h);
  // The top tiles are 64 high, their edge near their top; dirt fills what lies below.
  const char* left = snowy ? "ground/snow_left.yaml" : "platform_left.yaml";
  const char* middle = snowy ? "ground/snow_middle.yaml" : "platform_middle.yaml";
  const char* right = snowy ? "ground/snow_right.yaml" : "platform_right.yaml";
  auto row = [&](double y, double sy, const char* l, const char* m, const char* r) {
    const double cap = 64;
    // Too narrow for two full end caps: both are squeezed to half the width and no middle is laid.
    // A width of 96 gives scale 0.75 and two caps 48 wide.
    if (w <= 2 * cap) {
      double s = w / (2 * cap);
      addTile(*n, l, {-w / 2 + cap * s / 2, y}, {s, sy});
      addTile(*n, r, {w / 2 - cap * s / 2, y}, {s, sy});
      return;
    }
    addTile(*n, l, {-w / 2 + cap / 2, y}, {1, sy});
    // Only the middle stretches, so the end caps keep their shape. A width of 500 leaves 372
    // between them: three tiles at scale 0.97.
    Run run = runOf(w - 2 * cap, 128);
    for (int i = 0; i < run.count; ++i)
      addTile(*n, m, {-w / 2 + cap + 128 * run.scale * (i + 0.5), y}, {run.scale, sy});
    addTile(*n, r, {w / 2 - cap / 2, y}, {1, sy});
  };
  row(-h / 2 + STRIP_HEIGHT / 2, 1, left, middle, right);
  double below = h - STRIP_HEIGHT;
  // A remainder of one unit or less gets no dirt row, as it would be a sliver. With 100 below, two
  // rows are squeezed to 50 each.
  if (below > 1) {
    Run rows = runOf(below, 64);
    double rh = 64 * rows.scale;
    for (int i = 0; i < rows.count; ++i)
      row(-h / 2 + STRIP_HEIGHT + rh * (i + 0.5), rows.scale, "ground/dirt_left.yaml",
          "ground/dirt_middle.yaml", "ground/dirt_right.yaml");
  }
  return n;
}

// The box is 100 high and centred on `y`, so it begins 50 above that line. It shares the spikes'
// collision type but is a sensor, so it reports a touch without stopping the body.
std::unique_ptr<Node> makeFallLine(double x0, double x1, double y) {
  auto n = emptyAt({(x0 + x1) / 2, y}, "fall line");
  addStaticBox(*n, x1 - x0, 100, true, SPIKE_COLLISION_TYPE);
  return n;
}

// There is no least height as in makeGround, so `bottom` must lie below `top`.
std::unique_ptr<Node> makeWall(double x, double top, double bottom) {
  auto n = emptyAt({x, (top + bottom) / 2}, "wall");
  double h = bottom - top;
  addStaticBox(*n, COLUMN_WIDTH, h);
  layTiles(*n, "wall.yaml", -h / 2, h / 2, 0, 128, true);
  return n;
}

// The post is solid, and its collision type marks it as a turning point. The sign is a child tile
// with its own component, centred 40 below the post's top.
std::unique_ptr<Node> makeTurn(double x, double top, double bottom, bool sign) {
  auto n = emptyAt({x, (top + bottom) / 2}, "turn");
  double h = bottom - top;
  addStaticBox(*n, 48, h, false, FLIPPER_COLLISION_TYPE);
  layTiles(*n, "turn2.yaml", -h / 2, h / 2, 0, 128, true);
  // The sign hangs on the post and swings when an actor turns there.
  if (sign)
    addComponent(*addTile(*n, "turn.yaml", {0, -h / 2 + 40}), GAMEPLAY_FLIPMAKER_TYPE,
                 initFlipMakerComponent);
  return n;
}

// A sensor, so actors can overlap the ladder instead of bumping into it; it is narrower than a
// wall.
std::unique_ptr<Node> makeLadder(double x, double top, double bottom) {
  auto n = emptyAt({x, (top + bottom) / 2}, "ladder");
  double h = bottom - top;
  addStaticBox(*n, 40, h, true, LADDER_COLLISION_TYPE);
  layTiles(*n, "stair.yaml", -h / 2, h / 2, 0, 128, true);
  return n;
}

std::unique_ptr<Node> makeSpikes(double x0, double x1, double top) {
  // The points stand 32 high; the deadly box is their lower part, so that only a real
  // touch kills.
  auto n = emptyAt({(x0 + x1) / 2, top + 16}, "spikes");
  // With `top` at 100 the node sits at 116 and the box covers 104 to 128, starting 4 below the
  // points.
  addStaticBox(*n, x1 - x0, 24, false, SPIKE_COLLISION_TYPE);
  layTiles(*n, "trap.yaml", -(x1 - x0) / 2, (x1 - x0) / 2, 0, 64, false);
  return n;
}

std::unique_ptr<Node> makeSpawnPoint(Vec2 at, int facing) {
  // The hero's body is 70 high about his origin.
  auto n = tileAt("spawn_point.yaml", {at.x, at.y - 35}, "spawn point");
  // Written after the component's init. Any facing that is not negative, 0 included, is stored as
  // 1.
  DIRECTION.set(*addComponent(*n, GAMEPLAY_SPAWNPOINT_TYPE, initSpawnPointComponent).extraData(),
                facing < 0 ? -1 : 1);
  return n;
}

std::unique_ptr<Node> makeGoal(Vec2 at, int facing) {
  // The girl's picture is 128 high about its middle, her feet 36 below it.
  auto n = tileAt("girl/bear_waiting_0.yaml", {at.x, at.y - 36}, "goal");
  // Her picture faces left; a goal facing right is mirrored.
  n->gameObject()->get<Sprite>()->setFlipHorizontal(facing > 0);
  // A sensor, so the hero can walk into the goal. It reaches 14 below the ground line, which a
  // solid box could not do without pushing against the ground.
  addStaticBox(*n, 40, 100, true);
  addComponent(*n, GAMEPLAY_GOAL_TYPE, initGoalComponent);
  return n;
}

namespace {

// Shared base of the collectables: a square sensor of side `size`, so that touching one never
// blocks the hero. The caller adds the component that makes it a star, coin, key or chest.
std::unique_ptr<Node> pickup(const char* art, Vec2 at, double size, const char* name, bool pops) {
  auto n = tileAt(art, at, name);
  addStaticBox(*n, size, size, true);
  if (pops) n->gameObject()->add<KeyframeAnimation>();
  return n;
}

}  // namespace

std::unique_ptr<Node> makeStar(Vec2 at) {
  auto n = pickup("Item/star.yaml", at, 40, "star", true);
  addComponent(*n, GAMEPLAY_STAR_TYPE, initStarComponent);
  return n;
}

std::unique_ptr<Node> makeCoin(Vec2 at) {
  auto n = pickup("Item/coin.yaml", at, 30, "coin", true);
  addComponent(*n, GAMEPLAY_COIN_TYPE, initCoinComponent);
  return n;
}

std::unique_ptr<Node> makeBigCoin(Vec2 at) {
  auto n = pickup("Item/big_coin.yaml", at, 60, "big coin", true);
  addComponent(*n, GAMEPLAY_BIG_COIN_TYPE, initBigCoinComponent);
  return n;
}

// Unlike stars and coins, a key has its own collision id, set on the fixture that pickup() has
// just made.
std::unique_ptr<Node> makeKey(Vec2 at) {
  auto n = pickup("Item/key.yaml", at, 40, "key", false);
  n->gameObject()->get<Fixture>()->setCollisionId(ITEM_COLLISION_KEY);
  addComponent(*n, GAMEPLAY_KEY_TYPE, initKeyComponent);
  return n;
}

std::unique_ptr<Node> makeChest(Vec2 at, int suitIndex) {
  auto n = pickup("Item/treasurechest.yaml", at, 50, "treasure chest", false);
  n->gameObject()->get<Fixture>()->setCollisionId(ITEM_COLLISION_TRCHEST);
  // The suit index goes in after init, into the table of this chest's own component.
  treasure_chest_fields::SUIT_INDEX.set(
      *addComponent(*n, GAMEPLAY_TREASURE_CHEST_TYPE, initChestComponent).extraData(), suitIndex);
  return n;
}

std::unique_ptr<Node> makeRedApple(Vec2 at, int facing) {
  namespace ra = actor::enemy::redapple;
  // Lifts the node from the ground line by half the apple's height and its collision offset, plus
  // one unit of clearance so the body does not start out overlapping the ground.
  auto n = tileAt("red_apple/walking.yaml",
                  {at.x, at.y - (ra::REDAPPLE_HEIGHT / 2 + ra::REDAPPLE_COLLISION_OFFSET_Y) - 1},
                  "red apple");
  GameObject& go = *n->gameObject();
  // It starts walking the way its picture faces: mirrored, to the left.
  go.get<Sprite>()->setFlipHorizontal(facing < 0);
  // The one moving body among these makers: Dynamic, so the physics engine moves it and it
  // collides with static ground.
  Body* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  go.add<Fixture>(body)->setBox(ra::REDAPPLE_WIDTH, ra::REDAPPLE_HEIGHT);
  addComponent(*n, GAMEPLAY_REDAPPLE_TYPE, ra::initRedAppleComponent);
  return n;
}

std::unique_ptr<Node> makeCameraArea(Vec2 at) {
  auto n = tileAt("camera_area.yaml", at, "camera area");
  addComponent(*n, GAMEPLAY_CAMERA_AREA_TYPE, initCameraAreaComponent);
  return n;
}

// An `idle` or `zoom` of 0 or less is not written at all, so the table keeps what the component's
// init left there.
std::unique_ptr<Node> makeCameraAnchor(Vec2 at, int index, double idle, double zoom) {
  auto n = tileAt("icon_cameraanchor.yaml", at, "camera anchor");
  n->gameObject()->add<TextDrawer>();
  Table& r = *addComponent(*n, EDITOR_CAMERA_ANCHOR_TYPE, initCameraAnchorComponent).extraData();
  r.set("index", index);
  if (idle > 0) setFieldValue(r, "idleTime", Value(idle));
  if (zoom > 0) {
    // The flag and the offset are written together; set both when changing how a stop zooms.
    r.set("needScale", true);
    setFieldValue(r, "scaleRatioOffset", Value(zoom));
  }
  return n;
}

std::unique_ptr<Node> makeDecoration(const std::string& art, Vec2 at, int z, double scale,
                                     bool flip) {
  auto n = tileAt(art.c_str(), at, "decoration");
  n->setZOrder(z);
  if (scale != 1) n->transform()->setScale(scale);
  // The picture is the caller's choice, so the Sprite is checked for; without one the flip is
  // silently skipped.
  if (flip)
    if (Sprite* s = n->gameObject()->get<Sprite>()) s->setFlipHorizontal(true);
  return n;
}

}  // namespace quop::levels
