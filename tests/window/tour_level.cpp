// Writes the level of the camera-tour window test: ground under a spawn point, a backdrop,
// and two camera anchors far to the right with a coin at the first, so that the tour's start
// shows the coin in the middle of the view and play shows the hero instead.
// Usage: tour_level FILE
#include <cstdio>

#include "app/play_session.h"
#include "core/user_component_types.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/data_files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/camera_tour.h"
#include "level/editor_object.h"
#include "level/parallax_backdrop.h"
#include "mechanics/spawn_point.h"
#include "persist/pluto_persist.h"

using namespace quop;

namespace {

Node* tile(Node& level, const char* desc, Vec2 at) {
  Node* n = level.addChild(createTileObject(desc));
  n->setPosition(at);
  return n;
}

void anchor(Node& level, int index, Vec2 at) {
  Node* n = level.addChild(createEmptyObject());
  n->setPosition(at);
  n->gameObject()->add<TextDrawer>();
  UserComponent* c = addUserComponent(*n->gameObject(), EDITOR_CAMERA_ANCHOR_TYPE);
  initCameraAnchorComponent(*c);
  c->extraData()->set("index", index);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tour_level FILE\n");
    return 2;
  }
  mountDefaultDataFolder();
  for (const auto& m : gameModules()) m.setup();
  auto level = Node::create("level");
  // Ground from x -400 to 2000, its top at y 600.
  for (int x = -400; x < 2000; x += 100) tile(*level, "platform_middle.yaml", {x + 50.0, 620});
  Node* ground = level->addChild(Node::create("ground"));
  ground->setPosition({800, 640});
  Body* body = ground->gameObject()->add<Body>();
  body->setType(BodyType::Static);
  ground->gameObject()->add<Fixture>(body)->setBox(2400, 80);
  Node* spawn = tile(*level, "", {300, 560});
  UserComponent* sp = addUserComponent(*spawn->gameObject(), GAMEPLAY_SPAWNPOINT_TYPE);
  initSpawnPointComponent(*sp);
  // Anchor 1 puts the view's top-left at (3000, 0); the coin sits in its middle.
  anchor(*level, 1, {3512, 384});
  anchor(*level, 2, {4512, 384});
  tile(*level, "Item/coin.yaml", {3512, 384});
  // A backdrop marks that the level has one: the episode's replaces it in play.
  level->addChild(createParallaxScroller_V2(
      {{"data/gfx/Background/ep1/bg1_layer3.yaml", 0, 0, 0, 227, {}, {}}}));
  if (!PlutoPersist::save({}, Value(level.get()), argv[1])) return 1;
  return 0;
}
