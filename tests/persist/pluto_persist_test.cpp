/*
 * Saves node trees and plain records as images through PlutoPersist, loads them back and compares
 * the result with what went in. A tree is prepared by a walk, written as calls to rebuild
 * functions, and unprepared by a second walk; a record root skips both walks. Objects known to
 * both sides, such as functions, are stored as permanent ids and looked up again on load. The
 * cases also pin down the rebuild order, which references are dropped, how a failed save or load
 * is reported, and who keeps loaded records alive. The permanents and the node count are shared by
 * the calls, so a count must be read before the next save or load.
 */
#include "persist/pluto_persist.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/director.h"
#include "persist/permanent_ids.h"
#include "persist/persist_files.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

// A level with a switch whose record holds a typed reference to a door.
struct SwitchAndDoor {
  // The level owns both nodes; the two pointers only borrow them and are good as long as `level`
  // lives.
  std::unique_ptr<Node> level = Node::create("level");
  Node* switchNode = nullptr;
  Node* doorNode = nullptr;
};

// The order of the two children decides which one the writer meets first. The reference is set
// after both exist, since it needs the door component.
SwitchAndDoor makeSwitchAndDoor(bool switchFirst) {
  SwitchAndDoor s;
  auto addSwitch = [&] {
    s.switchNode = s.level->addChild(Node::create());
    addUserComponent(*s.switchNode->gameObject(), GAMEPLAY_SWITCH_TYPE);
  };
  auto addDoor = [&] {
    s.doorNode = s.level->addChild(Node::create());
    s.doorNode->setPosition({300, 40});
    addUserComponent(*s.doorNode->gameObject(), GAMEPLAY_DOOR_TYPE)
        ->extraData()
        ->set("open", false);
  };
  if (switchFirst) {
    addSwitch();
    addDoor();
  } else {
    addDoor();
    addSwitch();
  }
  auto* door = s.doorNode->gameObject()->find(GAMEPLAY_DOOR_TYPE);
  auto* sw = static_cast<UserComponent*>(s.switchNode->gameObject()->find(GAMEPLAY_SWITCH_TYPE));
  sw->extraData()->set("responder", UserDataDesc::create(door, GAMEPLAY_DOOR_TYPE));
  return s;
}

class PlutoPersistTest : public PersistTest {};

TEST_F(PlutoPersistTest, ASwitchReferringToADoorComesBackReferringToTheLoadedDoor) {
  // Both orders are tried because the reference may be met before or after the door has been
  // stored through its own node.
  for (bool switchFirst : {true, false}) {
    SCOPED_TRACE(switchFirst ? "switch before door" : "door before switch");
    SwitchAndDoor s = makeSwitchAndDoor(switchFirst);
    std::string file = docPath("level_1-1.dat");
    ASSERT_TRUE(PlutoPersist::save({}, s.level.get(), file));
    LoadedImage loaded = PlutoPersist::load({}, file);
    ASSERT_TRUE(loaded) << loaded.error;
    Node& level = *loaded.node;
    ASSERT_EQ(level.childCount(), 2u);
    Node* sw = level.child(switchFirst ? 0 : 1);
    Node* door = level.child(switchFirst ? 1 : 0);
    auto desc = userOf(*sw, GAMEPLAY_SWITCH_TYPE)
                    ->extraData()
                    ->get("responder")
                    .asInstanceOf<UserDataDesc>();
    ASSERT_TRUE(desc);
    EXPECT_TRUE(desc->holdsWeakly());
    EXPECT_EQ(desc->getTypename(), Value(GAMEPLAY_DOOR_TYPE));
    // Compares addresses within the loaded tree: the reference must lead to the very door
    // component that hangs on the loaded door node, not to a second copy.
    EXPECT_EQ(desc->get().asComponent(), door->gameObject()->find(GAMEPLAY_DOOR_TYPE));
    EXPECT_EQ(door->position(), (Vec2{300, 40}));
    EXPECT_EQ(loaded.root.asNode(), loaded.node.get());
  }
}

