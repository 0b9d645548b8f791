// Contact callbacks: what they are given, when they run, and what they may change.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

// Checks contact callbacks by dropping or overlapping simple shapes, stepping the world and
// looking at what the callbacks left behind. Recorded calls are copied into Seen entries, so they
// can be examined after the callback has returned. Begin and pre-solve run inside a step, where
// changes to bodies and fixtures are held back until the step ends, whereas an end can also be
// raised directly by a call that breaks a contact between steps. Many boxes start at y 659: their
// lower side is at 679, one unit above the ground's top at 680, which is near enough for Box2D to
// report contact in the first step.
struct Seen {
  Fixture* own;
  Fixture* other;
  std::vector<ContactPoint> points;
  double separation;
};

class ContactTest : public PhysicsTest {
 protected:
  // Records every call of the fixture's begin (and end) callback into `into`.
  static void record(Fixture* f, std::vector<Seen>& into, bool ends = false) {
    // The points are copied because the checks run later. The vector is held by reference, so
    // calls from later steps keep adding to the caller's own list.
    ContactFunction fn = [&into](Fixture& own, Fixture& other, ContactPoints pts, double sep) {
      into.push_back({&own, &other, {pts.begin(), pts.end()}, sep});
    };
    if (ends)
      f->setEndContact(fn);
    else
      f->setBeginContact(fn);
  }
  // A ground whose top is at y 680.
  Node* ground() { return addBox({512, 700}, 1000, 40, BodyType::Static); }
};

TEST_F(ContactTest, NormalsPointFromTheOwnFixtureIntoTheOtherOnBothSides) {
  Node* g = ground();
  // Its lower side is at 670 + 20 = 690 against a ground top of 680.
  Node* box = addBox({500, 670}, 40, 40, BodyType::Dynamic);  // 10 units into the ground
  std::vector<Seen> onGround, onBox;
  record(fixture(g), onGround);
  record(fixture(box), onBox);
  steps(1);
  ASSERT_EQ(onGround.size(), 1u);
  ASSERT_EQ(onBox.size(), 1u);
  EXPECT_EQ(onBox[0].own, fixture(box));
  EXPECT_EQ(onBox[0].other, fixture(g));
  EXPECT_EQ(onGround[0].own, fixture(g));
  ASSERT_EQ(onBox[0].points.size(), 2u);
  ASSERT_EQ(onGround[0].points.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(onBox[i ? 0 : 0].points[i].normal.x, 0, 1e-6);
    EXPECT_NEAR(onBox[0].points[i].normal.y, 1, 1e-6) << "down, into the ground";
    EXPECT_NEAR(onGround[0].points[i].normal.y, -1, 1e-6) << "up, into the box";
    // Both sides are given the same points; the normal alone is turned round for each. The points
    // lie about halfway into the overlap, (680 + 690) / 2 = 685, below the box's corners at x 480
    // and 520.
    EXPECT_EQ(onBox[0].points[i].position, onGround[0].points[i].position);
    EXPECT_NEAR(onBox[0].points[i].position.y, 685, 6);
    EXPECT_NEAR(std::abs(onBox[0].points[i].position.x - 500), 20, 1);
  }
  EXPECT_NEAR(onBox[0].separation, -10, 0.05) << "the overlap, without Box2D's skin";
  // Separation has no direction, so it is the same for both sides, and it is negative while the
  // shapes overlap.
  EXPECT_EQ(onGround[0].separation, onBox[0].separation);
}

TEST_F(ContactTest, SeparationOfCirclesIsTheirOverlap) {
  physicsWorld().setGravity({0, 0});
  Node* a = addCircle({100, 100}, 30, BodyType::Static);
  Node* b = addCircle({150, 100}, 30, BodyType::Dynamic);
  std::vector<Seen> seen;
  record(fixture(b), seen);
  steps(1);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].points.size(), 1u);
  // The centres are 50 apart and the radii add up to 60, so the separation is 50 - 60 = -10. Two
  // circles give a single contact point.
  EXPECT_NEAR(seen[0].separation, -10, 0.05);
  EXPECT_NEAR(seen[0].points[0].normal.x, -1, 1e-6) << "from b towards a";
  (void)a;
}

