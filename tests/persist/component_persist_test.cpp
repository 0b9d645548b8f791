// What each engine component keeps through a save and load, and what rebuilds of images
// written by older programs read.
#include "persist/component_persist.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/audio/audio_components.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/event.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

// Provides small pictures and two descriptions of the same strip for the components to load. The
// strip is 32 pixels wide, which makes four frames of 8, and both descriptions put the centre at
// (4, 2). One is of the keyframe kind and the other names no kind, because the two kinds differ in
// what a save keeps of them.
class ComponentPersistTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    writePng("data/gfx/box.png", 16, 8, {200, 10, 10});
    writePng("data/gfx/strip.png", 32, 8, {10, 200, 10});
    writeFile("data/gfx/strip.yaml", "image: strip.png\nframe_size: [8, 8]\ncenter: [4, 2]\n");
    writeFile("data/gfx/keys.yaml",
              "image: strip.png\nframe_size: [8, 8]\nkind: keyframe\ncenter: [4, 2]\n");
  }
  void TearDown() override {
    // Tests here change the world unit, which is shared by the whole program and would scale the
    // centre points of later tests.
    displayMetrics().reset();
    PersistTest::TearDown();
  }
  // A function with a permanent id, as component modules declare theirs.
  static const Function* permanentFunction(const std::string& name, int64_t id) {
    // A function is stored in an image by its permanent id, and loading turns the id back into the
    // same pointer. The function has no body, as the tests compare pointers and do not call it.
    // Ids must differ from one another, or two functions could not be told apart on loading.
    const Function* f = functions().define("persisttest." + name, nullptr);
    PlutoPersist::declarePermanent(f, id);
    return f;
  }
};

// One component setup: build fills a fresh node, and check looks at the node that came out of the
// save and load.
struct KindCase {
  const char* name;
  std::function<void(Node& n)> build;
  std::function<void(const Node& loaded)> check;
};