TEST_F(PlutoPersistTest, NodeCountsTheNodesOfTheLastSaveOrLoad) {
  auto level = Node::create();
  // The inner call adds a child and the outer one a grandchild below it, so each round adds two
  // nodes.
  for (int i = 0; i < 4; ++i) addNode(*addNode(*level), {1.0 * i, 0});
  Node* bare = level->addChild(Node::createBare());  // a node without a game object counts too
  bare->addChild(Node::createBare());
  // The root, four pairs and the two bare nodes: 1 + 8 + 2 = 11.
  const int n = 1 + 8 + 2;
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(PlutoPersist::getNodeCount(), n);
  auto record = Table::make();
  record->set("coinCount", 7);
  // A record has no nodes, so saving it sets the count to 0 rather than leaving the 11 of the save
  // before. The load below must bring the 11 back.
  ASSERT_TRUE(PlutoPersist::saveToBuffer({}, record));
  EXPECT_EQ(PlutoPersist::getNodeCount(), 0);
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(PlutoPersist::getNodeCount(), n);
  EXPECT_EQ(loaded.node->child(4)->child(0)->gameObject(), nullptr);
}

// The root is a table and not a node, so there is nothing to prepare or unprepare. Reading it back
// fills only `root` and leaves `node` null.
TEST_F(PlutoPersistTest, ARecordRootIsWrittenWithoutTheWalks) {
  auto record = Table::make();
  record->set("version", 120624);
  record->ensureTable("1")->set("unlocked", true);
  LogCapture log;
  auto bytes = PlutoPersist::saveToBuffer({}, record);
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(log.contains("Prepare persist"));
  EXPECT_FALSE(log.contains("Unprepare persist"));
  EXPECT_EQ(PlutoPersist::getNodeCount(), 0);
  LoadedImage loaded = PlutoPersist::loadRecordFromBuffer(*bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.node, nullptr);
  EXPECT_EQ(loaded.root.asTable()->getNumber("version"), 120624);
  EXPECT_TRUE(loaded.root.asTable()->getTable("1")->getBool("unlocked"));
}

TEST_F(PlutoPersistTest, TheWalksLogEachComponentAndNameKindsWithoutCapture) {
  auto level = Node::create();
  Node* a = addNode(*level);
  a->gameObject()->add<Sprite>();
  addUser(*a, GAMEPLAY_COIN_TYPE);
  a->gameObject()->add<Camera>();  // a kind that no saved tree holds
  LogCapture log;
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  // There are two transforms because the root and its child have one each, while the sprite and
  // the coin sit on the child alone.
  EXPECT_EQ(log.count("Prepare persist transform"), 2u);
  EXPECT_EQ(log.count("Prepare persist sprite"), 1u);
  EXPECT_EQ(log.count("Prepare persist user script"), 1u);
  EXPECT_EQ(log.count("Unprepare persist user script"), 1u);
  EXPECT_EQ(log.count("Unknown component type: 9"), 1u);
  EXPECT_TRUE(log.contains("Persist node: "));
  EXPECT_TRUE(log.contains(" which has game object: "));
  EXPECT_TRUE(log.contains("Revive node!"));
  // The camera comes back as nothing; the others in their order.
  const auto& comps = loaded->child(0)->gameObject()->components();
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[0]->type(), GC_TRANSFORM_TYPE);
  EXPECT_EQ(comps[1]->type(), GC_SPRITE_TYPE);
  EXPECT_EQ(comps[2]->type(), GAMEPLAY_COIN_TYPE);
}

// Stand-ins for the ten functions the rope, the push trigger and the pressure trigger
// register at start-up: the same objects every time, so the counter ends at 1011.
void registerStartupSequentials() {
  // The names run from persisttest.startup0 to persisttest.startup9, and the ids from 1001 to 1010
  // in the same order. Since ids come from a counter, the order of registration is part of the
  // image format: swapping two entries would make stored ids name other functions.
  for (int i = 0; i < PERM_SEQUENTIAL_AT_STARTUP; ++i)
    PlutoPersist::registerPermanent(functions().define(concat("persisttest.startup", i), nullptr));
}

