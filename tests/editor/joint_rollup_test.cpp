// The joint's roll-up in the open editor: bodies picked by dragging from the reference
// buttons onto other objects, the physics joint made once both are known, the kind steps,
// the anchors, and a joint loaded from a level showing what it was saved with.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "core/property_observers.h"
#include "editor/editor_pane.h"
#include "editor/editor_scene.h"
#include "editor/fixture_rollup.h"
#include "editor/joint_rollup.h"
#include "engine/base/log.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "persist/pluto_persist.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

std::string textOf(const ParamInput& input) { return input.label->textDrawer()->text(); }

class JointRollupTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
    physicsWorld().setEnabled(true);
    holder = object(*level, {100, 600}, 40, 40, "holder");
    joint = holder->gameObject()->add<Joint>();
    a = withBody(object(*level, {400, 300}, 80, 80, "A"), BodyType::Static);
    b = withBody(object(*level, {500, 300}, 40, 40, "B"), BodyType::Dynamic);
  }

  static Node* withBody(Node* n, BodyType type) {
    auto* body = n->gameObject()->add<Body>();
    body->setType(type);
    n->gameObject()->add<Fixture>(body)->setBox(20, 20);
    return n;
  }
  static Body* bodyOf(Node* n) { return n->gameObject()->get<Body>(); }

  // The joint's roll-up in the editor's own pane, for the selected holder (kept here beyond
  // a rebuild).
  std::shared_ptr<JointRollup> show() {
    EditorSelection::set(holder);
    auto pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
    if (!pane) {
      ADD_FAILURE() << "the editor shows no pane";
      return nullptr;
    }
    for (const auto& r : pane->rollupList)
      if (auto jr = std::dynamic_pointer_cast<JointRollup>(r)) return jr;
    ADD_FAILURE() << "the pane shows no joint roll-up";
    return nullptr;
  }
  // Builds the pane's roll-ups again for the same object, as a component's removal does.
  static void rebuild() { editorControls()->pane->refreshEditingObject(); }
  // A press on the button, a drag to the object and a release over it, as the mouse does.
  void dragReference(RefButton& button, Node* target) {
    const Vec2 from = button.node()->worldPosition() + Vec2{4, 4};
    const Vec2 to = target->worldPosition();
    moveTo(pointer, from, 0);
    pointer = to;
    press(from);
    moveTo(from, to, MOUSE_LEFT);
    release(to);
    steps(1);
  }
  b2Vec2 box2dAnchorA() const {
    return joint->box2d()->GetBodyA()->GetLocalPoint(joint->box2d()->GetAnchorA());
  }

  Vec2 pointer;  // where the last drag left the mouse
  Node* level = nullptr;
  Node* holder = nullptr;
  Joint* joint = nullptr;
  Node* a = nullptr;
  Node* b = nullptr;
};

TEST_F(JointRollupTest, ANewJointShowsARevoluteJointAtTheOriginsWithNoBodies) {
  auto r = show();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->headLabel->textDrawer()->text(), "Joint");
  EXPECT_EQ(textOf(*r->typeInput), "Type: Revolute");
  for (ParamInput* x : {r->anchor1XInput.get(), r->anchor2XInput.get()})
    EXPECT_EQ(textOf(*x), "X: 0");
  for (ParamInput* y : {r->anchor1YInput.get(), r->anchor2YInput.get()})
    EXPECT_EQ(textOf(*y), "Y: 0");
  EXPECT_FALSE(r->body1RefButton->referenced());
  EXPECT_FALSE(r->body2RefButton->referenced());
  EXPECT_EQ(joint->field(JOINT_TEMP_TYPE), Value(static_cast<int>(JointKind::Revolute)));
  EXPECT_EQ(r->observerCount(), 3u);
}

TEST_F(JointRollupTest, BodyAAloneMakesNothingAndBodyBThenMakesARevoluteJoint) {
  auto r = show();
  LogCapture log;
  dragReference(*r->body1RefButton, a);
  EXPECT_EQ(joint->bodyA(), bodyOf(a));
  EXPECT_TRUE(r->body1RefButton->referenced());
  EXPECT_FALSE(joint->initialised());
  EXPECT_EQ(log.count("Create joint"), 0u);
  EXPECT_EQ(currentState(), STATE_FREE);

  dragReference(*r->body2RefButton, b);
  EXPECT_EQ(joint->bodyB(), bodyOf(b));
  EXPECT_TRUE(r->body2RefButton->referenced());
  EXPECT_EQ(log.count("Create joint"), 1u);
  EXPECT_EQ(joint->kind(), JointKind::Revolute);
  ASSERT_NE(joint->box2d(), nullptr);
  EXPECT_EQ(joint->box2d()->GetType(), e_revoluteJoint);
  EXPECT_EQ(joint->anchorA(), (Vec2{0, 0}));
  EXPECT_EQ(physicsWorld().jointCount(), 1u);
  // The dynamic body hangs from the static one by the joint.
  steps(60);
  EXPECT_NEAR(b->position().x, 400, 1);
  EXPECT_NEAR(b->position().y, 300, 1);
}