// Runs each case through its own level. The functions are declared first because both the saving
// and the loading side need their ids; the lambdas capture the pointers by reference, which holds
// as the cases are run inside this test.
TEST_F(ComponentPersistTest, EveryKindComesBackWithWhatItHeld) {
  const Function* onMouse = permanentFunction("onMouse", 7770001);
  const Function* onHit = permanentFunction("onHit", 7770002);
  const Function* update = permanentFunction("update", 7770003);
  const Function* onStart = permanentFunction("onStart", 7770004);
  const KindCase cases[] = {
      {"transform",
       [](Node& n) {
         Transform* t = n.transform();
         t->setPosition({12, -7});
         t->setRotation(0.5);
         t->setScale(Vec2{2, 2});
         t->setZOrder(3);
         t->setAnchor({10, 20});
       },
       [](const Node& n) {
         Transform* t = n.transform();
         EXPECT_EQ(t->position(), (Vec2{12, -7}));
         EXPECT_DOUBLE_EQ(t->rotation(), 0.5);
         EXPECT_EQ(t->scale(), (Vec2{2, 2}));
         EXPECT_EQ(t->zOrder(), 3);
         EXPECT_EQ(t->anchor(), (Vec2{10, 20}));
       }},
      {"sprite drawing another component's bitmap",
       [](Node& n) {
         // No bitmap is loaded here, so the drawing settings have to survive without a file name
         // to load from.
         auto* s = n.gameObject()->add<Sprite>();
         s->setAlignment(SpriteAlignment::LeftTop);
         s->setFlags(DRAW_FLIP_HORIZONTAL);
         s->setDrawSize({40, 30});
         s->setTiling(true);
         s->setAlpha(0.5);
       },
       [](const Node& n) {
         auto* s = first<Sprite>(n);
         EXPECT_FALSE(s->ownsBitmap());
         EXPECT_FALSE(s->hasPicture()) << "nothing of its own is loaded";
         EXPECT_EQ(s->alignment(), SpriteAlignment::LeftTop);
         EXPECT_TRUE(s->flippedHorizontally());
         EXPECT_EQ(s->drawSize(), (Vec2{40, 30}));
         EXPECT_TRUE(s->tiling());
         EXPECT_FLOAT_EQ(s->alpha(), 0.5);
       }},
      {"sprite owning its bitmap",
       [](Node& n) { n.gameObject()->add<Sprite>()->loadBitmap("data/gfx/box.png"); },
       [](const Node& n) {
         auto* s = first<Sprite>(n);
         EXPECT_TRUE(s->ownsBitmap());
         EXPECT_EQ(s->bitmapFilename(), "data/gfx/box.png");
         // The size comes from the 16 by 8 picture, which shows that the file was loaded again and
         // not just its name kept.
         EXPECT_EQ(s->contentSize(), (Vec2{16, 8}));
       }},
      {"paused keyframe bitmap source",
       [](Node& n) {
         n.gameObject()->add<Sprite>();
         auto* b = n.gameObject()->add<BitmapSource>();
         b->load("data/gfx/keys.yaml");
         b->setPaused(true);
       },
       [](const Node& n) {
         auto* b = first<BitmapSource>(n);
         EXPECT_EQ(b->descFilename(), "data/gfx/keys.yaml");
         EXPECT_EQ(b->kind(), BitmapSourceKind::Keyframe);
         // The keyframe kind keeps its pause, unlike the frame source in the next case.
         EXPECT_TRUE(b->isPaused());
         EXPECT_EQ(b->centerPoint(), (Vec2{4, 2}));
       }},
      {"paused frame bitmap source: as its description makes it",
       [](Node& n) {
         n.gameObject()->add<Sprite>();
         auto* b = n.gameObject()->add<BitmapSource>();
         b->load("data/gfx/strip.yaml");
         b->setPaused(true);
         b->setCenterPoint({6, 1});
       },
       [](const Node& n) {
         auto* b = first<BitmapSource>(n);
         // The pause is not kept for this kind, whereas the centre (6, 1) set by hand replaces the
         // (4, 2) of the description.
         EXPECT_FALSE(b->isPaused());
         EXPECT_EQ(b->centerPoint(), (Vec2{6, 1}));
       }},
      {"event receiver",
       [&](Node& n) {
         auto* r = n.gameObject()->add<EventReceiver>();
         r->setBox(-5, -6, 50, 60);
         r->mouseHandler = onMouse;
         r->hittestHandler = onHit;
       },
       [&](const Node& n) {
         auto* r = first<EventReceiver>(n);
         EXPECT_EQ(r->x, -5);
         EXPECT_EQ(r->height, 60);
         EXPECT_EQ(r->mouseHandler, onMouse);
         // Handlers that were not set must come back as null and not take over one of those that
         // were.
         EXPECT_EQ(r->lostFocusHandler, nullptr);
         EXPECT_EQ(r->hittestHandler, onHit);
         EXPECT_EQ(r->mouseEnterHandler, nullptr);
         EXPECT_EQ(r->mouseLeaveHandler, nullptr);
       }},
      {"text drawer",
       [](Node& n) {
         auto* t = n.gameObject()->add<TextDrawer>();
         // The font file does not exist, yet the requested name and size must be kept; otherwise
         // saving a level on a machine without the font would lose them for good.
         t->loadFont("missing_font.yaml", 24);
         // A line break and characters of several bytes, which a text stored by character count or
         // by line would damage.
         t->setText("Level 1-1\n第一关");
         t->setAlignment(TEXT_ALIGN_CENTRE);
         t->setColor({0.25f, 0.5f, 0.75f, 1.0f});
         t->setOffset({3, 4});
       },
       [](const Node& n) {
         auto* t = first<TextDrawer>(n);
         EXPECT_EQ(t->fontName(), "missing_font.yaml");
         EXPECT_EQ(t->fontSize(), 24);
         EXPECT_TRUE(t->hasFont()) << "a stand-in";
         EXPECT_EQ(t->text(), "Level 1-1\n第一关");
         EXPECT_EQ(t->alignment(), TEXT_ALIGN_CENTRE);
         EXPECT_FLOAT_EQ(t->color().g, 0.5f);
         EXPECT_EQ(t->offset(), (Vec2{3, 4}));
       }},
      {"audio source and listener",
       [](Node& n) {
         // The sound file does not exist either; type and name must not depend on whether it could
         // be opened.
         n.gameObject()->add<AudioSource>()->load(AudioSource::STREAM, "data/music/none.ogg");
         n.gameObject()->add<AudioListener>();
       },
       [](const Node& n) {
         auto* s = first<AudioSource>(n);
         EXPECT_EQ(s->audioType(), AudioSource::STREAM);
         EXPECT_EQ(s->fileName(), "data/music/none.ogg");
         EXPECT_NE(first<AudioListener>(n), nullptr);
       }},
      {"body",
       [](Node& n) {
         auto* b = n.gameObject()->add<Body>();
         b->setType(BodyType::Kinematic);
         b->setEnabled(false);
       },
       [](const Node& n) {
         auto* b = first<Body>(n);
         EXPECT_EQ(b->type(), BodyType::Kinematic);
         EXPECT_FALSE(b->enabled());
       }},
      {"box fixture",
       [](Node& n) {
         // The inner add runs first, so the body stands before the fixture in the component list
         // and can be handed to it.
         auto* f = n.gameObject()->add<Fixture>(n.gameObject()->add<Body>());
         f->setBox(100, 20, {0, 5});
         f->setCollisionId(3);
         f->setSensor(true);
         f->setDensity(2.5);
         f->setFriction(0.7);
         f->setRestitution(0.3);
       },
       [](const Node& n) {
         auto* f = first<Fixture>(n);
         // The loaded fixture must hang on the loaded body and not on the one that was saved.
         EXPECT_EQ(f->body(), first<Body>(n));
         EXPECT_EQ(f->shapeType(), ShapeType::Box);
         // setBox takes full sizes and the fixture keeps halves: 100 by 20 becomes 50 and 10.
         EXPECT_EQ(f->halfWidth(), 50);
         EXPECT_EQ(f->halfHeight(), 10);
         EXPECT_EQ(f->centre(), (Vec2{0, 5}));
         EXPECT_EQ(f->collisionId(), 3);
         EXPECT_TRUE(f->isSensor());
         EXPECT_DOUBLE_EQ(f->density(), 2.5);
         EXPECT_DOUBLE_EQ(f->friction(), 0.7);
         EXPECT_DOUBLE_EQ(f->restitution(), 0.3);
       }},
      {"edge and circle fixtures",
       [](Node& n) {
         auto* body = n.gameObject()->add<Body>();
         n.gameObject()->add<Fixture>(body)->setEdge({-40, 0}, {40, 10}, {1, 2});
         n.gameObject()->add<Fixture>(body)->setCircle(12, {3, 4});
       },
       [](const Node& n) {
         const auto& comps = n.gameObject()->components();
         // Picked by position, as two fixtures share the type. One component is there before the
         // body, which puts the body at 1, the edge at 2 and the circle at 3; the casts rely on
         // loading keeping that order.
         auto* edge = static_cast<Fixture*>(comps[2].get());
         auto* circle = static_cast<Fixture*>(comps[3].get());
         EXPECT_EQ(edge->shapeType(), ShapeType::Edge);
         // The end points come back as they were given, without the centre (1, 2) added to them.
         EXPECT_EQ(edge->edgeA(), (Vec2{-40, 0}));
         EXPECT_EQ(edge->edgeB(), (Vec2{40, 10}));
         EXPECT_EQ(edge->centre(), (Vec2{1, 2}));
         EXPECT_EQ(circle->shapeType(), ShapeType::Circle);
         EXPECT_EQ(circle->radius(), 12);
         EXPECT_EQ(circle->centre(), (Vec2{3, 4}));
       }},
      {"particle emitter",
       [](Node& n) {
         auto* p = n.gameObject()->add<ParticleEmitter>();
         p->loadTexture("data/gfx/box.png");
         // The settings that follow have different values, so that two fields exchanged between
         // saving and loading, such as a minimum and its maximum, would be noticed.
         p->setShape(PARTICLE_SHAPE_CIRCLE_EDGE);
         p->setRadius(30);
         p->setPaused(true);
         p->setFrequency(25);
         p->setMaxSpeed(300);
         p->setMinSpeed(120);
         p->setAcceleration(-4);
         p->setMaxDirection(200);
         p->setMinDirection(160);
         p->setMaxAlpha(250);
         p->setMinAlpha(100);
         p->setMaxRotationSpeed(90);
         p->setMinRotationSpeed(-90);
         p->setMaxLife(2.5);
         p->setMinLife(0.5);
       },
       [](const Node& n) {
         auto* p = first<ParticleEmitter>(n);
         EXPECT_EQ(p->textureFilename(), "data/gfx/box.png");
         EXPECT_EQ(p->shape(), PARTICLE_SHAPE_CIRCLE_EDGE);
         EXPECT_EQ(p->radius(), 30);
         EXPECT_TRUE(p->isPaused());
         EXPECT_EQ(p->frequency(), 25);
         EXPECT_EQ(p->maxSpeed(), 300);
         EXPECT_EQ(p->minSpeed(), 120);
         EXPECT_EQ(p->acceleration(), -4);
         EXPECT_EQ(p->maxDirection(), 200);
         EXPECT_EQ(p->minDirection(), 160);
         EXPECT_EQ(p->maxAlpha(), 250);
         EXPECT_EQ(p->minAlpha(), 100);
         EXPECT_EQ(p->maxRotationSpeed(), 90);
         EXPECT_EQ(p->minRotationSpeed(), -90);
         EXPECT_EQ(p->maxLife(), 2.5);
         EXPECT_EQ(p->minLife(), 0.5);
       }},
      {"rectangle emitter",
       [](Node& n) {
         // No shape and no texture are set: the rectangle is the default, and the emitter must
         // load without a picture.
         auto* p = n.gameObject()->add<ParticleEmitter>();
         p->setWidth(64);
         p->setHeight(16);
       },
       [](const Node& n) {
         auto* p = first<ParticleEmitter>(n);
         EXPECT_EQ(p->shape(), PARTICLE_SHAPE_RECT);
         EXPECT_EQ(p->width(), 64);
         EXPECT_EQ(p->height(), 16);
       }},
      {"playing keyframe animation",
       [](Node& n) {
         auto* k = n.gameObject()->add<KeyframeAnimation>();
         // The second key differs from the first in each of its fields, so the comparison of the
         // whole key below catches a field that is dropped or takes its value from the first.
         k->setKey(0, KeyframeDesc{0, "0", 0, 0, 0, 1, 1, 1});
         k->setKey(0, KeyframeDesc{1, "2", 10, 20, 0.5, 2, 3, 0.5});
         k->setLoop(0, true);
         k->setAnchor({5, 6}, 0.25);
         k->play(0);
         // Moved away from the start after play, so that an animation that merely began again
         // after loading would show 0 instead of 0.25.
         k->setProgress(0.25);
       },
       [](const Node& n) {
         auto* k = first<KeyframeAnimation>(n);
         EXPECT_TRUE(k->isPlaying());
         EXPECT_EQ(k->currentSlot(), 0);
         EXPECT_DOUBLE_EQ(k->progress(), 0.25);
         EXPECT_TRUE(k->loop(0));
         EXPECT_EQ(k->anchorPosition(), (Vec2{5, 6}));
         EXPECT_EQ(k->anchorRotation(), 0.25);
         // Checked with ASSERT, because the lines below follow the pointer and index the keys.
         ASSERT_NE(k->slot(0), nullptr);
         ASSERT_EQ(k->slot(0)->keys.size(), 2u);
         EXPECT_EQ(k->slot(0)->keys[1], (KeyframeDesc{1, "2", 10, 20, 0.5, 2, 3, 0.5}));
       }},
      {"stopped keyframe animation",
       [](Node& n) {
         auto* k = n.gameObject()->add<KeyframeAnimation>();
         k->setKey(0, KeyframeDesc{0, "0", 0, 0, 0, 1, 1, 1});
         k->setKey(0, KeyframeDesc{2, "1", 4, 0, 0, 1, 1, 1});
       },
       [](const Node& n) {
         // Its keys must survive although the animation was not played before the save.
         auto* k = first<KeyframeAnimation>(n);
         EXPECT_FALSE(k->isPlaying());
         EXPECT_FALSE(k->loop(0));
         EXPECT_EQ(k->slot(0)->keys.size(), 2u);
       }},
      {"user component without an update function",
       [](Node& n) { addUser(n, GAMEPLAY_STAR_TYPE)->extraData()->set("pop", false); },
       [](const Node& n) {
         UserComponent* u = userOf(n, GAMEPLAY_STAR_TYPE);
         EXPECT_EQ(u->updateFunction(), nullptr);
         // The default is true while the stored value is false, so a field lost on the way fails
         // here.
         EXPECT_FALSE(u->extraData()->getBool("pop", true));
         EXPECT_TRUE(u->functions().empty());
         EXPECT_TRUE(u->blob().empty());
       }},
      {"user component with functions and a blob",
       [&](Node& n) {
         UserComponent* u = addUser(n, GAMEPLAY_HAMMER_TYPE);
         u->setUpdateFunction(update);
         u->setFunction("onStart", onStart);
         u->setFunction("onBeginContact", onHit);
         // Zero bytes at the front and the end, which would be cut off if the blob were handled as
         // a terminated text.
         u->setBlob({0, 1, 2, 255, 0});
         // A render function has no permanent id that could be written, so it must be absent after
         // loading.
         u->setRenderFunction([](UserComponent&, RenderContext&) {});
         // One table under two names. It has to be written once and referred to twice; two copies
         // would look equal but drift apart at the first change.
         auto list = Table::list({1, "two", 3.5});
         u->extraData()->set("list", list);
         u->extraData()->set("again", list);
       },
       [&](const Node& n) {
         UserComponent* u = userOf(n, GAMEPLAY_HAMMER_TYPE);
         EXPECT_EQ(u->updateFunction(), update);
         EXPECT_EQ(u->function("onStart"), onStart);
         EXPECT_EQ(u->function("onBeginContact"), onHit);
         EXPECT_EQ(u->blob(), (std::vector<uint8_t>{0, 1, 2, 255, 0}));
         EXPECT_FALSE(u->hasRenderFunction()) << "render functions are set again by their owner";
         // Compares the table pointers, so equal contents in two tables would not do.
         EXPECT_EQ(u->extraData()->getTable("list"), u->extraData()->getTable("again"));
         // Lists count from 1, so position 2 is the text.
         EXPECT_EQ(u->extraData()->getTable("list")->at(2), Value("two"));
       }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = Node::create();
    Node* n = addNode(*level);
    c.build(*n);
    auto loaded = roundTrip(*level);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->childCount(), 1u);
    // The component counts are compared before the case looks closer, so one that was dropped or
    // added in loading is caught even if check does not ask for it.
    ASSERT_EQ(loaded->child(0)->gameObject()->components().size(),
              n->gameObject()->components().size());
    c.check(*loaded->child(0));
  }
}