TEST_F(PlutoPersistTest, AdditionalPermanentsAreNumberedAfterTheStartupOnesForOneSaveOnly) {
  registerStartupSequentials();
  // The second round meets functions that already have an id. They keep it, so the counter stays
  // at 1011 instead of moving on to 1021.
  registerStartupSequentials();  // setting a module up twice shifts nothing
  const Permanents& perms = PlutoPersist::permanents();
  EXPECT_EQ(perms.nextSequentialId(), 1011);
  EXPECT_EQ(perms.idOf(functions().find("persisttest.startup0")), 1001);
  EXPECT_EQ(perms.idOf(functions().find("persisttest.startup9")), 1010);

  auto extra = Table::make();
  extra->set("what", "the additional permanent");
  auto record = Table::make();
  record->set("link", extra);
  // Values in this list get the next sequential ids for the length of the call. The first one
  // becomes 1011, and the image holds that number in place of the table's content.
  Value additional[] = {extra};
  auto bytes = PlutoPersist::saveToBuffer(additional, record);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(perms.nextSequentialId(), 1011) << "a save does not move the counter";
  EXPECT_FALSE(perms.idOf(extra));

  // A load given another object first in its list puts that object under 1011.
  auto other = Table::make();
  // The load resolves 1011 by position in its own list, so `link` becomes `other` although `extra`
  // was saved. Callers must therefore pass the same objects in the same order to save and load.
  Value otherList[] = {other};
  LoadedImage loaded = PlutoPersist::loadFromBuffer(otherList, *bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.root.asTable()->get("link").asTable(), other);
  loaded = PlutoPersist::loadFromBuffer(additional, *bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.root.asTable()->get("link").asTable(), extra);
  LogCapture log;
  // Without the list nothing stands under 1011, and one id that cannot be resolved fails the whole
  // load.
  EXPECT_FALSE(PlutoPersist::loadFromBuffer({}, *bytes));
  EXPECT_TRUE(log.contains("unknown permanent id 1011"));
}

TEST_F(PlutoPersistTest, AnObjectDeclaredUnderTwoIdsIsSavedUnderTheLaterAndBothLoadIt) {
  const Function* f = functions().define("persisttest.twice", nullptr);
  // The lookup from object to id keeps the last declaration, while the lookup from id to object
  // keeps both. An image that holds the earlier id can thus still be read after an object has been
  // given a new one.
  PlutoPersist::declarePermanent(f, 4242001);
  PlutoPersist::declarePermanent(f, 4242002);
  const Permanents& perms = PlutoPersist::permanents();
  EXPECT_EQ(perms.idOf(f), 4242002);
  ASSERT_TRUE(perms.find(4242001));
  EXPECT_EQ(perms.find(4242001)->asFunction(), f);
  EXPECT_EQ(perms.find(4242002)->asFunction(), f);
  auto record = Table::make();
  record->set("hook", f);
  auto bytes = PlutoPersist::saveToBuffer({}, record);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(PlutoPersist::loadFromBuffer({}, *bytes).root.asTable()->get("hook").asFunction(), f);
}

TEST_F(PlutoPersistTest, TheFixedTableHoldsEveryReservedIdAndTheStoredClasses) {
  const Permanents& perms = PlutoPersist::permanents();
  for (const FixedPermanent& p : fixedPermanents()) {
    SCOPED_TRACE(p.name);
    bool isClass = std::string_view(p.name).starts_with("class ");
    if (isClass) continue;  // stored by class id, not as a permanent
    const Value* v = perms.find(p.id);
    ASSERT_NE(v, nullptr);
    // Goes from id to object and back again. If a later declaration had given the object a second
    // id, or put another object under this one, the two ids would differ.
    EXPECT_EQ(perms.idOf(*v), p.id) << "no other object took the id";
  }
  // No object may stand under these ids; a lookup gives null.
  for (int64_t free : {3, 10, 19, 21, 23, 24, 43, 70, 983, 990, 991})
    EXPECT_EQ(perms.find(free), nullptr) << free;
  EXPECT_EQ(perms.find(PERM_APPLYDATA_FIXTURE)->asFunction(),
            functions().find("applydata_fixture"));
  EXPECT_EQ(perms.find(PERM_RECREATE_NODE)->asFunction(), functions().find("recreate_node"));
  EXPECT_EQ(rebuildFunctions().findById(PERM_RECREATE_USERSCRIPT)->name, "recreate_userscript");
  // This rebuild function is found by name even though its id is 0.
  EXPECT_EQ(rebuildFunctions().findByName("recreate_revolutejoint")->id, 0);
  EXPECT_FALSE(perms.idOf(functions().find("fetchdata_body")));
  for (int64_t id : {PERM_USER_DATA_DESC_CLASS, PERM_FSM_CLASS, PERM_GENERIC_ITEM_CLASS})
    EXPECT_NE(classes().findById(id), nullptr) << id;
  EXPECT_EQ(PERM_DOOR_START, GAMEPLAY_SPAWNPOINT_TYPE * 100 + 2);
}

