// The fixture's roll-up against real bodies: the type step sized from the hit box, offsets,
// sizes and their floors, the resize to the sprite, the sensor box and the texts, with the
// fixture still colliding after each change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/property_observers.h"
#include "editor/fixture_rollup.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/event.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/rollup_host.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Each test puts a static ground object into the scene with object(), has the host build the
// roll-ups for it through show(), presses the widgets' own buttons and then reads back both the
// fixture and the label texts. dropStops() checks the result in the simulation by letting a
// dynamic box fall on the shape. The host holds the built roll-ups, so a test that goes on to
// another object calls host.drop() before it removes the old one. Counting observers are
// registered after the roll-up is built and taken off again with stopCounting() before the test
// ends.
std::string textOf(const ParamInput& input) { return input.label->textDrawer()->text(); }

class FixtureRollupTest : public EditorTest {
 protected:
  // Physics is switched on here because dropStops() relies on bodies really falling and colliding
  // while the steps run.
  void SetUp() override {
    EditorTest::SetUp();
    physicsWorld().setEnabled(true);
  }
  // The roll-ups go first, while the scene and the fixtures they observe are still there; the base
  // tear-down follows.
  void TearDown() override {
    host.drop();
    EditorTest::TearDown();
  }

  // A static object at (512, 500) with a hit box of `box` (none when empty) and a fixture
  // shaped by `shape`.
  Fixture* object(const std::function<void(Fixture&)>& shape, Vec2 box = {100, 40}) {
    Node* n = director().currentScene()->addChild(Node::create("ground"));
    n->setPosition({512, 500});
    GameObject* go = n->gameObject();
    // The hit box is centred on the object's origin: 100 x 40 runs from -50 to 50 and from -20 to
    // 20. Only the width decides whether there is one, so {0, 0} leaves the object without an
    // EventReceiver.
    if (box.x > 0) go->add<EventReceiver>()->setBox(-box.x / 2, -box.y / 2, box.x, box.y);
    auto* f = go->add<Fixture>(go->add<Body>());
    shape(*f);
    return f;
  }
  // The fixture's roll-up, built as the pane builds it (kept here beyond a rebuild).
  std::shared_ptr<FixtureRollup> show(Fixture& f) {
    host.refreshEditingObject(f.gameObject());
    // An object can carry several fixtures, each with its own roll-up, so the match is on the
    // fixture pointer and not just on the roll-up's type.
    for (const auto& r : host.rollups)
      if (auto fr = std::dynamic_pointer_cast<FixtureRollup>(r); fr && fr->fixture() == &f)
        return fr;
    // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
    // and a null pointer handed back.
    ADD_FAILURE() << "no fixture roll-up";
    return nullptr;
  }
  // A 20 x 20 box dropped from 150 above the middle of the fixture's shape: whether it lies
  // still a moment later, above the object's origin.
  bool dropStops(const Fixture& f) {
    // The aim is the shape's offset plus the middle of the edge's end points. For an edge from -50
    // to 50 the middle adds nothing, so an offset of (3, 4) puts the drop 3 to the right of the
    // object.
    const Vec2 at = f.node()->position() + f.centre() + (f.edgeA() + f.edgeB()) * 0.5;
    const double groundY = f.node()->position().y;
    Node* box = director().currentScene()->addChild(Node::create("dropped"));
    // Only the x of the aim is used. The height is counted from the object's origin, and y grows
    // downwards: with the ground at 500 the box starts at 350.
    box->setPosition({at.x, groundY - 150});
    auto* body = box->gameObject()->add<Body>();
    body->setType(BodyType::Dynamic);
    box->gameObject()->add<Fixture>(body)->setBox(20, 20);
    steps(90);
    // Both conditions are needed. A box that fell through would be below the origin, and one
    // merely above it might still be moving.
    const bool stopped = body->linearVelocity().length() < 1 && box->position().y < groundY;
    // The dropped box is removed so that it can't hold up the next drop; the type walk makes one
    // after every step.
    director().currentScene()->removeChild(box);
    return stopped;
  }
  // Whether the input hangs in the roll-up.
  static bool shown(FixtureRollup& r, ParamInput& input) {
    return UIManager::hasWidget(input, r.node());
  }
  // Reports of `field` after the observer's call at registration.
  std::shared_ptr<int> countReports(Fixture& f, const char* field) {
    // Registration calls the observer once at once, which takes the count from -1 to 0. The lambda
    // holds its own share of the counter, so the number stays valid for both sides.
    auto count = std::make_shared<int>(-1);
    counters.push_back(
        makeValueObserver([count](EngineObject&, std::string_view, const Value&) { ++*count; }));
    registerValueObserver(ObjectRef(&f), field, counters.back());
    // Kept at the same index as the observer pushed above, since stopCounting() pairs the two
    // lists by index.
    countedFields.emplace_back(&f, field);
    return count;
  }
  // Unregistering takes the same object, field and observer as registering did, which is why all
  // three are kept.
  void stopCounting() {
    for (size_t i = 0; i < counters.size(); ++i)
      unregisterValueObserver(countedFields[i].first, countedFields[i].second, counters[i]);
    counters.clear();
    countedFields.clear();
  }