TEST_F(ComponentPersistTest, ASpriteSetsItsAlignmentLastAfterItsAlpha) {
  auto level = Node::create();
  auto* s = addNode(*level)->gameObject()->add<Sprite>();
  s->setAlignment(SpriteAlignment::RightTop);
  s->setAlpha(0.25);
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  std::vector<std::string> writes;
  // The type description is shared by all sprites. Its write behaviour is replaced for the length
  // of one load by one that just notes the field names in their order.
  ObservedType& type = Sprite::observedType();
  WriteBehaviour before = type.behaviour;
  type.behaviour = [&](EngineObject&, std::string_view field, const Value&) {
    writes.emplace_back(field);
  };
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
  // Put back before the assertions: a failing ASSERT leaves the test at once, and the type would
  // keep a lambda that refers to the local list.
  type.behaviour = before;
  ASSERT_TRUE(loaded);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), "alignment");
  // The alpha travels as part of the colour. Without this check the alignment could be last simply
  // because no colour was written.
  EXPECT_NE(std::find(writes.begin(), writes.end(), "color"), writes.end());
}

// The centre point is stored in design pixels and applied times the world unit.
TEST_F(ComponentPersistTest, ABitmapSourceCentrePointIsScaledByTheWorldUnitWhereItLoads) {
  struct Case {
    double worldUnit;
    Vec2 expected;
  };
  // The stored (32, 16) becomes (64, 32) with a world unit of 2 and stays (32, 16) with 1. Both
  // replace the (4, 2) that the description gives.
  for (const Case& c : {Case{2, {64, 32}}, Case{1, {32, 16}}}) {
    SCOPED_TRACE(c.worldUnit);
    displayMetrics().setWorldUnit(c.worldUnit);
    GameObject go;
    auto* b = go.add<BitmapSource>();
    auto record = Table::make();
    record->set("descFilename", "data/gfx/strip.yaml");
    record->set("bitmapsource_type", 0);
    record->set("center_point_x", 32);
    record->set("center_point_y", 16);
    // The function changes the component it is given and returns that same one, so it can be used
    // where a rebuilt component is expected.
    EXPECT_EQ(&applydata_bitmapsource(*b, PlutoPersist::version, *record), b);
    EXPECT_EQ(b->centerPoint(), c.expected);
  }
  // A round trip where the world unit is 2 keeps the centre point as it was.
  displayMetrics().setWorldUnit(2);
  auto level = Node::create();
  Node* n = addNode(*level);
  n->gameObject()->add<BitmapSource>()->load("data/gfx/strip.yaml");
  // Saving has to divide by the world unit what loading multiplies: (10, 6) is stored as (5, 3)
  // and comes back as (10, 6). Stored undivided, it would return as (20, 12).
  n->gameObject()->get<BitmapSource>()->setCenterPoint({10, 6});
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(first<BitmapSource>(*loaded->child(0))->centerPoint(), (Vec2{10, 6}));
}