TEST_F(PlutoPersistTest, LevelFilesAreReadFromTheDataTreeAndAMissingFileGivesNothingQuietly) {
  auto level = Node::create();
  addNode(*level, {5, 6});
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  // The file is placed with writeFile, because PlutoPersist::save would put a relative name below
  // the documents folder, and this load is meant to find it in the data tree.
  writeFile("data/level/level_2-3.dat", std::string(bytes->begin(), bytes->end()));
  LoadedImage loaded = PlutoPersist::load({}, "data/level/level_2-3.dat");
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.node->child(0)->position(), (Vec2{5, 6}));

  LogCapture log;
  for (const std::string& missing :
       {std::string("data/level/level_9-9.dat"), docPath("nothing_here.dat")}) {
    LoadedImage none = PlutoPersist::load({}, missing);
    EXPECT_FALSE(none);
    // Missing is kept apart from Malformed, so a caller can treat an absent file as an ordinary
    // case. That is also why nothing may be logged.
    EXPECT_EQ(none.status, LoadStatus::Missing);
    EXPECT_EQ(none.node, nullptr);
    EXPECT_TRUE(none.root.isNil());
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlutoPersistTest, ACorruptLevelLoadsAsNothingWithALogLineAndTheGameRunsOn) {
  auto scene = Node::create("scene");
  Node* scenePtr = scene.get();
  // A running scene shows whether a failed load disturbs the game. The director takes ownership,
  // so only the raw pointer is left for comparing, and the replacement takes effect with
  // applySceneChanges.
  director().replaceScene(std::move(scene));
  director().applySceneChanges();
  auto level = Node::create();
  Node* a = addNode(*level, {1, 2});
  // The body and fixture put physics objects into the image, so the damaged forms are cut from a
  // level that holds more than bare nodes.
  a->gameObject()->add<Body>()->setType(BodyType::Dynamic);
  a->gameObject()->add<Fixture>(a->gameObject()->get<Body>())->setBox(20, 20);
  addNode(*a);
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);

  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string whole(bytes->begin(), bytes->end());
  std::string flipped = whole;
  // The exclusive or with a value other than zero changes the byte whatever it was, so the image
  // is sure to be damaged.
  flipped[whole.size() / 2] ^= 0x5a;
  const Case cases[] = {
      {"not an image", "this is no level at all"},
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"a damaged byte", flipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("data/level/bad.dat", c.bytes);
    LogCapture log;
    LoadedImage loaded = PlutoPersist::load({}, "data/level/bad.dat");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.status, LoadStatus::Malformed);
    EXPECT_EQ(loaded.node, nullptr);
    EXPECT_TRUE(log.contains("PlutoPersist: cannot load data/level/bad.dat"));
    // A few frames run after the failure, so that anything left behind by a half-built level would
    // have its chance to act on the scene.
    steps(3);
    EXPECT_EQ(director().currentScene(), scenePtr);
    EXPECT_EQ(scenePtr->childCount(), 0u);
  }
}

