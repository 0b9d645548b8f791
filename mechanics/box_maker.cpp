/*
 * Each update advances a clock kept in the component's record; once it passes `frequency`,
 * produceBox asks a maker function for a detached node, makes room among the earlier boxes, hands
 * the node to the current scene and pushes it along the mouth's axis. The boxes already made are
 * tracked in the component's native data, outside the record, and those out of play are dropped
 * whenever the list is read through liveBoxes. A maker needs its first child node before it
 * starts, since that node is the mouth and mouthOf throws without it.
 */
#include "mechanics/box_maker.h"

#include <deque>
#include <string>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/box.h"
#include "mechanics/level_object.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace box_maker_fields;

namespace {

constexpr const char* kNoMouth = "box maker should have a mouth:)";
constexpr double kMouthDistance = 20;
// A box whose picture cannot be read still gets a body of the crate's usual size.
constexpr double kFallbackBoxSize = 48;

// The boxes a maker made, oldest first. Nothing stores them: a loaded level's maker starts
// counting afresh.
struct MadeBoxes {
  std::deque<Handle<Node>> boxes;
};
MadeBoxes& madeBoxes(UserComponent& maker) {
  if (!std::any_cast<MadeBoxes>(&maker.native())) maker.native() = MadeBoxes{};
  return *std::any_cast<MadeBoxes>(&maker.native());
}

UserComponent* boxOf(const Handle<Node>& n) {
  return n ? userComponentOf(n->gameObject(), GAMEPLAY_BOX_TYPE) : nullptr;
}

// Still in play: there, not being freed, and not blown up when it is a box.
bool inPlay(const Handle<Node>& n) {
  if (!n || n->releasePending()) return false;
  UserComponent* box = boxOf(n);
  // A node without a box component, as a prefab may give, counts for as long as it exists.
  return !box || isBoxAlive(*box);
}

std::deque<Handle<Node>>& liveBoxes(UserComponent& maker) {
  std::deque<Handle<Node>>& boxes = madeBoxes(maker).boxes;
  std::erase_if(boxes, [](const Handle<Node>& n) { return !inPlay(n); });
  return boxes;
}

// Room for one more: the oldest go (a box blows up) while the maker keeps its most.
void makeRoom(UserComponent& maker) {
  std::deque<Handle<Node>>& boxes = liveBoxes(maker);
  // With ten boxes in play one goes, leaving nine, so the new one makes ten again. The handle is
  // popped at once because a box blown up may stay in the scene until its explosion ends; without
  // the pop the loop would not end.
  while (static_cast<int>(boxes.size()) >= MAX_LIVE_BOXES) {
    if (UserComponent* box = boxOf(boxes.front()))
      explodeBox(*box);
    else
      boxes.front()->release();
    boxes.pop_front();
  }
}

Node& mouthOf(UserComponent& maker) {
  Node* n = maker.node();
  Node* mouth = n ? n->child(0) : nullptr;
  if (!mouth) throw ProgrammingError(kNoMouth);
  return *mouth;
}

Vec2 pictureSize(const BitmapSource& source) {
  if (source.isEmpty() || source.isPlaceholder()) return {kFallbackBoxSize, kFallbackBoxSize};
  const BitmapRegion& frame = source.data()->frames.front();
  double unit = displayMetrics().worldUnit();
  return {frame.w / unit, frame.h / unit};
}

void startBoxMaker(UserComponent& comp);
void updateBoxMaker(UserComponent& comp);

// A maker function called by name: the made node needs an owner, so it goes into the
// current scene.
NativeFn makerByName(BoxMakerFunction make) {
  // The box goes to the scene as it was built: it is neither moved to the mouth nor entered in the
  // maker's list, so it does not count towards MAX_LIVE_BOXES. A missing maker or scene, or a
  // failed make, returns an empty Value.
  return [make = std::move(make)](CallArgs args) -> Value {
    auto* maker = arg(args, 0).asComponentOf<UserComponent>();
    Node* scene = director().currentScene();
    std::unique_ptr<Node> made = maker && scene ? make(*maker) : nullptr;
    return made ? Value(scene->addChild(std::move(made))) : Value();
  };
}

struct BoxMakerFunctions {
  const Function* create = functions().define("BoxMaker.createBox", makerByName(createBox));
  const Function* createFromPrefab =
      functions().define("BoxMaker.createBoxFromPrefab", makerByName(createBoxFromPrefab));
  // By name: (maker, maker function), the box maker's own when the second is not the prefab's.
  const Function* produce = functions().define("BoxMaker.produceBox", [](CallArgs args) -> Value {
    auto* maker = arg(args, 0).asComponentOf<UserComponent>();
    if (!maker) return {};
    bool fromPrefab = arg(args, 1).asFunction() == functions().find("BoxMaker.createBoxFromPrefab");
    // A missing mouth makes produceBox throw ProgrammingError, so the call by name runs inside
    // this guard, labelled with the maker's description.
    guardBrokenData(concat("BoxMaker.produceBox of ", maker->describe()), [&] {
      produceBox(*maker, fromPrefab ? BoxMakerFunction(createBoxFromPrefab) : createBox);
    });
    return {};
  });
  const Function* start = defineComponentFunction("BoxMaker.start", startBoxMaker);
  const Function* update = defineComponentFunction("BoxMaker.update", updateBoxMaker);
};
const BoxMakerFunctions& boxMaker() {
  static const BoxMakerFunctions f;
  return f;
}

void startBoxMaker(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  // From zero, the first box comes only after a whole `frequency`.
  TIMER.set(r, 0);
  GameObject* mouth = mouthOf(comp).gameObject();
  MOUTH_BITMAP_SOURCE.set(r, Value(mouth ? mouth->get<BitmapSource>() : nullptr));
}

void updateBoxMaker(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  double timer = TIMER.get(r) + FIXED_UPDATE_INTERVAL;
  // The comparison is strict and the excess is dropped: with a step of 0.25 and a frequency of 2,
  // eight steps reach exactly 2 and make nothing, the ninth does. The clock is stored before
  // produceBox runs, so if that throws, the next try is a whole period away.
  bool due = timer > paramNumber(r, FREQUENCY, 2);
  TIMER.set(r, due ? 0 : timer);
  if (due) produceBox(comp, createBox);
}

}  // namespace