  RollupHostStub host;
  std::vector<ValueObserver> counters;
  std::vector<std::pair<ObjectRef, std::string>> countedFields;
};

// The offset is not zero on purpose: a type step that failed to centre the shape would leave (5,
// 7) behind.
void box30(Fixture& f) { f.setBox(30, 30, {5, 7}); }

TEST_F(FixtureRollupTest, TheTypeStepSizesEachShapeFromTheHitBoxAndCentresIt) {
  Fixture* f = object(box30);
  auto r = show(*f);
  ASSERT_TRUE(r);
  EXPECT_EQ(textOf(*r->typeInput), "Type: BOX");
  struct Step {
    int direction;
    ShapeType shape;
    const char* text;
    std::function<void(const Fixture&)> check;
    std::vector<ParamInput*> inputs;
  };
  // Up goes box, edge, circle, box and down goes the other way round, so six presses cover both
  // wraps. From the 100 x 40 hit box the edge gets the full width, -50 to 50, the circle a quarter
  // of the sum of the sides, (100 + 40) / 4 = 35, and the box the halves 50 and 20.
  const Step walk[] = {
      {+1,
       ShapeType::Edge,
       "Type: EDGE",
       [](const Fixture& f) {
         EXPECT_EQ(f.edgeA(), (Vec2{-50, 0}));
         EXPECT_EQ(f.edgeB(), (Vec2{50, 0}));
       },
       {r->lengthInput.get()}},
      {+1,
       ShapeType::Circle,
       "Type: CIRCLE",
       [](const Fixture& f) { EXPECT_DOUBLE_EQ(f.radius(), 35); },
       {r->radiusInput.get()}},
      {+1,
       ShapeType::Box,
       "Type: BOX",
       [](const Fixture& f) {
         EXPECT_DOUBLE_EQ(f.halfWidth(), 50);
         EXPECT_DOUBLE_EQ(f.halfHeight(), 20);
       },
       {r->widthInput.get(), r->heightInput.get()}},
      {-1,
       ShapeType::Circle,
       "Type: CIRCLE",
       [](const Fixture& f) { EXPECT_DOUBLE_EQ(f.radius(), 35); },
       {r->radiusInput.get()}},
      {-1,
       ShapeType::Edge,
       "Type: EDGE",
       [](const Fixture& f) {
         EXPECT_EQ(f.edgeB(), (Vec2{50, 0}));
       },
       {r->lengthInput.get()}},
      {-1,
       ShapeType::Box,
       "Type: BOX",
       [](const Fixture& f) { EXPECT_DOUBLE_EQ(f.halfWidth(), 50); },
       {r->widthInput.get(), r->heightInput.get()}},
  };
  auto reports = countReports(*f, "type");
  int n = 0;
  for (const Step& s : walk) {
    // The step number raised here is also the expected number of reports below: exactly one for
    // each press.
    SCOPED_TRACE(::testing::Message() << "step " << ++n);
    (s.direction > 0 ? r->typeInput->upButton : r->typeInput->downButton)->press();
    EXPECT_EQ(f->shapeType(), s.shape);
    s.check(*f);
    EXPECT_EQ(f->centre(), (Vec2{0, 0})) << "the offset is dropped";
    EXPECT_EQ(textOf(*r->typeInput), s.text);
    EXPECT_EQ(*reports, n);
    // All four size inputs are checked each time, so an input left over from the previous shape
    // fails just as a missing one does.
    for (ParamInput* input :
         {r->widthInput.get(), r->heightInput.get(), r->lengthInput.get(), r->radiusInput.get()})
      EXPECT_EQ(shown(*r, *input),
                std::find(s.inputs.begin(), s.inputs.end(), input) != s.inputs.end());
    EXPECT_TRUE(dropStops(*f)) << "the new shape collides";
  }
  stopCounting();
}