TEST_F(ComponentPersistTest, ABitmapSourceWithoutDescriptionWarnsAndLoadsEmpty) {
  auto level = Node::create();
  // Left without load(), so there is no description to write.
  addNode(*level)->gameObject()->add<BitmapSource>();
  // Has to exist before the round trip, whose messages it collects.
  LogCapture log;
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(log.contains(
      "WARNING: empty bitmap source component, possibly because the bitmap has been removed."));
  EXPECT_TRUE(log.contains("Apply data bitmapsource: nil"));
  // The component is still made, so its place among the components of the object is kept.
  EXPECT_TRUE(first<BitmapSource>(*loaded->child(0))->isEmpty());
}

TEST_F(ComponentPersistTest, AJointConnectsTheLoadedBodiesAndReferencesToItAreTheLoadedJoint) {
  auto level = Node::create();
  Node* a = addNode(*level, {0, 0});
  Node* b = addNode(*level, {100, 0});
  Node* holder = addNode(*level);
  // Both ends need a body before the joint is created; the joint itself sits on a third node.
  for (Node* n : {a, b}) {
    auto* body = n->gameObject()->add<Body>();
    body->setType(BodyType::Dynamic);
    n->gameObject()->add<Fixture>(body)->setCircle(10);
  }
  auto* joint = holder->gameObject()->add<Joint>();
  joint->setBodyA(first<Body>(*a));
  joint->setBodyB(first<Body>(*b));
  ASSERT_TRUE(joint->create(JointKind::Distance, {0, 0}, {5, 0}));
  // The reference stands on the first node while the joint is on the third, so loading meets the
  // reference before it reaches the node that owns the joint. Both ways must lead to one and the
  // same object.
  addUser(*a, GAMEPLAY_ROPE_TYPE)->extraData()->set("joint", joint);
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  auto* loadedJoint = first<Joint>(*loaded->child(2));
  ASSERT_NE(loadedJoint, nullptr);
  // The ends are compared with the bodies of the loaded level; a joint still tied to the saved
  // ones would fail.
  EXPECT_EQ(loadedJoint->bodyA(), first<Body>(*loaded->child(0)));
  EXPECT_EQ(loadedJoint->bodyB(), first<Body>(*loaded->child(1)));
  EXPECT_EQ(loadedJoint->kind(), JointKind::Distance);
  EXPECT_EQ(loadedJoint->anchorB(), (Vec2{5, 0}));
  EXPECT_EQ(userOf(*loaded->child(0), GAMEPLAY_ROPE_TYPE)->extraData()->get("joint").asComponent(),
            loadedJoint);
}