TEST_F(JointRollupTest, ADropOnAnObjectWithoutABodyOrOnNothingChangesNothing) {
  Node* plain = object(*level, {700, 300}, 60, 60, "plain");
  auto r = show();
  dragReference(*r->body1RefButton, plain);
  EXPECT_EQ(joint->bodyA(), nullptr);
  EXPECT_FALSE(r->body1RefButton->referenced());
  EXPECT_EQ(currentState(), STATE_FREE);
  // Released on the button itself: the drag ends, nothing is assigned.
  const Vec2 on = r->body2RefButton->node()->worldPosition() + Vec2{4, 4};
  press(on);
  release(on);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(joint->bodyB(), nullptr);
}

TEST_F(JointRollupTest, BodyAAndBodyBTheSameMakeNothing) {
  auto r = show();
  dragReference(*r->body1RefButton, b);
  LogCapture log;
  dragReference(*r->body2RefButton, b);
  EXPECT_EQ(log.count("Create joint"), 1u);
  EXPECT_TRUE(log.contains("are the same body; no joint is made"));
  EXPECT_FALSE(joint->initialised());
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
  EXPECT_EQ(textOf(*r->typeInput), "Type: Revolute");
}

TEST_F(JointRollupTest, KindStepsWrapAndOnlyRevoluteAndDistanceJointsAreMade) {
  auto r = show();
  struct Step {
    int direction;
    const char* text;
    JointKind made;  // the physics joint's kind afterwards
  };
  // Before the bodies are known nothing is made whatever the kind.
  const Step beforeBodies[] = {{-1, "Type: Friction", JointKind::None},
                               {+1, "Type: Revolute", JointKind::None}};
  for (const Step& s : beforeBodies) {
    (s.direction > 0 ? r->typeInput->upButton : r->typeInput->downButton)->press();
    EXPECT_EQ(textOf(*r->typeInput), s.text);
    EXPECT_EQ(joint->kind(), s.made);
  }
  dragReference(*r->body1RefButton, a);
  dragReference(*r->body2RefButton, b);
  const Step walk[] = {
      {+1, "Type: Prismatic", JointKind::Revolute},  // cannot be made: the old one stays
      {+1, "Type: Distance", JointKind::Distance},   // made in its place
      {+1, "Type: Pulley", JointKind::Distance},    {+1, "Type: Mouse", JointKind::Distance},
      {+1, "Type: Gear", JointKind::Distance},      {+1, "Type: Line", JointKind::Distance},
      {+1, "Type: Weld", JointKind::Distance},      {+1, "Type: Friction", JointKind::Distance},
      {+1, "Type: Revolute", JointKind::Revolute},  {-1, "Type: Friction", JointKind::Revolute},
  };
  for (const Step& s : walk) {
    SCOPED_TRACE(s.text);
    (s.direction > 0 ? r->typeInput->upButton : r->typeInput->downButton)->press();
    steps(1);
    EXPECT_EQ(textOf(*r->typeInput), s.text);
    EXPECT_EQ(joint->kind(), s.made);
    EXPECT_EQ(physicsWorld().jointCount(), 1u) << "one physics joint, never two";
  }
  // Recreate with a kind that can be made.
  joint->editorData()->set(JOINT_TEMP_TYPE, static_cast<int>(JointKind::Distance));
  r->recreateButton->press();
  EXPECT_EQ(joint->kind(), JointKind::Distance);
  EXPECT_EQ(textOf(*r->typeInput), "Type: Distance");
}

TEST_F(JointRollupTest, AnchorStepsChangeTheEditorAnchorsAndOnceMadeThePhysicsJoint) {
  auto r = show();
  r->anchor1XInput->upButton->press();
  r->anchor2YInput->downButton->press();
  EXPECT_EQ(textOf(*r->anchor1XInput), "X: 1");
  EXPECT_EQ(textOf(*r->anchor1YInput), "Y: 0");
  EXPECT_EQ(textOf(*r->anchor2YInput), "Y: -1");
  EXPECT_EQ(joint->anchorA(), (Vec2{0, 0})) << "no physics joint yet";
  EXPECT_EQ(joint->field(JOINT_TEMP_ANCHOR_A).asTable()->getNumber("x"), 1);

  dragReference(*r->body1RefButton, a);
  dragReference(*r->body2RefButton, b);
  ASSERT_TRUE(joint->initialised());
  EXPECT_EQ(joint->anchorA(), (Vec2{1, 0})) << "made at the edited anchors";
  EXPECT_EQ(joint->anchorB(), (Vec2{0, -1}));
  r->anchor1YInput->upButton->press();
  steps(1);
  EXPECT_EQ(joint->anchorA(), (Vec2{1, 1}));
  EXPECT_NEAR(box2dAnchorA().x, 0.01, 1e-6);
  EXPECT_NEAR(box2dAnchorA().y, 0.01, 1e-6);
  EXPECT_EQ(textOf(*r->anchor1YInput), "Y: 1");
}