void initBoxMakerComponent(UserComponent& comp) {
  auto record = Table::make();
  STARTED.set(record, false);
  FREQUENCY.set(record, 2);
  FORCE.set(record, 100);
  comp.setExtraData(record);
  comp.setFunction("onStart", boxMaker().start);
  comp.setFunction("onUpdate", boxMaker().update);
}

// The order matters: the picture is loaded before its size is measured, the fixture needs the
// body, and startBox looks for the fixture to put the crush test on it and needs the record that
// initBoxComponent makes.
std::unique_ptr<Node> createBox(UserComponent&) {
  auto n = Node::create("box");
  GameObject& go = *n->gameObject();
  go.add<Sprite>();
  auto* source = go.add<BitmapSource>();
  source->load(std::string(BITMAPSOURCE_FOLDER) + "box.yaml");
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  auto* fixture = go.add<Fixture>(body);
  Vec2 size = pictureSize(*source);
  fixture->setBox(size.x, size.y);
  fixture->setDensity(1.0);
  UserComponent* box = addUserComponent(go, GAMEPLAY_BOX_TYPE);
  initBoxComponent(*box);
  startBox(*box);
  return n;
}

std::unique_ptr<Node> createBoxFromPrefab(UserComponent&) {
  std::string file = std::string(PREFAB_FOLDER) + "something.prefab";
  LoadedImage loaded = PlutoPersist::load({}, file);
  if (!loaded) {
    logWarning("Box maker: no box from ", file, loaded.error.empty() ? "" : ": ", loaded.error);
    return nullptr;
  }
  return std::move(loaded.node);
}

void produceBox(UserComponent& maker, const BoxMakerFunction& makerFunc) {
  Node& mouth = mouthOf(maker);
  Vec2 at = mouth.worldPosition();
  Vec2 u = convertRadianToVector(mouth.localToWorldRotation(0));
  if (auto* source = mouth.gameObject() ? mouth.gameObject()->get<BitmapSource>() : nullptr)
    source->load(std::string(BITMAPSOURCE_FOLDER) + "box_maker_animation.yaml");
  std::unique_ptr<Node> made = makerFunc(maker);
  Node* scene = director().currentScene();
  // Room is made only once there is a new box and a scene to hold it, so a failed make costs no
  // older box.
  if (!made || !scene) return;
  makeRoom(maker);
  Node* box = scene->addChild(std::move(made));
  // The target is a world point, turned into the scene's own coordinates: a mouth at (100, 50)
  // facing along x puts the box at (120, 50) in the world.
  box->setPosition(scene->worldToLocal(at + u * kMouthDistance));
  if (Transform* t = box->transform()) t->setRotation(0);
  if (Body* body = box->gameObject() ? box->gameObject()->get<Body>() : nullptr)
    body->applyForce(u * paramNumber(*maker.extraData(), FORCE, 100), {0, 0});
  madeBoxes(maker).boxes.emplace_back(box);
}

// Counting also drops the handles of boxes no longer in play.
int liveBoxCount(UserComponent& maker) { return static_cast<int>(liveBoxes(maker).size()); }

void setupBoxMaker() {
  const BoxMakerFunctions& f = boxMaker();
  declarePermanents(GAMEPLAY_BOXMAKER_TYPE, {f.create, f.produce, f.start, f.update});
  defineComponentFunction("initBoxMakerComponent", initBoxMakerComponent);
}

}  // namespace quop