TEST_F(ContactTest, APreSolveVetoLetsABodyPassThroughAPlatform) {
  for (bool veto : {false, true}) {
    SCOPED_TRACE(veto ? "vetoed" : "kept");
    Node* platform = addBox({300, 400}, 200, 20, BodyType::Static);
    Node* ball = addCircle({300, 300}, 15, BodyType::Dynamic);
    int begins = 0, presolves = 0;
    fixture(platform)->setBeginContact(
        [&](Fixture&, Fixture&, ContactPoints, double) { ++begins; });
    // Returning true drops the contact for the current step. The function is asked again in later
    // steps, so it has to keep answering true until the ball is through.
    fixture(platform)->setPreSolve([&, veto](Fixture&, Fixture& other, ContactPoints, double) {
      ++presolves;
      EXPECT_EQ(other.node(), ball);
      return veto;
    });
    steps(120);
    // A veto does not suppress the begin, and one uninterrupted contact begins once however long
    // it lasts.
    EXPECT_EQ(begins, 1);
    EXPECT_GT(presolves, 0);
    if (veto)
      EXPECT_GT(ball->position().y, 450) << "fell through";
    else
      EXPECT_NEAR(ball->position().y, 375, 2.5) << "rests on top";
    // The step frees both nodes while the counters that their callbacks refer to still exist.
    platform->release();
    ball->release();
    steps(1);
  }
}

TEST_F(ContactTest, ASensorReportsBeginAndEndWithoutStoppingAnything) {
  Node* sensor = addBox({300, 400}, 200, 40, BodyType::Static);
  fixture(sensor)->setSensor(true);
  Node* ball = addCircle({300, 300}, 15, BodyType::Dynamic);
  std::vector<Seen> begins, ends;
  record(fixture(sensor), begins);
  record(fixture(sensor), ends, true);
  bool presolved = false;
  // Box2D does not solve sensor contacts, so this must not run. The flag records a call that the
  // return value could not reveal.
  fixture(sensor)->setPreSolve([&](Fixture&, Fixture&, ContactPoints, double) {
    presolved = true;
    return false;
  });
  steps(60);
  ASSERT_EQ(begins.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(begins[0].other->node(), ball);
  // Box2D computes no contact points for a sensor, just whether the shapes overlap.
  EXPECT_TRUE(begins[0].points.empty());
  EXPECT_FALSE(presolved);
  EXPECT_GT(ball->position().y, 450);
}

TEST_F(ContactTest, BeginComesBeforePreSolveForBothSides) {
  Node* g = ground();
  Node* box = addBox({500, 659}, 40, 40, BodyType::Dynamic);
  std::vector<std::string> trace;
  for (auto [n, name] : {std::pair{g, "ground"}, std::pair{box, "box"}}) {
    std::string who = name;
    fixture(n)->setBeginContact([&trace, who](Fixture& own, Fixture&, ContactPoints, double) {
      trace.push_back("begin " + who);
      // The mark travels on the fixture itself, so a pre-solve can tell whether its own side has
      // begun, not merely whether some begin ran.
      own.userData()->set("touching", true);
    });
    fixture(n)->setPreSolve([&trace, who](Fixture& own, Fixture&, ContactPoints, double) {
      trace.push_back(std::string("presolve ") + who +
                      (own.userData()->getBool("touching") ? " after begin" : " alone"));
      return false;
    });
  }
  steps(3);
  // At least two begins and one pre-solve for each side. Which side begins first is left open: the
  // first two entries need only be begins of different fixtures.
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace[0].substr(0, 6), "begin ");
  EXPECT_EQ(trace[1].substr(0, 6), "begin ");
  EXPECT_NE(trace[0], trace[1]);
  for (size_t i = 2; i < trace.size(); ++i)
    EXPECT_NE(trace[i].find("after begin"), std::string::npos) << trace[i];
}