// The field records the editor keeps to undo a removal put a component back as it was.
TEST_F(ComponentPersistTest, FieldRecordsPutTheComponentBack) {
  GameObject go;
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  body->setAwake(false);
  // The record is filled in the table that is passed and also returned. The fixture call below
  // passes null and gets a table all the same.
  TablePtr bodyRecord = fetchdata_body(*body, Table::make());
  auto* fixture = go.add<Fixture>(body);
  fixture->setBox(30, 40, {1, 1});
  fixture->setCollisionId(105);
  TablePtr fixtureRecord = fetchdata_fixture(*fixture, nullptr);
  // The record holds plain numbers: 2 for a dynamic body, and half of the box height 40, which is
  // 20.
  EXPECT_EQ(bodyRecord->getNumber("bodyType"), 2);
  EXPECT_EQ(fixtureRecord->getNumber("halfHeight"), 20);

  GameObject other;
  // The record goes to a body on another object, so the values found there can come from the
  // record alone.
  auto* body2 = other.add<Body>();
  applydata_body(*body2, PlutoPersist::version, *bodyRecord);
  EXPECT_EQ(body2->type(), BodyType::Dynamic);
  EXPECT_FALSE(body2->awake());
  auto* fixture2 = other.add<Fixture>(body2);
  LogCapture log;
  applydata_fixture(*fixture2, PlutoPersist::version, *fixtureRecord);
  EXPECT_TRUE(log.contains("Apply box"));
  // Half of the width 30. The record already holds halves, so applying it must not halve them
  // again, which would give 7.5.
  EXPECT_EQ(fixture2->halfWidth(), 15);
  EXPECT_EQ(fixture2->collisionId(), 105);

  // By name, as the editor's records call them.
  auto viaName = callByName("fetchdata_fixture", {fixture2, Table::make()}).asTable();
  ASSERT_TRUE(viaName);
  EXPECT_EQ(viaName->getNumber("collisionId"), 105);
  // An unknown shape sets no shape but the rest all the same.
  fixtureRecord->set("fixtureType", 7);
  fixtureRecord->set("collisionId", 9);
  auto* fixture3 = other.add<Fixture>(body2);
  applydata_fixture(*fixture3, PlutoPersist::version, *fixtureRecord);
  EXPECT_EQ(fixture3->shapeType(), ShapeType::None);
  EXPECT_EQ(fixture3->collisionId(), 9);

  // A joint record with one body sets that body and makes no joint.
  auto jointRecord = Table::make();
  // A joint needs both bodies to be created. With body_b left out, the first body is set and the
  // joint stays uninitialised.
  jointRecord->set("jointType", static_cast<int>(JointKind::Revolute));
  jointRecord->set("body_a", body);
  auto* joint = other.add<Joint>();
  EXPECT_EQ(&applydata_joint(*joint, PlutoPersist::version, *jointRecord), joint);
  EXPECT_EQ(joint->bodyA(), body);
  EXPECT_FALSE(joint->initialised());
}

