#include "tools/levels/scene_source.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/gfx/resources.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "level/backdrop_catalogue.h"
#include "tools/levels/description_io.h"
#include "tools/levels/level_source.h"
#include "tools/levels/prefab_source.h"

namespace quop::levels {
namespace {

struct SceneView {
  int width, height;
};
constexpr SceneView kViews[] = {{1024, 768}, {960, 640}};
// The widest display class (16:9): a backdrop built for it at the view's height has tiles
// enough for every class that reads the scene.
constexpr double kWidestAspect = 16.0 / 9.0;

// The display a scene is built in: its view's bitmap set (pictures measure as that set draws
// them) on a screen of the widest class. The device's own answers come back when it goes.
class ViewDisplay {
 public:
  explicit ViewDisplay(SceneView v) {
    override("screenWidth", static_cast<int>(std::ceil(v.height * kWidestAspect)));
    override("screenHeight", v.height);
    override("bitmapHeight", v.height);
    apply();
  }
  ~ViewDisplay() {
    for (const auto& [key, value] : saved_) {
      if (value)
        device().set(key, *value);
      else
        device().unset(key);
    }
    apply();
  }
  ViewDisplay(const ViewDisplay&) = delete;
  ViewDisplay& operator=(const ViewDisplay&) = delete;

 private:
  void override(const std::string& key, int value) {
    saved_.emplace_back(key, device().query(key));
    device().set(key, std::to_string(value));
  }
  // Pictures measured in another bitmap set must not stay cached.
  static void apply() {
    resources().reset();
    initDisplayConstants();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct SceneReader : DescriptionReader {
  SceneView view(const YAML::Node& n) const {
    if (n.IsSequence() && n.size() == 2 && n[0].IsScalar() && n[1].IsScalar()) {
      try {
        SceneView v{n[0].as<int>(), n[1].as<int>()};
        for (const SceneView& known : kViews)
          if (known.width == v.width && known.height == v.height) return v;
      } catch (const YAML::Exception&) {
      }
    }
    fail(n, "a scene's view is [1024, 768] or [960, 640]");
  }

  std::unique_ptr<Node> backdrop(const YAML::Node& n) const {
    int index = 0;
    try {
      index = n.as<int>();
    } catch (const YAML::Exception&) {
      fail(n, "backdrop is the number of an entry of the backdrop catalogue");
    }
    if (index < 1 || index > SCROLLER_DESC_COUNT)
      fail(n, "the backdrop catalogue has no entry " + std::to_string(index) + " (1 to " +
                  std::to_string(SCROLLER_DESC_COUNT) + ")");
    auto node = createParallaxScroller_V2(scrollerDesc(index));
    auto* comp = dynamic_cast<UserComponent*>(node->gameObject()->find(GAMEPLAY_SCROLLER_TYPE));
    TablePtr layers = comp ? comp->extraData()->getTable("scrollers") : nullptr;
    if (!layers || layers->length() != scrollerDesc(index).size())
      fail(n, "backdrop " + std::to_string(index) +
                  ": a layer cannot be built (its picture or prefab is not in the data tree)");
    return node;
  }

  std::unique_ptr<Node> decoration(const YAML::Node& n, SceneView v) const {
    auto node = readPrefabNode(n, file);
    Vec2 at = node->position();
    if (at.x < 0 || at.y < 0 || at.x > v.width || at.y > v.height)
      fail(n, "the node at (" + number(at.x) + ", " + number(at.y) + ") lies outside the " +
                  std::to_string(v.width) + " x " + std::to_string(v.height) + " view");
    return node;
  }

  static std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

// The game shows a scene as it is: no node of it answers the pointer (the backdrop's builder
// gives its nodes the editor's receivers, which the designer uses in levels).
void removeReceivers(Node& node) {
  if (GameObject* go = node.gameObject())
    while (Component* r = go->find(GC_EVENT_RECEIVER_TYPE)) go->removeComponent(r);
  for (const auto& child : node.children()) removeReceivers(*child);
}

}  // namespace

std::unique_ptr<Node> parseScene(const std::string& text, const std::string& fileName) {
  SceneReader r{{fileName}};
  YAML::Node root = r.load(text);
  if (!root.IsMap())
    throw SourceError(fileName + ": a scene is a record of its view, backdrop and nodes");
  for (auto it = root.begin(); it != root.end(); ++it) {
    const YAML::Node key = it->first;
    if (!key.IsScalar() ||
        (key.Scalar() != "view" && key.Scalar() != "backdrop" && key.Scalar() != "nodes"))
      r.fail(key, "a scene has no field '" + (key.IsScalar() ? key.Scalar() : "?") + "'");
  }
  if (!root["view"])
    throw SourceError(fileName + ": a scene names its view ([1024, 768] or [960, 640])");
  if (!root["backdrop"] && !root["nodes"])
    throw SourceError(fileName + ": a scene shows a backdrop, nodes or both");
  SceneView view = r.view(root["view"]);
  ViewDisplay display(view);
  auto scene = Node::create("scene");
  if (root["backdrop"]) scene->addChild(r.backdrop(root["backdrop"]));
  if (const YAML::Node nodes = root["nodes"]) {
    if (!nodes.IsSequence()) r.fail(nodes, "nodes is a list of nodes");
    for (const YAML::Node& n : nodes) scene->addChild(r.decoration(n, view));
  }
  removeReceivers(*scene);
  return scene;
}

bool buildSceneFile(const std::string& descriptionPath, const std::string& outDir) {
  std::string name = std::filesystem::path(descriptionPath).stem().string() + ".dat";
  std::unique_ptr<Node> root;
  try {
    auto text = readTextFile(descriptionPath);
    if (!text) throw SourceError(descriptionPath + ": cannot be read");
    root = parseScene(*text, descriptionPath);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "quop_levels: %s\n", e.what());
    // A scene from an earlier build would hide the mistake from the game's tests.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(outDir) / name, ec);
    return false;
  }
  return writeNodeFile(*root, outDir, name);
}

}  // namespace quop::levels