TEST_F(ContactTest, ChangesMadeInsideACallbackWaitForTheEndOfTheStep) {
  Node* g = ground();
  Node* box = addBox({500, 659}, 40, 40, BodyType::Dynamic);
  Node* elsewhere = addBox({100, 100}, 20, 20, BodyType::Static);
  Node* pole = addBox({900, 100}, 20, 20, BodyType::Kinematic);
  Node* holder = scene->addChild(Node::create("holder"));
  holder->setPosition({0, 300});
  bool checked = false;
  fixture(g)->setBeginContact([&](Fixture&, Fixture& other, ContactPoints, double) {
    // Box2D locks its world during a step and forbids creating, destroying or moving bodies then,
    // so the requests below have to be kept until it unlocks.
    EXPECT_TRUE(physicsWorld().busy());
    Body* b = other.body();
    b->setEnabled(false);
    b->setLinearVelocity({10, 0});
    elsewhere->setPosition({150, 120});
    pole->reparent(holder);
    other.setBox(60, 60);
    physicsWorld().setGravity({0, 0});
    // Asked for, not yet done.
    EXPECT_FALSE(b->enabled());
    // The component already answers with the requested value while Box2D's object still holds the
    // old one. Likewise the moved body reports x 150, but Box2D keeps 1.0 metre until the step is
    // over and then has 1.5.
    EXPECT_TRUE(b->box2d()->IsEnabled());
    EXPECT_EQ(b->linearVelocity(), (Vec2{10, 0}));
    EXPECT_NEAR(body(elsewhere)->position().x, 150, 1e-9);
    EXPECT_NEAR(body(elsewhere)->box2d()->GetPosition().x, 1.0f, 1e-6);
    EXPECT_NEAR(other.halfWidth(), 30, 1e-9);
    checked = true;
  });
  steps(1);
  // Without this the test would pass even if the callback, and every check inside it, had not run.
  ASSERT_TRUE(checked);
  EXPECT_FALSE(physicsWorld().busy());
  EXPECT_FALSE(body(box)->box2d()->IsEnabled());
  EXPECT_NEAR(body(elsewhere)->box2d()->GetPosition().x, 1.5f, 1e-6);
  // The local y of 100 is kept under the holder at y 300, which makes 400.
  EXPECT_NEAR(body(pole)->position().y, 400, 1e-3);
  EXPECT_EQ(physicsWorld().box2d()->GetGravity().y, 0.0f);
  auto* poly = static_cast<b2PolygonShape*>(fixture(box)->box2d()->GetShape());
  // Half of the new width of 60 units is 30, or 0.3 metres.
  EXPECT_NEAR(poly->m_vertices[2].x, 0.3f, 1e-6);
}

