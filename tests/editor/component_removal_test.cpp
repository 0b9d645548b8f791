// Taking components off an object from their roll-ups: the roll-up's own component goes,
// the rest stay and are shown anew, no observer is left behind, and what a removal record
// captured is given back by its undo.
#include <gtest/gtest.h>

#include <functional>

#include "core/property_observers.h"
#include "editor/component_removal.h"
#include "editor/engine_rollups.h"
#include "editor/engine_rollups_behaviour.h"
#include "editor/fixture_rollup.h"
#include "editor/joint_rollup.h"
#include "editor/undo.h"
#include "editor/user_rollup.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/event.h"
#include "engine/scene/transform.h"
#include "mechanics/switch.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/rollup_host.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

// Each test gives a game object components, shows it through the stub host, takes a component off
// and then compares three things: the object's component list, the host's roll-ups and the global
// count of observed objects. Removal goes through the roll-up's button, by calling its handler or
// by real pointer events, and a count of zero after the host lets go proves that nothing still
// watches the object. The last two tests leave the roll-ups out and call undo and redo on the
// records directly, so a record has to be made while its component still exists.
class ComponentRemovalTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    scene = director().currentScene();
    object = scene->addChild(Node::create("object"));
    object->setPosition({300, 200});
  }
  // The host lets go of its roll-ups before the base fixture tears down, so that they do not
  // outlive the components they observe.
  void TearDown() override {
    host.drop();
    EditorTest::TearDown();
  }
  // Looks the object up through the member at each call, so after `object` is replaced it refers
  // to the new one; a reference kept from before would be stale.
  GameObject& go() { return *object->gameObject(); }
  // Every kind with a roll-up, a body carrying two fixtures and a joint to a second body.
  void giveEveryKind() {
    go().add<BitmapSource>()->load("data/gfx/switch.yaml");
    go().add<Sprite>();
    go().add<EventReceiver>()->setBox(-10, -10, 20, 20);
    go().add<AudioSource>()->load(AudioSource::EFFECT, "data/sfx/bison.wav");
    go().add<AudioListener>();
    auto* body = go().add<Body>();
    body->setType(BodyType::Dynamic);
    // The order of the two fixtures matters: the removal cases pick their roll-ups by index, 0 for
    // this box and 1 for the circle.
    go().add<Fixture>(body)->setBox(20, 20);
    go().add<Fixture>(body)->setCircle(8, {0, 15});
    // The joint's second body sits on a node of its own, so it is not counted among the object's
    // components.
    Node* other = scene->addChild(Node::create("anchor"));
    other->setPosition({300, 100});
    auto* otherBody = other->gameObject()->add<Body>();
    other->gameObject()->add<Fixture>(otherBody)->setBox(10, 10);
    auto* joint = go().add<Joint>();
    joint->setBodyA(body);
    joint->setBodyB(otherBody);
    // Both bodies are set before the joint is created between them.
    joint->create(JointKind::Revolute, {}, {});
    go().add<KeyframeAnimation>();
    initSwitchComponent(*addUserComponent(go(), GAMEPLAY_SWITCH_TYPE));
  }
  // Observers a fresh pane registers for the object as it is now.
  size_t freshObserverCount() {
    // Dropping the pane first and expecting zero means that the number returned comes from the new
    // pane alone; an observer left over from earlier fails here rather than inflating the result.
    host.drop();
    EXPECT_EQ(observedObjectCount(), 0u);
    host.refreshEditingObject(&go());
    return observedObjectCount();
  }
  // Calls the handler directly, without pointer events, and relies on the remove button being the
  // second child of the roll-up's node. The click rebuilds the pane, so `r` must not be used
  // afterwards. A failed assertion here returns from this helper only, not from the calling test.
  static void clickRemove(ComponentRollup& r) {
    auto* button = dynamic_cast<Button*>(UIManager::registeredWidget(r.node()->child(1)).get());
    ASSERT_NE(button, nullptr);
    button->clickHandler();
  }

  Node* scene = nullptr;
  Node* object = nullptr;
  RollupHostStub host;
};