// A level holding every kind at once loads whole; its image seeds the level fuzz target.
TEST_F(ComponentPersistTest, ALevelOfEveryKindLoadsAndSeedsTheFuzzCorpus) {
  // Puts the component kinds together in one level, with a child node and references across nodes,
  // to find kinds that load alone but disturb one another.
  auto level = Node::create();
  Node* a = addNode(*level, {10, 20});
  GameObject* go = a->gameObject();
  go->add<Sprite>();
  go->add<BitmapSource>()->load("data/gfx/strip.yaml");
  go->add<EventReceiver>()->setBox(0, 0, 10, 10);
  go->add<TextDrawer>()->setText("hi");
  go->add<AudioSource>()->load(AudioSource::EFFECT, "data/sfx/none.wav");
  go->add<AudioListener>();
  go->add<ParticleEmitter>();
  auto* k = go->add<KeyframeAnimation>();
  k->setKey(0, KeyframeDesc{0, "0", 0, 0, 0, 1, 1, 1});
  auto* body = go->add<Body>();
  go->add<Fixture>(body)->setBox(10, 10);
  // A child of the first node, which is why the checks below go through child(0)->child(0).
  Node* b = addNode(*a, {50, 0});
  auto* bodyB = b->gameObject()->add<Body>();
  b->gameObject()->add<Fixture>(bodyB)->setEdge({0, 0}, {10, 0});
  auto* joint = b->gameObject()->add<Joint>();
  // Joins a body of the parent node with one of the child node, so the joint cannot be resolved
  // from its own node alone.
  joint->setBodyA(body);
  joint->setBodyB(bodyB);
  joint->create(JointKind::Revolute, {}, {});
  UserComponent* u = addUser(*b, GAMEPLAY_SWITCH_TYPE);
  // The joint is wrapped in a description record inside the user data, so the reference lies one
  // table deeper than a plain field.
  u->extraData()->set("responder", UserDataDesc::create(joint, WILDCARD_TYPE));
  u->extraData()->set("speed", UserDataDesc::create(1.5));
  auto bytes = PlutoPersist::saveToBuffer({}, level.get());
  ASSERT_TRUE(bytes);
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.node->child(0)->gameObject()->components().size(), go->components().size());
  EXPECT_EQ(first<Joint>(*loaded.node->child(0)->child(0))->kind(), JointKind::Revolute);

  const char* buildDir = std::getenv("QUOP_BUILD_DIR");
  // The checks above run in each build; the image is written just when the variable names a build
  // directory.
  if (!buildDir) return;
  std::filesystem::path dir = std::filesystem::path(buildDir) / "fuzz-corpus" / "level";
  std::filesystem::create_directories(dir);
  // Binary, as a text stream may change line end bytes on some platforms and so spoil the image.
  std::ofstream out(dir / "every-kind.dat", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  ASSERT_TRUE(out.good());
}