// With no hit box there is nothing to size a new shape from, so the 30 x 30 box keeps its half
// width of 15 and even its offset, which a successful step would have reset.
TEST_F(FixtureRollupTest, WithoutAHitBoxTheTypeStepChangesAndReportsNothing) {
  Fixture* f = object(box30, {0, 0});
  auto r = show(*f);
  auto reports = countReports(*f, "type");
  r->typeInput->upButton->press();
  r->typeInput->downButton->press();
  EXPECT_EQ(f->shapeType(), ShapeType::Box);
  EXPECT_DOUBLE_EQ(f->halfWidth(), 15);
  EXPECT_EQ(f->centre(), (Vec2{5, 7}));
  EXPECT_EQ(*reports, 0);
  EXPECT_EQ(textOf(*r->typeInput), "Type: BOX");
  stopCounting();
}

// The 1 x 1 hit box would give an edge of length 1, a radius of (1 + 1) / 4 = 0.5 and a half width
// of 0.5. The type step raises these to 2, 1 and 1. Its floor for the edge is higher than that of
// the length input, which goes down to 1.
TEST_F(FixtureRollupTest, ATinyHitBoxStillGivesShapesOfTheSmallestSize) {
  Fixture* f = object(box30, {1, 1});
  auto r = show(*f);
  r->typeInput->upButton->press();
  EXPECT_EQ(f->edgeB().x - f->edgeA().x, 2);
  r->typeInput->upButton->press();
  EXPECT_DOUBLE_EQ(f->radius(), 1);
  r->typeInput->upButton->press();
  EXPECT_DOUBLE_EQ(f->halfWidth(), 1);
  EXPECT_NE(f->box2d(), nullptr);
}

TEST_F(FixtureRollupTest, OffsetStepsGoToTheNextWholeNumberAndKeepTheShape) {
  struct Case {
    double from;
    int direction;
    double to;
  };
  // A step first rounds in its own direction and then moves by one: 2.5 up is 3 + 1 = 4, 2.5 down
  // is 2 - 1 = 1, and -0.5 down is -1 - 1 = -2. A whole number just moves by one.
  for (const Case& c : {Case{2.5, +1, 4}, Case{2.5, -1, 1}, Case{2, +1, 3}, Case{2, -1, 1},
                        Case{-0.5, +1, 1}, Case{-0.5, -1, -2}}) {
    for (bool alongX : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << c.from << (c.direction > 0 ? " up" : " down") << (alongX ? " x" : " y"));
      // The other axis stays at 9, so a step that wrote to the wrong coordinate, or to both, would
      // show.
      const Vec2 start = alongX ? Vec2{c.from, 9} : Vec2{9, c.from};
      Fixture* f = object([&](Fixture& f) { f.setBox(60, 30, start); });
      auto r = show(*f);
      ParamInput& input = alongX ? *r->offsetXInput : *r->offsetYInput;
      (c.direction > 0 ? input.upButton : input.downButton)->press();
      EXPECT_EQ(f->centre(), alongX ? (Vec2{c.to, 9}) : (Vec2{9, c.to}));
      // The expected number is formatted through Value, so the test doesn't depend on how a whole
      // double is written out.
      EXPECT_EQ(textOf(input),
                std::string(alongX ? "Offset.x: " : "Offset.y: ") + Value(c.to).toString());
      EXPECT_DOUBLE_EQ(f->halfWidth(), 30);
      EXPECT_DOUBLE_EQ(f->halfHeight(), 15);
      // The roll-up is let go before its object leaves the scene, and the next case starts with an
      // empty host.
      host.drop();
      director().currentScene()->removeChild(f->node());
    }
  }
}