// What the rebuild functions get is checked: an image can only name the registered rebuild
// functions, and one given arguments they cannot use makes the whole load fail.
TEST_F(PlutoPersistTest, AnImageWithUnfitRebuildArgumentsLoadsAsNothing) {
  struct Case {
    const char* name;
    Value typeId;
  };
  // Each value fails in its own way: 1024.5 would become 1024 if merely cut to an int, 1e12 does
  // not fit a 32-bit int, "1030" is digits in text form, and a NaN compares false with every
  // number, so rejecting "too small" and "too large" alone would let it through.
  const Case cases[] = {{"engine kind", Value(3)},
                        {"fraction", Value(1024.5)},
                        {"beyond an int", Value(1e12)},
                        {"text", Value("1030")},
                        {"not a number", Value(std::nan(""))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = Node::create();
    addUser(*level, GAMEPLAY_COIN_TYPE);
    EncodeOptions o;
    o.permanents = &PlutoPersist::permanents();
    // Takes the place of the usual capture, so that the image is well formed but carries a chosen
    // argument. It is asked about an engine object and answers with the rebuild function's name
    // and its arguments, which may themselves be engine objects to capture.
    o.capture = [&](EngineObject& obj) -> std::optional<RebuildCall> {
      if (auto* n = dynamic_cast<Node*>(&obj)) {
        // Index 1 is the coin, as the transform comes first. Only the coin is listed, so the one
        // component rebuilt is the one with the unfit type id.
        auto comps = Table::list({n->gameObject()->components()[1].get()});
        return RebuildCall{"recreate_node", {120425.0, n->gameObject(), comps, Table::make()}};
      }
      if (dynamic_cast<GameObject*>(&obj)) return RebuildCall{"recreate_gameobject", {120425.0}};
      auto* comp = static_cast<Component*>(&obj);
      return RebuildCall{"recreate_userscript", {120425.0, comp->gameObject(), c.typeId}};
    };
    auto bytes = encodeImage(level.get(), o);
    // Encoding must succeed, because the argument is judged by the rebuild function on load and
    // not by the encoder.
    ASSERT_TRUE(bytes) << bytes.error();
    LogCapture log;
    LoadedImage loaded = PlutoPersist::loadFromBuffer({}, bytes.value());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.node, nullptr);
    EXPECT_TRUE(log.contains("is no user component type")) << loaded.error;
  }
}

TEST_F(PlutoPersistTest, ASaveRecordWithEngineObjectsIsRefusedWhenReadAsARecord) {
  auto level = Node::create();
  addNode(*level);
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  LogCapture log;
  // The image itself is sound; it is this reader that accepts plain values alone. It stops at the
  // first engine object, so reading a record cannot build nodes.
  LoadedImage loaded = PlutoPersist::loadRecordFromBuffer(*bytes);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.status, LoadStatus::Malformed);
  EXPECT_TRUE(log.contains("engine object in an image of plain values"));
}