TEST_F(ContactTest, EndContactsOutsideTheStepReachTheCallbacks) {
  struct Case {
    const char* name;
    // Captureless lambdas fit this plain function pointer. Each breaks the contact by a different
    // route, and none of them steps the world.
    void (*end)(Node& box);
  } cases[] = {
      {"body disabled", [](Node& n) { n.gameObject()->get<Body>()->setEnabled(false); }},
      {"node disabled", [](Node& n) { n.setEnabled(false); }},
      {"body made kinematic",
       [](Node& n) { n.gameObject()->get<Body>()->setType(BodyType::Kinematic); }},
      {"fixture removed",
       [](Node& n) { n.gameObject()->removeComponent(n.gameObject()->get<Fixture>()); }},
      {"body removed",
       [](Node& n) { n.gameObject()->removeComponent(n.gameObject()->get<Body>()); }},
      {"node freed", [](Node& n) { n.parent()->removeChild(&n); }},
      {"reshaped as a circle", [](Node& n) { n.gameObject()->get<Fixture>()->setCircle(20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* g = ground();
    Node* box = addBox({500, 659}, 40, 40, BodyType::Dynamic);
    std::vector<Seen> ends, boxEnds;
    record(fixture(g), ends, true);
    record(fixture(box), boxEnds, true);
    steps(2);
    ASSERT_TRUE(ends.empty());
    c.end(*box);
    // Read straight after the call, with no step, so the end must have been delivered from within
    // it.
    ASSERT_EQ(ends.size(), 1u);
    // `other` is not compared, because in some cases that fixture has been freed by now and the
    // recorded pointer is stale.
    EXPECT_EQ(ends[0].own, fixture(g));
    // An end still carries the points of the contact that was broken.
    EXPECT_EQ(ends[0].points.size(), 2u);
    EXPECT_EQ(boxEnds.size(), 1u) << "the box's own fixture hears it too";
    steps(2);
    EXPECT_EQ(ends.size(), 1u);
    // Empties the scene while the two vectors still exist, since the callbacks hold references to
    // them, and leaves the next case a clear ground.
    for (auto& child : scene->children()) child->release();
    steps(1);
  }
}

TEST_F(ContactTest, AFixtureFreedInsideACallbackIsSafe) {
  // Freeing a fixture at once inside a callback breaks the rules, but must not break
  // the world: the other side hears the end, and the rest of the step goes on.
  Node* g = ground();
  Node* a = addBox({400, 659}, 40, 40, BodyType::Dynamic);
  Node* b = addBox({600, 659}, 40, 40, BodyType::Dynamic);
  std::vector<Seen> ends;
  record(fixture(g), ends, true);
  fixture(g)->setBeginContact([&](Fixture&, Fixture& other, ContactPoints, double) {
    // The returned owner is dropped on the spot, so the fixture is destroyed while Box2D is still
    // inside its step.
    if (other.node() == a) a->gameObject()->removeComponent(&other);
  });
  steps(1);
  EXPECT_EQ(fixture(a), nullptr);
  // This end is for box a's contact; box b still touches the ground and has raised none.
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(body(a)->box2d()->GetFixtureList(), nullptr) << "gone from Box2D after the step";
  steps(60);
  // The other box must still be held up, at 680 - 20 = 660, after the removal in the middle of the
  // step.
  EXPECT_NEAR(b->position().y, 660, 2.5);
}

TEST_F(ContactTest, CallbacksCanBeClearedAndSetAgainAtRunTime) {
  Node* g = ground();
  int calls = 0;
  fixture(g)->setBeginContact([&](Fixture&, Fixture&, ContactPoints, double) { ++calls; });
  Node* first = addBox({300, 659}, 40, 40, BodyType::Dynamic);
  steps(1);
  // An empty function clears the callback. The first box stays in contact and the second begins a
  // new one, yet the count remains 1.
  fixture(g)->setBeginContact({});
  Node* second = addBox({500, 659}, 40, 40, BodyType::Dynamic);
  steps(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(fixture(g)->beginContact());
  (void)first;
  (void)second;
}

TEST_F(ContactTest, ACallbackMayClearOrReplaceItselfWhileItRuns) {
  Node* g = ground();
  std::vector<std::string> heard;
  // Text this long does not fit in the buffer inside a string object, so it lives on the heap and
  // would be gone if the closure holding it were destroyed early.
  std::string who = "first, with state that must outlive its own replacement";
  fixture(g)->setBeginContact([&heard, who](Fixture& own, Fixture&, ContactPoints, double) {
    // Replaces the function that is running at this moment. The caller has to keep that function
    // alive until it returns, because `who` is read from its captures afterwards.
    own.setBeginContact([&heard](Fixture& self, Fixture&, ContactPoints, double) {
      heard.push_back("second");
      self.setBeginContact({});
    });
    heard.push_back(who);  // the captured text is still there
  });
  addBox({300, 659}, 40, 40, BodyType::Dynamic);
  steps(1);
  addBox({500, 659}, 40, 40, BodyType::Dynamic);
  steps(1);
  // Three boxes, two entries: the first landing installs the second function, the second landing
  // clears it, and this third one finds no callback to run.
  addBox({700, 659}, 40, 40, BodyType::Dynamic);
  steps(1);
  EXPECT_EQ(heard, (std::vector<std::string>{who, "second"}));
  EXPECT_FALSE(fixture(g)->beginContact());
}

}  // namespace
}  // namespace quop
