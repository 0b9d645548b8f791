#include "level/parallax_backdrop.h"

#include <cmath>

#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/editor_object.h"
#include "level/follow_camera.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace backdrop_fields;
namespace {

constexpr int kBackdropZ = -1000;
constexpr int kLayerZStep = 20;

const Function* updateFunction() {
  static const Function* f = defineBoundFunction("Scroller.update", updateParallaxScroller);
  return f;
}

bool isDescriptionLayer(const std::string& filename) {
  return filename.size() >= 5 && filename.compare(filename.size() - 5, 5, ".yaml") == 0;
}

std::unique_ptr<Node> loadPrefab(const std::string& filename) {
  LoadedImage image = PlutoPersist::load({}, filename);
  if (!image.node) {
    logWarning("Backdrop: the layer ", filename, " cannot be loaded",
               image.error.empty() ? "" : " (" + image.error + ")", "; left out");
    return nullptr;
  }
  return std::move(image.node);
}

// A description layer's tile: its picture, and a receiver as large as it.
std::unique_ptr<Node> descriptionTile(const std::string& filename, bool& loaded) {
  auto tile = Node::create();
  GameObject* go = tile->gameObject();
  auto* sprite = go->add<Sprite>();
  loaded = go->add<BitmapSource>()->load(filename);
  addPictureReceiver(*go, *sprite);
  return tile;
}

// One tile of a layer, or null (logged) when its file cannot be loaded.
std::unique_ptr<Node> layerTile(const std::string& filename) {
  if (!isDescriptionLayer(filename)) return loadPrefab(filename);
  bool loaded = false;
  std::unique_ptr<Node> tile = descriptionTile(filename, loaded);
  if (loaded) return tile;
  logWarning("Backdrop: the layer ", filename, " cannot be loaded; left out");
  return nullptr;
}

// The width a layer's tile gives: its picture's, or the prefab root's.
double measuredWidth(Node& tile) {
  auto* sprite = tile.gameObject() ? tile.gameObject()->get<Sprite>() : nullptr;
  return sprite ? sprite->contentSize().x : 0.0;
}

// The view's width in a layer's units, as the update measures the layer.
double viewWidthInLayerUnits(double scale) {
  return cameraInWorldUnits() ? WORLD_PER_SCREEN_WIDTH : displayConstants().SCREEN_WIDTH / scale;
}

TablePtr buildLayer(Node& backdrop, const ScrollerLayerDesc& d, int index) {
  // The first tile is loaded before the width is known: it is the one measured.
  std::unique_ptr<Node> tile = layerTile(d.filename);
  if (!tile) return nullptr;
  double width = d.width ? *d.width : measuredWidth(*tile);
  if (!cameraInWorldUnits()) width /= displayMetrics().worldUnit();
  if (!(width > 0) || !std::isfinite(width)) {
    logWarning("Backdrop: the layer ", d.filename, " has no width; left out");
    return nullptr;
  }
  int count = parallaxTileCount(width, d.speedx);
  auto layer = Table::make();
  for (int k = 0; k < count; ++k) {
    if (!tile) tile = layerTile(d.filename);
    if (!tile) return nullptr;
    tile->setZOrder(kLayerZStep * index);
    layer->push(Value(backdrop.addChild(std::move(tile))));
  }
  SPEED_PERCENT_X.set(*layer, d.speedx);
  SPEED_PERCENT_Y.set(*layer, d.speedy);
  OFFSET_X.set(*layer, d.offsetx);
  OFFSET_Y.set(*layer, d.offsety);
  SELF_SPEED_X.set(*layer, d.selfspeedx.value_or(0));
  WIDTH.set(*layer, width);
  return layer;
}

}  // namespace

int parallaxTileCount(double width, double speedx) {
  double sw = displayConstants().SCREEN_WIDTH;
  int count;
  if (cameraInWorldUnits()) {
    if (speedx <= 0) return 1;  // fixed on the screen: one tile
    count = static_cast<int>(std::ceil(sw / width)) + 1;
  } else {
    count = static_cast<int>(std::ceil(sw / width)) + 1 + (sw < width ? 1 : 0);
  }
  // Enough tiles that the layer shows no gap whatever the display's scale: the count above
  // compares screen pixels with world units and can fall one short on small displays.
  double scale = displayMetrics().rootScaleRatio();
  double tileWidth = cameraInWorldUnits() ? width / scale : width;
  int covering = static_cast<int>(std::ceil(viewWidthInLayerUnits(scale) / tileWidth)) + 1;
  return std::max(count, covering);
}

std::unique_ptr<Node> createParallaxScroller_V2(const std::vector<ScrollerLayerDesc>& descInfo) {
  auto backdrop = Node::create("backdrop");
  backdrop->setZOrder(kBackdropZ);
  GameObject* go = backdrop->gameObject();
  UserComponent* comp = addUserComponent(*go, GAMEPLAY_SCROLLER_TYPE);
  auto* r = go->add<EventReceiver>();
  r->setBox(0, 0, displayConstants().SCREEN_WIDTH, displayConstants().SCREEN_HEIGHT);
  installEditorReceivers(*r);
  auto layers = Table::make();
  int index = 0;
  for (const auto& d : descInfo) {
    ++index;
    if (TablePtr layer = buildLayer(*backdrop, d, index)) layers->push(Value(layer));
  }
  auto rec = Table::make();
  SCROLLERS.set(*rec, layers);
  // The scale the backdrop was built for travels with it into level files.
  SCALE_RATIO.set(*rec, displayMetrics().rootScaleRatio());
  comp->setExtraData(rec);
  comp->setUpdateFunction(updateFunction());
  return backdrop;
}

void destroyParallaxScroller(std::unique_ptr<Node> scrollerNode) { scrollerNode.reset(); }

void updateParallaxScroller(UserComponent& comp) {
  const Table& rec = *comp.extraData();
  TablePtr layers = SCROLLERS.get(rec);
  if (!layers) return;
  double s = SCALE_RATIO.get(rec, 1);
  if (!(s > 0)) s = 1;
  Node* camera = director().cameraNode();
  Vec2 c = camera ? camera->position() : Vec2{};
  bool worldUnits = cameraInWorldUnits();
  Vec2 cam = worldUnits ? c : c / s;
  // By index: listing the layers would copy the list every update.
  size_t layerCount = layers->length();
  for (size_t i = 1; i <= layerCount; ++i) {
    TablePtr layer = layers->at(i).asTable();
    if (!layer) continue;
    double w = WIDTH.get(*layer);
    if (worldUnits) w /= s;
    if (!(w > 0)) continue;
    double offsetx = OFFSET_X.get(*layer) + SELF_SPEED_X.get(*layer) * FIXED_UPDATE_INTERVAL;
    OFFSET_X.set(*layer, offsetx);
    double px = SPEED_PERCENT_X.get(*layer), py = SPEED_PERCENT_Y.get(*layer);
    double n = std::floor((cam.x * px - offsetx) / w);
    double y = OFFSET_Y.get(*layer) + cam.y * (1 - py);
    size_t count = layer->length();
    for (size_t k = 1; k <= count; ++k) {
      Node* tile = layer->at(k).asNode();
      if (!tile) continue;
      double x = offsetx + (n + static_cast<double>(k) - 1) * w + w / 2 + cam.x * (1 - px);
      tile->setPosition({x, y});
    }
  }
}

void setupParallaxBackdrop() {
  PlutoPersist::declarePermanent(Value(updateFunction()),
                                 userTypePermanentId(GAMEPLAY_SCROLLER_TYPE, 1));
}

}  // namespace quop