// Every case starts at most one above its floor, for example a half width of 3 / 2 = 1.5 over a
// floor of 1. The first of the three presses therefore reaches the floor and the other two must
// not go past it.
TEST_F(FixtureRollupTest, SizesAndTheCollisionIdStopAtTheirFloors) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> shape;
    std::function<ParamInput&(FixtureRollup&)> input;
    std::function<double(const Fixture&)> read;
    double floor;
    const char* text;
  };
  const Case cases[] = {
      {"half width", [](Fixture& f) { f.setBox(3, 40); },
       [](FixtureRollup& r) -> ParamInput& { return *r.widthInput; },
       [](const Fixture& f) { return f.halfWidth(); }, 1, "Width: 1"},
      {"half height", [](Fixture& f) { f.setBox(40, 2.5); },
       [](FixtureRollup& r) -> ParamInput& { return *r.heightInput; },
       [](const Fixture& f) { return f.halfHeight(); }, 1, "Height: 1"},
      {"radius", [](Fixture& f) { f.setCircle(1.5); },
       [](FixtureRollup& r) -> ParamInput& { return *r.radiusInput; },
       [](const Fixture& f) { return f.radius(); }, 1, "Radius: 1"},
      {"edge length",
       [](Fixture& f) {
         f.setEdge({-1, 0}, {1, 0});
       },
       [](FixtureRollup& r) -> ParamInput& { return *r.lengthInput; },
       [](const Fixture& f) { return f.edgeB().x - f.edgeA().x; }, 1, "Length: 1"},
      {"collision id", [](Fixture& f) { f.setBox(40, 40); },
       [](FixtureRollup& r) -> ParamInput& { return *r.collisionIdInput; },
       [](const Fixture& f) { return f.collisionId(); }, 0, "Coll ID: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture* f = object(c.shape);
    // Set for every case, but it matters only to the last one, where the id goes from 1 to 0 and
    // stays there.
    f->setCollisionId(1);
    auto r = show(*f);
    for (int i = 0; i < 3; ++i) c.input(*r).downButton->press();
    EXPECT_DOUBLE_EQ(c.read(*f), c.floor);
    EXPECT_EQ(textOf(c.input(*r)), c.text);
    EXPECT_NE(f->box2d(), nullptr) << "the fixture is still in the physics world";
    // One step up from the floor must give exactly floor + 1, which shows that the extra presses
    // below it were not stored up.
    c.input(*r).upButton->press();
    EXPECT_DOUBLE_EQ(c.read(*f), c.floor + 1);
    host.drop();
    director().currentScene()->removeChild(f->node());
  }
}

TEST_F(FixtureRollupTest, TheEdgeGrowsByOneAndShrinksToOneWithoutItsPointsCrossing) {
  Fixture* f = object([](Fixture& f) { f.setEdge({-50, 0}, {50, 0}, {3, 4}); });
  auto r = show(*f);
  EXPECT_EQ(textOf(*r->lengthInput), "Length: 100");
  r->lengthInput->upButton->press();
  EXPECT_EQ(f->edgeA(), (Vec2{-50.5, 0}));
  EXPECT_EQ(f->edgeB(), (Vec2{50.5, 0}));
  EXPECT_EQ(f->centre(), (Vec2{3, 4}));
  EXPECT_EQ(textOf(*r->lengthInput), "Length: 101");
  // From 101 it takes 100 presses to reach length 1; the two further ones would bring the points
  // together and then swap them if the floor didn't hold.
  for (int i = 0; i < 102; ++i) r->lengthInput->downButton->press();
  EXPECT_EQ(f->edgeA(), (Vec2{-0.5, 0}));
  EXPECT_EQ(f->edgeB(), (Vec2{0.5, 0}));
  EXPECT_EQ(textOf(*r->lengthInput), "Length: 1");
  EXPECT_TRUE(dropStops(*f)) << "the shortest edge still collides";
}

