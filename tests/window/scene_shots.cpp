// Window test program: one scene of the data tree in a real window of its display class, as
// the game shows it. A title scene is built the way the title screen builds it (the scene
// file, the grass corners anchored at the screen's bottom corners, the guitar boy where the
// class has him, then the "onStart" visit) and runs for three seconds; a credits background
// hangs on the HUD between the credits' two masks, scaled as the credits scale it, and
// drifts for two seconds. Saves a screenshot.
// Usage: scene_shots DATA_DIR SCENE SHOT.png   (SCENE: title_1024, title, credits_1 ... credits_4)
#include <cstdio>
#include <memory>
#include <string>

#include "app/play_session.h"
#include "core/constants.h"
#include "core/display.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/platform.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "persist/pluto_persist.h"

using namespace quop;

namespace {

std::unique_ptr<Node> picture(const std::string& desc, SpriteAlignment align) {
  auto n = Node::create(desc);
  auto* sprite = n->gameObject()->add<Sprite>();
  sprite->setAlignment(align);
  n->gameObject()->add<BitmapSource>()->load(std::string(BITMAPSOURCE_FOLDER) + desc);
  return n;
}

// A grass corner at the bottom of the screen: its top at (screen height - its height).
std::unique_ptr<Node> grassCorner(const char* desc, bool right) {
  auto n = picture(desc, right ? SpriteAlignment::RightTop : SpriteAlignment::LeftTop);
  const double h = n->gameObject()->get<Sprite>()->contentSize().y / displayMetrics().worldUnit();
  const double fh = displayConstants().FAKE_SCREEN_HEIGHT;
  n->setPosition(UDIM(right ? 1 : 0, (fh - h) / fh));
  n->setZOrder(100000);
  return n;
}

// The title scene as the title screen builds it.
std::unique_ptr<Node> loadTitle() {
  const int res = displayConstants().DISPLAY_RES;
  const bool phone = res == RES_IPHONE_960 || res == RES_IPHONE_480;
  LoadedImage image =
      PlutoPersist::load({}, std::string(LEVEL_FOLDER) + (phone ? "title.dat" : "title_1024.dat"));
  if (!image.node) return nullptr;
  std::unique_ptr<Node> title = std::move(image.node);
  if (!phone) {
    LoadedImage boy =
        PlutoPersist::load({}, std::string(PREFAB_FOLDER) + "title_boy_guitar.prefab");
    if (!boy.node) return nullptr;
    boy.node->setPosition({350, 620});
    boy.node->setZOrder(100000);
    if (GameObject* go = boy.node->gameObject())
      if (Component* r = go->find(GC_EVENT_RECEIVER_TYPE)) go->removeComponent(r);
    title->addChild(std::move(boy.node));
  }
  title->addChild(grassCorner("Background/title/title_layer0_l.yaml", false));
  title->addChild(grassCorner("Background/title/title_layer0_r.yaml", true));
  visit(*title, "onStart");
  return title;
}

// A credits background on the HUD, with the frame under its strip and the black band.
bool showCredits(const std::string& scene) {
  LoadedImage image = PlutoPersist::load({}, std::string(LEVEL_FOLDER) + scene + ".dat");
  if (!image.node) return false;
  const DisplayConstants& d = displayConstants();
  const double hs = displayMetrics().hudScaleRatio();
  const Vec2 scale{d.SCREEN_WIDTH / hs / 1024, d.SCREEN_HEIGHT / hs / 768};
  Node* credits = director().hud().addChild(Node::create("credits"));
  image.node->setZOrder(1000);
  image.node->transform()->setScale(scale);
  credits->addChild(std::move(image.node));
  struct Mask {
    const char* desc;
    double y;
    int z;
  };
  for (const Mask& m :
       {Mask{"credits/mask.yaml", 222, 5000}, Mask{"credits/black.yaml", 702, 5500}}) {
    Node* n = credits->addChild(picture(m.desc, SpriteAlignment::Center));
    n->setPosition(UDIM(512.0 / 1024, m.y / 768));
    n->setZOrder(m.z);
    n->transform()->setScale(scale);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scene_shots DATA_DIR SCENE SHOT.png\n");
    return 2;
  }
  const std::string scene = argv[2];
  const bool title = scene.rfind("title", 0) == 0;
  // The phones' title in the 960 x 640 class; everything else on the 1024 x 768 screen.
  const bool phone = scene == "title";
  PlatformOptions po;
  po.width = phone ? 960 : 1024;
  po.height = phone ? 640 : 768;
  po.title = "scene shots";
  device().set("screenWidth", std::to_string(po.width));
  device().set("screenHeight", std::to_string(po.height));
  device().set("bitmapHeight", std::to_string(po.height));
  if (!platform().init(po) || platform().headless()) return 3;
  if (!mountDataFolder(argv[1])) return 4;
  for (const auto& m : gameModules()) m.setup();
  initDisplayConstants();

  auto camera = Node::create("camera_node");
  camera->gameObject()->add<Camera>(po.width, po.height);
  director().setCameraNode(std::move(camera));
  if (title) {
    std::unique_ptr<Node> node = loadTitle();
    if (!node) return 5;
    director().replaceScene(std::move(node));
  } else {
    director().replaceScene(Node::create("credits_scene"));
    if (!showCredits(scene)) return 5;
  }
  const int steps = title ? 180 : 120;
  for (int i = 0; i < steps; ++i) {
    platform().pumpEvents();
    director().step();
  }
  {
    RenderContext ctx(platform().target());
    director().render(ctx);
  }
  platform().flip();
  {
    RenderContext ctx(platform().target());
    director().render(ctx);
  }
  bool saved = platform().saveScreenshot(argv[3]);
  director().reset();
  platform().shutdown();
  return saved ? 0 : 6;
}