TEST_F(JointRollupTest, AJointLoadedFromALevelShowsItsKindAndAnchorsAndStepsFromThem) {
  // A level saved with a distance joint at (30, 0) and (-20, 5), loaded back.
  joint->setBodyA(bodyOf(a));
  joint->setBodyB(bodyOf(b));
  ASSERT_TRUE(joint->create(JointKind::Distance, {30, 0}, {-20, 5}));
  EditorSelection::set(nullptr);
  const auto image = PlutoPersist::saveToBuffer({}, Value(level));
  ASSERT_TRUE(image);
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *image);
  ASSERT_TRUE(loaded);
  level->setEnabled(false);
  Node* copy = director().currentScene()->addChild(std::move(loaded.node));
  Node* loadedHolder = nullptr;
  for (const auto& c : copy->children())
    if (c->gameObject() && c->gameObject()->get<Joint>()) loadedHolder = c.get();
  ASSERT_NE(loadedHolder, nullptr);
  holder = loadedHolder;
  joint = holder->gameObject()->get<Joint>();
  ASSERT_NE(joint, nullptr);
  ASSERT_EQ(joint->kind(), JointKind::Distance);
  EXPECT_TRUE(joint->field(JOINT_TEMP_TYPE).isNil()) << "the level keeps no editor fields";
  EditorSelection::set(holder);

  auto r = show();
  EXPECT_EQ(textOf(*r->typeInput), "Type: Distance");
  EXPECT_EQ(textOf(*r->anchor1XInput), "X: 30");
  EXPECT_EQ(textOf(*r->anchor1YInput), "Y: 0");
  EXPECT_EQ(textOf(*r->anchor2XInput), "X: -20");
  EXPECT_EQ(textOf(*r->anchor2YInput), "Y: 5");
  EXPECT_TRUE(r->body1RefButton->referenced());
  EXPECT_TRUE(r->body2RefButton->referenced());
  r->anchor1XInput->upButton->press();
  steps(1);
  EXPECT_EQ(joint->anchorA(), (Vec2{31, 0}));
  EXPECT_EQ(joint->anchorB(), (Vec2{-20, 5}));
  EXPECT_EQ(joint->kind(), JointKind::Distance);
  r->recreateButton->press();
  EXPECT_EQ(joint->kind(), JointKind::Distance) << "rebuilt as what it was";
}

TEST_F(JointRollupTest, CleanupLetsTheObserversGoAndALateAssignmentStillReachesTheJoint) {
  auto r = show();
  // A drag started, then the pane rebuilt before the release.
  const Vec2 from = r->body1RefButton->node()->worldPosition() + Vec2{4, 4};
  press(from);
  rebuild();
  EXPECT_EQ(r->observerCount(), 0u);
  EXPECT_EQ(r->body1RefButton->node(), nullptr);
  EXPECT_EQ(r->recreateButton->node(), nullptr);
  moveTo(from, a->worldPosition(), MOUSE_LEFT);
  release(a->worldPosition());
  steps(1);
  EXPECT_EQ(joint->bodyA(), bodyOf(a)) << "the selected object's joint";
  EXPECT_FALSE(r->body1RefButton->referenced()) << "a button that is gone is left alone";
}

// A fixture's type step changes how many size inputs its roll-up shows; the joint's roll-up
// below it follows, with neither a gap nor an overlap.
TEST_F(JointRollupTest, ARollUpBelowAFixtureFollowsItsTypeStep) {
  Node* shape = withBody(object(*level, {300, 600}, 60, 40, "shape"), BodyType::Static);
  shape->gameObject()->add<Joint>();
  EditorSelection::set(shape);
  auto pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
  ASSERT_TRUE(pane);
  std::shared_ptr<FixtureRollup> fixture;
  std::shared_ptr<JointRollup> below;
  for (const auto& r : pane->rollupList) {
    if (auto f = std::dynamic_pointer_cast<FixtureRollup>(r)) fixture = f;
    if (auto j = std::dynamic_pointer_cast<JointRollup>(r)) below = j;
  }
  ASSERT_TRUE(fixture && below);
  auto gap = [&] {
    return below->getPos().y - (fixture->getPos().y + fixture->getRect().y);
  };
  EXPECT_DOUBLE_EQ(gap(), 0);
  for (int step = 0; step < 3; ++step) {  // box, edge, circle and back to box
    SCOPED_TRACE(step);
    const double height = fixture->getRect().y;
    fixture->typeInput->upButton->clickHandler();
    if (step != 1) {
      EXPECT_NE(fixture->getRect().y, height);  // edge to circle: one input each
    }
    EXPECT_DOUBLE_EQ(gap(), 0);
  }
}

}  // namespace
}  // namespace quop::testing