TEST_F(FixtureRollupTest, SizeTextsShowHalfExtentsAndOnlyTheCurrentShapesAreWritten) {
  // The width of 101 has a half of 50.5, which the text shows as 50: the size texts carry no
  // fraction.
  Fixture* f = object([](Fixture& f) { f.setBox(101, 40); });
  auto r = show(*f);
  EXPECT_EQ(textOf(*r->widthInput), "Width: 50");
  EXPECT_EQ(textOf(*r->heightInput), "Height: 20");
  EXPECT_EQ(textOf(*r->radiusInput), "Radius") << "not a circle: the caption stays";

  // An edge stepped to a box shows the captions until the first size step.
  host.drop();
  Fixture* edge = object([](Fixture& f) { f.setEdge({-30, 0}, {30, 0}); });
  auto e = show(*edge);
  EXPECT_EQ(textOf(*e->lengthInput), "Length: 60");
  // Down from an edge gives a box sized from the default hit box, so its half width is 50 although
  // no text says so yet. The first press on the width input then writes 51.
  e->typeInput->downButton->press();
  ASSERT_EQ(edge->shapeType(), ShapeType::Box);
  EXPECT_EQ(textOf(*e->widthInput), "Width");
  EXPECT_EQ(textOf(*e->heightInput), "Height");
  e->widthInput->upButton->press();
  EXPECT_EQ(textOf(*e->widthInput), "Width: 51");
}

// The 64 x 32 sprite gives half sizes of 32 and 16 and a radius of (64 + 32) / 4 = 24. Unlike a
// type step, the resize keeps the offset (2, 3).
TEST_F(FixtureRollupTest, ResizeFitsBoxesAndCirclesToTheSpriteAndLeavesEdges) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> shape;
    std::function<void(const Fixture&)> check;
    std::function<ParamInput&(FixtureRollup&)> sizeInput;
    const char* text;
  };
  const Case cases[] = {
      {"box",
       [](Fixture& f) {
         f.setBox(10, 10, {2, 3});
       },
       [](const Fixture& f) {
         EXPECT_DOUBLE_EQ(f.halfWidth(), 32);
         EXPECT_DOUBLE_EQ(f.halfHeight(), 16);
         EXPECT_EQ(f.centre(), (Vec2{2, 3}));
       },
       [](FixtureRollup& r) -> ParamInput& { return *r.heightInput; }, "Height: 16"},
      {"circle",
       [](Fixture& f) {
         f.setCircle(5, {2, 3});
       },
       [](const Fixture& f) {
         EXPECT_DOUBLE_EQ(f.radius(), 24);
         EXPECT_EQ(f.centre(), (Vec2{2, 3}));
       },
       [](FixtureRollup& r) -> ParamInput& { return *r.radiusInput; }, "Radius: 24"},
      {"edge",
       [](Fixture& f) {
         f.setEdge({-5, 0}, {5, 0});
       },
       [](const Fixture& f) {
         EXPECT_EQ(f.edgeB(), (Vec2{5, 0}));
       },
       [](FixtureRollup& r) -> ParamInput& { return *r.lengthInput; }, "Length: 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture* f = object(c.shape);
    // The sprite's size differs from the 100 x 40 hit box, so values taken from the wrong one,
    // such as a half width of 50, would be noticed.
    f->gameObject()->add<Sprite>()->setDrawSize({64, 32});
    auto r = show(*f);
    r->resizeButton->press();
    c.check(*f);
    EXPECT_EQ(textOf(c.sizeInput(*r)), c.text) << "the size text follows";
    EXPECT_TRUE(dropStops(*f));
    host.drop();
    director().currentScene()->removeChild(f->node());
  }
  // Without a sprite nothing changes.
  Fixture* plain = object(box30);
  // The object has a hit box but no sprite, so this also shows that the resize doesn't fall back
  // on the hit box.
  show(*plain)->resizeButton->press();
  EXPECT_DOUBLE_EQ(plain->halfWidth(), 15);
}

// A press sets the flag, the flag's report reaches the roll-up's observer, and that sets the box
// again. If this last step wrote the flag once more, the count would go past one for each press.
TEST_F(FixtureRollupTest, TheSensorBoxSetsTheFlagOnceAndEndsTheEcho) {
  Fixture* f = object(box30);
  auto r = show(*f);
  EXPECT_FALSE(r->sensorCheckbox->checked());
  auto reports = countReports(*f, "sensor");
  r->sensorCheckbox->press();
  EXPECT_TRUE(f->isSensor());
  EXPECT_TRUE(r->sensorCheckbox->checked());
  EXPECT_EQ(*reports, 1) << "the observer's setting of the box reports nothing more";
  EXPECT_FALSE(dropStops(*f)) << "a sensor lets bodies through";
  r->sensorCheckbox->press();
  EXPECT_FALSE(f->isSensor());
  EXPECT_FALSE(r->sensorCheckbox->checked());
  EXPECT_EQ(*reports, 2);
  EXPECT_TRUE(dropStops(*f));
  stopCounting();

  // A sensor's roll-up starts ticked.
  host.drop();
  // The flag is set with no roll-up open, so the tick can only come from reading the fixture when
  // the new one is built.
  f->setSensor(true);
  EXPECT_TRUE(show(*f)->sensorCheckbox->checked());
}