TEST_F(ComponentRemovalTest, EachKindGoesAndLeavesNoObserverBehind) {
  struct Case {
    const char* what;
    int type;
    // A lookup rather than a stored pointer, because each round builds its own object and pane.
    std::function<ComponentRollup*(RollupHostStub&)> rollup;
  } cases[] = {
      {"bitmap source", GC_BITMAPSOURCE_TYPE,
       [](auto& h) { return h.template find<BitmapSourceRollup>(); }},
      {"sprite", GC_SPRITE_TYPE, [](auto& h) { return h.template find<SpriteRollup>(); }},
      {"event receiver", GC_EVENT_RECEIVER_TYPE,
       [](auto& h) { return h.template find<EventReceiverRollup>(); }},
      {"audio source", GC_AUDIO_SOURCE_TYPE,
       [](auto& h) { return h.template find<AudioRollup>(); }},
      {"listener", GC_AUDIO_LISTENER_TYPE,
       [](auto& h) { return h.template find<ListenerRollup>(); }},
      {"body with two fixtures and a joint", GC_BODY_TYPE,
       [](auto& h) { return h.template find<BodyRollup>(); }},
      {"the second of two fixtures", GC_FIXTURE_TYPE,
       [](auto& h) { return h.template find<FixtureRollup>(1); }},
      {"the first of two fixtures", GC_FIXTURE_TYPE,
       [](auto& h) { return h.template find<FixtureRollup>(0); }},
      {"joint", GC_JOINT_TYPE, [](auto& h) { return h.template find<JointRollup>(); }},
      {"animation", GC_ANIMATION_TYPE, [](auto& h) { return h.template find<AnimationRollup>(); }},
      {"script component", GAMEPLAY_SWITCH_TYPE,
       [](auto& h) { return h.template find<UserRollup>(); }},
  };
  // Adds one for each component of the type, reading the current object at each call. With two
  // fixtures it gives 2 before a removal and 1 after.
  auto countOf = [this](int type) {
    int n = 0;
    for (const auto& c : go().components()) n += c->type() == type;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the scene of the last round's object and its anchor, and in the first round of the
    // object from SetUp. The step lets the releases take effect before the new object is built.
    for (auto& child : scene->children()) child->release();
    steps(1);
    object = scene->addChild(Node::create("object"));
    object->setPosition({300, 200});
    giveEveryKind();
    host.refreshEditingObject(&go());
    ComponentRollup* r = c.rollup(host);
    ASSERT_NE(r, nullptr);
    // The handle is taken before the click and turns false when its component is destroyed. The
    // count alone could not tell which of the two fixtures went.
    const Handle<Component> own(r->component());
    const int before = countOf(c.type);
    // Saved so that the click can be shown to cause exactly one rebuild, not several.
    const int rebuilds = host.rebuilds;
    clickRemove(*r);
    EXPECT_FALSE(own);  // that very component is gone
    EXPECT_EQ(countOf(c.type), before - 1);
    EXPECT_EQ(host.rebuilds, rebuilds + 1);
    EXPECT_EQ(host.inspected, &go());
    // The pane shows what is left, with exactly the observers a fresh pane would register.
    const size_t shown = observedObjectCount();
    // `shown` had to be read first, because this call drops the pane it describes. A leftover
    // observer would make `shown` larger than the fresh count, a missing one smaller.
    EXPECT_EQ(shown, freshObserverCount());
    // Play goes on over what is left (a body's fixtures and joint stay, inert).
    object->setPosition({310, 210});
    steps(3);
    host.refreshEditingObject(nullptr);
    EXPECT_EQ(observedObjectCount(), 0u);
  }
}