// Rebuild calls of older images: the same functions, shorter argument lists, fewer reads.
class VersionGateTest : public ComponentPersistTest {
 protected:
  // Takes the loader's place for a single rebuild call: an arena with one finished game object,
  // and a version chosen by the test. The arena owns the object, so what call() returns must not
  // be used after this struct is gone.
  struct Direct {
    LoadArena arena;
    GameObject* go = nullptr;
    Direct() {
      go = static_cast<GameObject*>(arena.adopt(std::make_unique<GameObject>()));
      // Marks the object as built before a component is rebuilt on it, as the rebuild function is
      // handed the object as its second argument.
      arena.markBuilt(go);
    }
    // Puts the version and the game object in front of the given arguments. The name must be that
    // of a registered rebuild function, as the lookup result is used at once. A failure is noted
    // but does not end the test, so the result can be null.
    Component* call(const char* fn, double version, std::vector<Value> rest) {
      RebuildContext ctx(arena, static_cast<uint32_t>(version));
      std::vector<Value> args{version, go};
      args.insert(args.end(), rest.begin(), rest.end());
      Value made = rebuildFunctions().findByName(fn)->fn(ctx, args);
      EXPECT_FALSE(ctx.failed()) << ctx.failure();
      return made.asComponent();
    }
  };
};