TEST_F(FixtureRollupTest, CollisionIdAndOffsetTextsAreWrittenAtOnce) {
  // The offsets have fractions because their texts keep them, as in -2.5 and 0.25. No button is
  // pressed before the first texts are read, so these come from building the roll-up.
  Fixture* f = object([](Fixture& f) { f.setCircle(10, {-2.5, 0.25}); });
  f->setCollisionId(12);
  auto r = show(*f);
  EXPECT_EQ(r->headLabel->textDrawer()->text(), "Fixture (Box2D)");
  EXPECT_EQ(textOf(*r->typeInput), "Type: CIRCLE");
  EXPECT_EQ(textOf(*r->collisionIdInput), "Coll ID: 12");
  EXPECT_EQ(textOf(*r->offsetXInput), "Offset.x: -2.5");
  EXPECT_EQ(textOf(*r->offsetYInput), "Offset.y: 0.25");
  EXPECT_EQ(textOf(*r->radiusInput), "Radius: 10");
  r->collisionIdInput->upButton->press();
  EXPECT_EQ(f->collisionId(), 13);
  EXPECT_EQ(textOf(*r->collisionIdInput), "Coll ID: 13");
}

TEST_F(FixtureRollupTest, CleanupLetsTheObserversGoAndFreesEveryWidget) {
  Fixture* f = object(box30);
  auto r = show(*f);
  EXPECT_EQ(r->observerCount(), 9u);
  // Plain pointers are enough here: r still owns the roll-up after the host drops it, and with it
  // the widgets.
  std::vector<UIWidget*> widgets = {
      r->minusButton.get(),    r->typeInput.get(),    r->collisionIdInput.get(),
      r->sensorCheckbox.get(), r->offsetXInput.get(), r->offsetYInput.get(),
      r->resizeButton.get(),   r->widthInput.get(),   r->heightInput.get(),
      r->lengthInput.get(),    r->radiusInput.get()};
  host.drop();
  // This counts observed objects overall and not just this fixture, so a single observer left on
  // any object fails it.
  EXPECT_EQ(observedObjectCount(), 0u);
  for (UIWidget* w : widgets) EXPECT_EQ(w->node(), nullptr);
  // A step after the clean-up (a held button's last repeat) changes nothing.
  r->typeInput->upButton->press();
  // The fixture is still in the scene with its hit box, so a step that got through would have
  // turned the box into an edge.
  EXPECT_EQ(f->shapeType(), ShapeType::Box);
}

TEST_F(FixtureRollupTest, TheRemoveButtonTakesOffItsOwnFixtureAndLeavesTheBody) {
  Fixture* first = object(box30);
  GameObject* go = first->gameObject();
  // Both fixtures share one body, so removing the second must leave that body in place for the
  // first.
  auto* second = go->add<Fixture>(go->get<Body>());
  second->setCircle(12);
  host.refreshEditingObject(go);
  // The host owns this roll-up and the press below makes it rebuild its list, so the pointer must
  // not be used after that.
  FixtureRollup* own = nullptr;
  for (const auto& r : host.rollups)
    if (auto* fr = dynamic_cast<FixtureRollup*>(r.get()); fr && fr->fixture() == second) own = fr;
  ASSERT_NE(own, nullptr);
  const int rebuilds = host.rebuilds;
  own->minusButton->press();
  EXPECT_EQ(host.rebuilds, rebuilds + 1);
  ASSERT_EQ(go->get<Fixture>(), first);
  // The body's own list is checked as well as the object's, since a fixture taken off only the
  // object could go on colliding.
  EXPECT_EQ(first->body()->fixtures().size(), 1u);
  EXPECT_NE(go->get<Body>(), nullptr);
  EXPECT_TRUE(dropStops(*first));
}

}  // namespace
}  // namespace quop::testing