// A designer's level always saves: a reference that no image can hold (to an object being
// rebuilt at that point, or to an object of another tree) is stored empty with a warning.
TEST_F(PlutoPersistTest, ReferencesNoImageCanHoldAreStoredEmptyWithAWarning) {
  struct Case {
    const char* name;
    const char* warning;
    // Links something in the level (root, a, b each with a coin component; b is a's child)
    // and names the field that holds the link.
    std::function<void(Node& root, Node& a, Node& b, Node& outside)> link;
    // A plain function pointer, so the lambdas given for it may not capture.
    bool (*linkKept)(const Node& root);
  };
  auto coin = [](const Node& n) { return userOf(n, GAMEPLAY_COIN_TYPE); };
  // Static, because a lambda without captures can still use a static local. The `link` lambdas do
  // capture and use `coin` instead.
  static auto coinOf = [](const Node& n) { return userOf(n, GAMEPLAY_COIN_TYPE); };
  const Case cases[] = {
      {"a component refers to itself", "inside its own stored form",
       [&](Node&, Node& a, Node&, Node&) { coin(a)->extraData()->set("link", coin(a)); },
       [](const Node& root) { return coinOf(*root.child(0))->extraData()->has("link"); }},
      {"a component refers to its own node", "inside its own stored form",
       [&](Node&, Node& a, Node&, Node&) { coin(a)->extraData()->set("link", &a); },
       [](const Node& root) { return coinOf(*root.child(0))->extraData()->has("link"); }},
      {"a child refers to its parent node", "inside its own stored form",
       [&](Node&, Node& a, Node& b, Node&) { coin(b)->extraData()->set("link", &a); },
       [](const Node& root) { return coinOf(*root.child(0)->child(0))->extraData()->has("link"); }},
      {"two components refer to each other", "inside its own stored form",
       [&](Node& root, Node& a, Node&, Node&) {
         // The link from `a` back to the root is the one that is lost. The root's component is
         // stored first, reaches `a` through its link, and is still unfinished when `a` refers
         // back to it.
         coin(root)->extraData()->set("link", coin(a));
         coin(a)->extraData()->set("link", coin(root));
       },
       [](const Node& root) { return coinOf(*root.child(0))->extraData()->has("link"); }},
      {"a typed reference to another tree", "is not part of the tree being saved",
       [&](Node&, Node& a, Node&, Node& outside) {
         coin(a)->extraData()->set("link", UserDataDesc::create(coin(outside), WILDCARD_TYPE));
       },
       [](const Node& root) {
         // Here the field itself may survive the load. What must be gone is the value inside the
         // typed reference, so the check looks into it rather than asking whether the field
         // exists.
         auto d = coinOf(*root.child(0))->extraData()->get("link").asInstanceOf<UserDataDesc>();
         return d && !d->get().isNil();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Node::create();
    // The values 1, 2 and 3 mark the components, so the checks after the load can tell that
    // dropping a link left the rest of the tree intact.
    addUser(*root, GAMEPLAY_COIN_TYPE)->extraData()->set("value", 1);
    Node* a = addNode(*root, {10, 0});
    addUser(*a, GAMEPLAY_COIN_TYPE)->extraData()->set("value", 2);
    Node* b = addNode(*a, {20, 0});
    addUser(*b, GAMEPLAY_COIN_TYPE)->extraData()->set("value", 3);
    auto outside = Node::create();
    addUser(*outside, GAMEPLAY_COIN_TYPE);
    c.link(*root, *a, *b, *outside);
    LogCapture log;
    std::string file = docPath("linked.dat");
    ASSERT_TRUE(PlutoPersist::save({}, root.get(), file));
    EXPECT_TRUE(log.contains(c.warning));
    LoadedImage loaded = PlutoPersist::load({}, file);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(PlutoPersist::getNodeCount(), 3) << "nothing of the other tree was stored";
    EXPECT_FALSE(c.linkKept(*loaded.node));
    EXPECT_EQ(coinOf(*loaded.node->child(0)->child(0))->extraData()->getNumber("value"), 3);
    EXPECT_EQ(loaded.node->child(0)->child(0)->position(), (Vec2{20, 0}));
  }
}

// A stored class that notes whether the parameters it is given own their values each time
// its fields are read: by the preparation walk's search, while the image is written, and by
// the closing walk's search.
class Probe : public Instance {
 public:
  static const ClassInfo& classInfoStatic() {
    // The local static registers the class once, on first use. The factory makes an empty Probe,
    // which is what a load needs to have something to fill.
    static const ClassInfo* info = classes().add(
        ClassInfo{7301, "PersistTestProbe", nullptr, [] { return std::make_shared<Probe>(); }});
    return *info;
  }
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  std::vector<std::shared_ptr<UserDataDesc>> watched;
  // One row for each read of the fields, with one entry per watched parameter, true where it owns
  // its value. It is mutable because saveFields is const and still has to note what it saw.
  mutable std::vector<std::vector<bool>> owning;
  void saveFields(Table& out) const override {
    std::vector<bool> now;
    for (const auto& w : watched) now.push_back(!w->holdsWeakly());
    owning.push_back(now);
    out.set("watched", static_cast<double>(watched.size()));
  }
};

TEST_F(PlutoPersistTest, TypedParametersOwnTheirValuesWhileTheTreeIsWritten) {
  auto level = Node::create();
  UserComponent* script = addUser(*level, GAMEPLAY_HAMMER_TYPE);
  auto nested = UserDataDesc::create(3.0);
  auto top = UserDataDesc::create("top");
  auto inner = UserDataDesc::create(true);
  auto holderOfInner = Table::make();
  holderOfInner->set("inner", inner);
  // The search stops at the parameter and does not enter the table it holds, so `inner` is not
  // found and stays weak.
  auto outer = UserDataDesc::create(holderOfInner, "table");  // its value is not searched
  auto deep = Table::make();
  deep->ensureTable("deeper")->set("param", nested);
  auto probe = std::make_shared<Probe>();
  // The order here is the order of the entries in each noted row.
  probe->watched = {top, nested, outer, inner};
  script->extraData()->set("top", top);
  script->extraData()->set("deep", deep);
  script->extraData()->set("outer", outer);
  script->extraData()->set("probe", probe);
  ASSERT_TRUE(PlutoPersist::saveToBuffer({}, level.get()));
  ASSERT_EQ(probe->owning.size(), 3u);
  // Row 1 is the read made during writing, between those of the two walks. `top`, `nested` (two
  // tables down) and `outer` own their values by then; `inner` does not.
  EXPECT_EQ(probe->owning[1], (std::vector<bool>{true, true, true, false}));
  for (const auto& d : probe->watched) EXPECT_TRUE(d->holdsWeakly()) << "weak again afterwards";
}

// What is rebuilt comes after everything its call refers to: a game object before its
// components, a transform before its body, a body before its fixtures, children before
// their parent.
TEST_F(PlutoPersistTest, EverythingIsRebuiltAfterWhatItRefersTo) {
  // A bare node comes without a game object, which lets the component list be built by hand in an
  // order that a normal node would not have.
  auto level = Node::createBare();
  level->setGameObject(std::make_unique<GameObject>());
  GameObject* go = level->gameObject();
  // The component list puts the fixture first and the transform last.
  auto bodyOwner = std::make_unique<Body>();
  // Taken before the unique_ptr is moved, so the fixture can refer to a body that joins the list
  // after it. Moving the owner does not move the body.
  Body* body = bodyOwner.get();
  auto fixture = std::make_unique<Fixture>(body);
  fixture->setCircle(5);
  go->addComponent(std::move(fixture));
  go->addComponent(std::move(bodyOwner));
  go->add<Transform>()->setPosition({70, 80});
  Node* child = addNode(*level, {1, 1});
  addNode(*child);
  ASSERT_EQ(go->components()[0]->type(), GC_FIXTURE_TYPE);

  LogCapture log;
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  const auto& comps = loaded->gameObject()->components();
  ASSERT_EQ(comps.size(), 3u);
  // The loaded list follows the dependencies and not the saved order: fixture, body, transform
  // went in, and transform, body, fixture come back.
  EXPECT_EQ(comps[0]->type(), GC_TRANSFORM_TYPE);
  EXPECT_EQ(comps[1]->type(), GC_BODY_TYPE);
  EXPECT_EQ(comps[2]->type(), GC_FIXTURE_TYPE);
  EXPECT_EQ(static_cast<Fixture*>(comps[2].get())->body(), comps[1].get());
  EXPECT_EQ(loaded->position(), (Vec2{70, 80}));
  EXPECT_EQ(loaded->gameObject()->node(), loaded.get());

  // "Node's game object: ..." lines come in the order the nodes are made.
  std::vector<std::string> made;
  // The prefix is 20 characters long, so substr(20) leaves just the description of the game
  // object.
  for (const std::string& line : log.lines())
    if (line.starts_with("Node's game object: ")) made.push_back(line.substr(20));
  // The grandchild comes first and the root last, since a node's rebuild call takes its children
  // as arguments.
  std::vector<std::string> expected = {loaded->child(0)->child(0)->gameObject()->describe(),
                                       loaded->child(0)->gameObject()->describe(),
                                       loaded->gameObject()->describe()};
  EXPECT_EQ(made, expected);
}

// A save that cannot be written says so, and the old file stays whole.
TEST_F(PlutoPersistTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  auto small = Node::create();
  std::string file = docPath("level_3-3.dat");
  ASSERT_TRUE(PlutoPersist::save({}, small.get(), file));
  auto before = std::filesystem::file_size(file);

  auto big = Node::create();
  for (int i = 0; i < 50; ++i) addUser(*addNode(*big), GAMEPLAY_COIN_TYPE);
  // Files may grow no larger than the small one: the write of the big one fails.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
  // write fails with an error that the save can report. It has to be ignored before the limit is
  // lowered.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges. With 16
  // bytes to spare the small level would still fit, while the 51 nodes of the big one do not.
  limited.rlim_cur = before + 16;
  setrlimit(RLIMIT_FSIZE, &limited);
  LogCapture log;
  bool saved = PlutoPersist::save({}, big.get(), file);
  // Restored before the first check, because the limit holds for the whole process and would also
  // hit files written later.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(log.contains("could not be written"));
  EXPECT_EQ(std::filesystem::file_size(file), before);
  EXPECT_TRUE(PlutoPersist::load({}, file));
  // A failed save may not leave its temporary file in the documents folder.
  for (const auto& e : std::filesystem::directory_iterator(documents()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  // The name climbs out of the documents folder, so the save is refused.
  EXPECT_FALSE(PlutoPersist::save({}, small.get(), "../outside.dat"));
  auto nameless = Table::make();
  nameless->set("f", functions().define("persisttest.no_id", nullptr));
  EXPECT_FALSE(PlutoPersist::save({}, nameless, file)) << "a function without id cannot be stored";
  EXPECT_EQ(std::filesystem::file_size(file), before);
}

TEST_F(PlutoPersistTest, RelativeNamesAreWrittenBelowTheDocumentsFolder) {
  auto level = Node::create();
  ASSERT_TRUE(PlutoPersist::save({}, level.get(), "data/prefab/something.prefab"));
  EXPECT_TRUE(std::filesystem::exists(documents() / "data/prefab/something.prefab"));
  // The path resolves to ../b, which lies above the folder, and an empty path stands for the
  // refusal.
  EXPECT_EQ(persistWritePath("a/../../b"), std::filesystem::path());
}

// A level's records may hold each other (a record holding itself, two holding each other):
// freed with the loaded level, never while its tree holds them.
TEST_F(PlutoPersistTest, RecordCyclesOfALoadedLevelAreFreedWithIt) {
  auto level = Node::create("level");
  TablePtr record = addUser(*addNode(*level), GAMEPLAY_COIN_TYPE)->extraData();
  auto other = Table::make();
  // Shared pointers in a ring never reach a count of zero by themselves, so something must break
  // the ring when the level goes. Both forms are covered: a table in itself, and two in each
  // other.
  record->set("self", record);
  record->set("other", other);
  other->set("back", record);
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  // Breaks the ring in the source tree, which no load watches over and which would otherwise
  // outlive the test.
  record->clear();
  std::weak_ptr<Table> loadedRecord, loadedOther;
  std::unique_ptr<Node> kept;
  {
    // The way the game takes a level: the tree out of the loaded image, which goes.
    LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
    ASSERT_TRUE(loaded.node);
    // The tree leaves the image, and the image ends with the block. The checks below show that the
    // rings are still whole then, so their release is tied to the tree and not to the LoadedImage.
    kept = std::move(loaded.node);
  }
  TablePtr got = userOf(*kept->child(0), GAMEPLAY_COIN_TYPE)->extraData();
  loadedRecord = got;
  loadedOther = got->getTable("other");
  EXPECT_EQ(got->getTable("self"), got);
  ASSERT_TRUE(got->getTable("other"));
  EXPECT_EQ(got->getTable("other")->getTable("back"), got);
  // `got` is an owner as well, so it must go before the tree does, or the record could not expire.
  got.reset();
  kept.reset();
  EXPECT_TRUE(loadedRecord.expired());
  EXPECT_TRUE(loadedOther.expired());
  // A record image keeps its watch with the loaded record.
  auto cycle = Table::make();
  cycle->set("self", cycle);
  auto recordBytes = PlutoPersist::saveToBuffer({}, cycle);
  ASSERT_TRUE(recordBytes);
  cycle->clear();
  std::weak_ptr<Table> loadedCycle;
  {
    LoadedImage loaded = PlutoPersist::loadRecordFromBuffer(*recordBytes);
    ASSERT_TRUE(loaded.root.isTable());
    loadedCycle = loaded.root.asTable();
  }
  EXPECT_TRUE(loadedCycle.expired());
}

}  // namespace
}  // namespace quop