TEST_F(VersionGateTest, TransformReadsRotationScaleAndZFrom110418AndTheAnchorFrom110506) {
  struct Case {
    double version;
    // look stands for rotation, scale and z order, which share one version limit.
    bool look, anchor;
  };
  // Takes the versions on both sides of each limit, 110417 and 110418, then 110505 and 110506, to
  // catch a comparison that is off by one.
  const Case cases[] = {{110417, false, false},
                        {110418, true, false},
                        {110505, true, false},
                        {110506, true, true},
                        {120425, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Direct d;
    auto* t = static_cast<Transform*>(
        d.call("recreate_transform", c.version, {5, 6, 0.5, 2, 3, 4, 10, 20}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position(), (Vec2{5, 6}));
    // The full argument list is passed for each version, so an older one has to ignore the extra
    // values and keep the defaults: no rotation, scale 1, z order 0.
    EXPECT_EQ(t->rotation(), c.look ? 0.5 : 0);
    EXPECT_EQ(t->scale(), c.look ? (Vec2{2, 3}) : (Vec2{1, 1}));
    EXPECT_EQ(t->zOrder(), c.look ? 4 : 0);
    EXPECT_EQ(t->anchor(), c.anchor ? (Vec2{10, 20}) : (Vec2{0, 0}));
  }
  // An image of the oldest kind passes the position only.
  Direct d;
  // Just two values after the object. Reading rotation or scale here would run past the end of the
  // arguments.
  auto* t = static_cast<Transform*>(d.call("recreate_transform", 110000, {7, 8}));
  EXPECT_EQ(t->position(), (Vec2{7, 8}));
}

TEST_F(VersionGateTest, SpriteReadsDrawSizeFrom110613AndAlphaFrom120117) {
  struct Case {
    double version;
    bool size, alpha;
  };
  // Each limit with the version before it: the draw size and tiling start at 110613, the alpha at
  // 120117.
  const Case cases[] = {
      {110612, false, false}, {110613, true, false}, {120116, true, false}, {120117, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Direct d;
    auto* s = static_cast<Sprite*>(
        d.call("recreate_sprite", c.version, {2, false, "", 0, 40, 30, true, 0.5}));
    // The number 2 is read as the alignment by each of the versions, so it has no limit of its
    // own.
    EXPECT_EQ(s->alignment(), SpriteAlignment::RightTop);
    EXPECT_EQ(s->tiling(), c.size);
    EXPECT_EQ(s->drawSize(), c.size ? (Vec2{40, 30}) : (Vec2{0, 0}));
    // Before the limit the 0.5 is ignored and the sprite stays opaque with 1.
    EXPECT_FLOAT_EQ(s->alpha(), c.alpha ? 0.5 : 1);
  }
}

TEST_F(VersionGateTest, BitmapSourceTakesTheCentrePointFrom110621) {
  // Set to 2 so that a centre taken from the record, (64, 32), shows the scaling too. The (4, 2)
  // of the description is not multiplied.
  displayMetrics().setWorldUnit(2);
  for (double version : {110620.0, 110621.0}) {
    SCOPED_TRACE(version);
    Direct d;
    auto record = Table::make();
    record->set("descFilename", "data/gfx/strip.yaml");
    record->set("center_point_x", 32);
    record->set("center_point_y", 16);
    auto* b = static_cast<BitmapSource*>(d.call("recreate_bitmapsource", version, {record}));
    EXPECT_EQ(b->centerPoint(), version >= 110621 ? (Vec2{64, 32}) : (Vec2{4, 2}))
        << "older images keep what the description gives";
  }
}

TEST_F(VersionGateTest, UserComponentReadsRecordFunctionsAndBlobFromTheirVersions) {
  const Function* fn = permanentFunction("gate.onStart", 7770010);
  const Function* update = permanentFunction("gate.update", 7770011);
  struct Case {
    double version;
    // The three parts came in one after the other: the record from 110505, the functions from
    // 110506 and the blob from 120425.
    bool record, vtable, blob;
  };
  const Case cases[] = {{110504, false, false, false},
                        {110505, true, false, false},
                        {110506, true, true, false},
                        {120424, true, true, false},
                        {120425, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Direct d;
    auto record = Table::make();
    record->set("speed", 4);
    auto vtable = Table::make();
    vtable->set("onStart", fn);
    auto* u = static_cast<UserComponent*>(
        d.call("recreate_userscript", c.version,
               {GAMEPLAY_BOX_TYPE, update, record, vtable, std::string("\x01\x02", 2)}));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->type(), GAMEPLAY_BOX_TYPE);
    EXPECT_EQ(u->updateFunction(), update) << "stored by every version";
    // Compares the tables themselves: from 110505 on the component uses the very record it was
    // passed, and before that one of its own or none.
    EXPECT_EQ(u->extraData() == record, c.record);
    EXPECT_EQ(u->function("onStart") == fn, c.vtable);
    // Two bytes were passed, so an older version that read the blob would show 2 instead of 0.
    EXPECT_EQ(u->blob().size(), c.blob ? 2u : 0u);
  }
}

}  // namespace
}  // namespace quop