TEST_F(ComponentRemovalTest,
       AClickOnTheRemoveButtonTakesItsComponentOffAndTheButtonOutlivesItsClick) {
  giveEveryKind();
  host.refreshEditingObject(&go());
  auto* r = host.find<SpriteRollup>();
  ASSERT_NE(r, nullptr);
  Button& minus = *r->minusButton;
  // Half the button's rect is its middle in local coordinates; the pointer events need it in world
  // coordinates.
  const Vec2 middle = minus.node()->localToWorld(minus.getRect() * 0.5);
  press(middle);
  // The release runs the handler, which removes the roll-up holding this very button while its
  // event is still being handled. `r` and `minus` are not used from here on.
  release(middle);
  EXPECT_EQ(go().find(GC_SPRITE_TYPE), nullptr);
  EXPECT_EQ(host.find<SpriteRollup>(), nullptr);
  steps(2);  // what the click released is freed at the end of its step
  EXPECT_NE(host.find<BodyRollup>(), nullptr);
  host.refreshEditingObject(nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
}

// Two components of one type tell a removal by identity from a removal by type, which would find
// the first sprite. The different sizes show which sprite each roll-up edits.
TEST_F(ComponentRemovalTest, TheRollupsOwnComponentGoesNotTheFirstOfItsType) {
  auto* first = go().add<Sprite>();
  first->setDrawSize({10, 10});
  auto* second = go().add<Sprite>();
  second->setDrawSize({20, 20});
  host.refreshEditingObject(&go());
  auto* secondRollup = host.find<SpriteRollup>(1);
  ASSERT_NE(secondRollup, nullptr);
  EXPECT_EQ(secondRollup->component(), second);
  // Each roll-up observes its own sprite.
  secondRollup->drawSizeXInput->upButton->clickHandler();
  // One click on the up button adds 1 to the width, 20 to 21, on the second sprite only.
  EXPECT_EQ(second->drawSize(), (Vec2{21, 20}));
  clickRemove(*secondRollup);
  ASSERT_EQ(go().find(GC_SPRITE_TYPE), first);
  EXPECT_EQ(first->drawSize(), (Vec2{10, 10}));
  ASSERT_EQ(host.find<SpriteRollup>(1), nullptr);
  // Set on the sprite itself with no refresh in between, so the label can only reach 11 through
  // the observer of the rebuilt roll-up.
  first->setDrawSize({11, 10});
  EXPECT_EQ(host.find<SpriteRollup>()->drawSizeXInput->label->textDrawer()->text(),
            "Draw size width: 11");
  host.refreshEditingObject(nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
}

TEST_F(ComponentRemovalTest, RemovingTheReceiverLeavesTheBitmapSourceAndShowsItAfresh) {
  auto* source = go().add<BitmapSource>();
  go().add<Sprite>();
  go().add<EventReceiver>();
  source->load("data/gfx/" + std::string("switch.yaml"));
  host.refreshEditingObject(&go());
  clickRemove(*host.find<EventReceiverRollup>());
  EXPECT_EQ(go().find(GC_EVENT_RECEIVER_TYPE), nullptr);
  // Compares pointers: the source must be the same component, not one created again.
  EXPECT_EQ(go().get<BitmapSource>(), source);
  ASSERT_EQ(host.rollups.size(), 3u);  // transform, bitmap source, sprite
  auto* bitmap = host.find<BitmapSourceRollup>();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->bitmapIndex, 16);
}

TEST_F(ComponentRemovalTest, UndoOfARemovalGivesTheCapturedStateBack) {
  auto* body = go().add<Body>();
  body->setType(BodyType::Kinematic);
  go().add<Fixture>(body)->setBox(30, 12, {4, 0});
  go().add<AudioSource>()->load(AudioSource::EFFECT, "data/sfx/deer.wav");
  go().add<BitmapSource>()->load("data/gfx/switch.yaml");
  UserComponent* script = addUserComponent(go(), GAMEPLAY_SWITCH_TYPE);
  script->extraData()->set("speed", 3);
  // Keeps the table reachable after the script is removed, so the check below need not touch the
  // old component.
  const TablePtr record = script->extraData();
  RemoveComponentAction scriptRecord(object, *script);
  go().removeComponent(script);
  scriptRecord.undo();
  auto* back = static_cast<UserComponent*>(go().find(GAMEPLAY_SWITCH_TYPE));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->extraData(), record);

  RemoveComponentAction bodyRecord(object, *body);
  EXPECT_EQ(bodyRecord.type(), GC_BODY_TYPE);
  // A fixture belongs to a body, so its record is also given the body to attach to. That body has
  // to stay until the fixture's undo, which is why it is removed last.
  RemoveComponentAction fixtureRecord(object, *go().get<Fixture>(), Value(body));
  RemoveComponentAction audioRecord(object, *go().get<AudioSource>());
  RemoveComponentAction bitmapRecord(object, *go().get<BitmapSource>());
  EXPECT_EQ(audioRecord.captured().asText(), "data/sfx/deer.wav");
  EXPECT_TRUE(bitmapRecord.captured().isTable());

  // The object has one component of each of these types, so a lookup by type finds the recorded
  // one.
  for (int type : {GC_FIXTURE_TYPE, GC_AUDIO_SOURCE_TYPE, GC_BITMAPSOURCE_TYPE})
    go().removeComponent(go().find(type));
  EXPECT_EQ(go().find(GC_FIXTURE_TYPE), nullptr);

  fixtureRecord.undo();
  auto* fixture = go().get<Fixture>();
  ASSERT_NE(fixture, nullptr);
  EXPECT_EQ(fixture->body(), body);
  EXPECT_EQ(fixture->shapeType(), ShapeType::Box);
  // The box was set with a full width of 30, hence a half width of 15, and its offset of 4 must
  // come back as the centre.
  EXPECT_NEAR(fixture->halfWidth(), 15, 1e-9);
  EXPECT_NEAR(fixture->centre().x, 4, 1e-9);

  // Forgets earlier plays, so the single one counted below comes from the undo.
  audio().clearRecords();
  audioRecord.undo();
  ASSERT_NE(go().get<AudioSource>(), nullptr);
  EXPECT_EQ(go().get<AudioSource>()->fileName(), "data/sfx/deer.wav");
  EXPECT_EQ(audio().records(AudioRecord::Kind::PlayEffect).size(), 1u);

  bitmapRecord.undo();
  ASSERT_NE(go().get<BitmapSource>(), nullptr);
  EXPECT_EQ(go().get<BitmapSource>()->descFilename(), "data/gfx/switch.yaml");

  // Redo takes off the component the undo gave back.
  bitmapRecord.redo();
  // The record was made from the first bitmap source, which is long gone, so redo has to find the
  // present one.
  EXPECT_EQ(go().get<BitmapSource>(), nullptr);

  go().removeComponent(body);
  bodyRecord.undo();
  // `body` dangles after the removal; the restored body is a new component and is looked up again.
  ASSERT_NE(go().get<Body>(), nullptr);
  EXPECT_EQ(go().get<Body>()->type(), BodyType::Kinematic);
}

TEST_F(ComponentRemovalTest, AudioChangeRecordPlaysTheOldFileOnUndoAndTheNewOnRedo) {
  go().add<AudioSource>()->load(AudioSource::EFFECT, "data/sfx/deer.wav");
  // Making the record changes nothing by itself; the redo below applies the new file for the first
  // time.
  ChangeAudioAction record(object, "data/sfx/deer.wav", "data/sfx/eagle.wav");
  record.redo();
  EXPECT_EQ(go().get<AudioSource>()->fileName(), "data/sfx/eagle.wav");
  // Drops the plays made by the first load and by the redo, leaving the undo's to be counted.
  audio().clearRecords();
  record.undo();
  EXPECT_EQ(go().get<AudioSource>()->fileName(), "data/sfx/deer.wav");
  auto plays = audio().records(AudioRecord::Kind::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].file, "data/sfx/deer.wav");
}

}  // namespace
}  // namespace quop::testing
