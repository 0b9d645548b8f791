// The engine components' roll-ups: what each shows, what its steps do to the live
// component, where they stop or wrap, and the texts that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/engine_rollups.h"
#include "editor/engine_rollups_behaviour.h"
#include "editor/palette_lists.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/event.h"
#include "engine/scene/transform.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/rollup_host.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

// Reads what the drawer shows, not the component's field, so a check fails when a step changes the
// component but its text does not follow.
std::string textOf(const Label& l) { return l.textDrawer()->text(); }
std::string textOf(const ParamInput& in) { return textOf(*in.label); }
// Calls the handler directly, with no pointer event, so the place and the stacking of the buttons
// play no part in these tests.
void clickUp(ParamInput& in) { in.upButton->clickHandler(); }
// Kept as a plain function with one signature, like clickUp, so that a test can pick one of the
// two with a conditional expression.
void clickDown(ParamInput& in) { in.downButton->clickHandler(); }

// The object under test belongs to the fixture and is never added to a level; the stub host takes
// the place of the inspector pane and holds the roll-ups built for it.
class EngineRollupsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    object = Node::create("object");
  }
  void TearDown() override {
    // The roll-ups refer to the object's components, so they go before the object, and the base
    // fixture is torn down last. This also runs after a test stopped at a failed ASSERT.
    host.drop();
    object.reset();
    EditorTest::TearDown();
  }
  GameObject& go() { return *object->gameObject(); }
  // Builds the roll-ups for the object as it stands now. Components must be added before the call,
  // and a roll-up pointer found earlier must be looked up again after it.
  void inspect() { host.refreshEditingObject(&go()); }

  std::unique_ptr<Node> object;
  RollupHostStub host;
};

TEST_F(EngineRollupsTest, TransformShowsItsFieldsAndFollowsTheirChanges) {
  object->transform()->setPosition({12.5, -3});
  // A quarter turn makes the text's factor visible: pi / 2 times about 57.2957805 gives the
  // 90.000001550247 expected below, where 180 / pi would give 90.
  object->transform()->setRotation(M_PI / 2);
  object->transform()->setScale({2, 0.5});
  inspect();
  auto* r = host.find<TransformRollup>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(textOf(*r->headLabel), "Transform");
  EXPECT_EQ(textOf(*r->transformXLabel), "x: 12.5");
  EXPECT_EQ(textOf(*r->transformYLabel), "y: -3");
  // The rotation text's own factor, not 180 / pi.
  EXPECT_EQ(textOf(*r->transformRotationLabel), "rot: 90.000001550247");
  EXPECT_EQ(textOf(*r->transformScaleXLabel), "scale x: 2");
  EXPECT_EQ(textOf(*r->transformScaleYLabel), "scale y: 0.5");
  EXPECT_EQ(textOf(*r->transformZOrderLabel), "Z: 0");
  // Only a caption; the anchor's two values stand in the inputs after it.
  EXPECT_EQ(textOf(*r->rotationAnchorLabel), "Anchor: ");
  EXPECT_EQ(textOf(*r->rotationAnchorXInput), "X: 0");
  EXPECT_EQ(r->transformXLabel->textDrawer()->color().r, 1);
  EXPECT_EQ(r->transformXLabel->textDrawer()->color().g, 0);

  // Moved by someone else: the text follows.
  object->setPosition({7, 8});
  EXPECT_EQ(textOf(*r->transformXLabel), "x: 7");
  EXPECT_EQ(textOf(*r->transformYLabel), "y: 8");

  // The rows build on each other and must stay in this order: z goes 0, -1, 0, 1 and the anchor
  // (0, 0), (1, 0), (1, -1). Each row gives the whole state, so a step that also touched the other
  // field would fail.
  struct Step {
    const char* what;
    std::function<void()> click;
    int z;
    Vec2 anchor;
  } steps[] = {
      {"z down from 0 has no bound", [&] { r->decreaseZOrderButton->clickHandler(); }, -1, {0, 0}},
      {"z up", [&] { r->increaseZOrderButton->clickHandler(); }, 0, {0, 0}},
      {"z up again", [&] { r->increaseZOrderButton->clickHandler(); }, 1, {0, 0}},
      {"anchor x up", [&] { clickUp(*r->rotationAnchorXInput); }, 1, {1, 0}},
      {"anchor y down below 0", [&] { clickDown(*r->rotationAnchorYInput); }, 1, {1, -1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.click();
    EXPECT_EQ(object->transform()->zOrder(), s.z);
    EXPECT_EQ(object->transform()->anchor(), s.anchor);
    EXPECT_EQ(textOf(*r->transformZOrderLabel), "Z: " + std::to_string(s.z));
    // The expected text uses inspectorNumber itself, so this shows that the text follows the
    // value; the number format is pinned by the literals further up.
    EXPECT_EQ(textOf(*r->rotationAnchorXInput), "X: " + inspectorNumber(s.anchor.x));
    EXPECT_EQ(textOf(*r->rotationAnchorYInput), "Y: " + inspectorNumber(s.anchor.y));
  }
}

// Seven components are added to an object that already has its transform, which makes eight
// roll-ups.
TEST_F(EngineRollupsTest, TransformHasNoRemoveButtonAndEveryOtherRollupOneFirstUnderItsCaption) {
  go().add<BitmapSource>();
  go().add<Sprite>();
  go().add<EventReceiver>();
  go().add<AudioSource>();
  go().add<AudioListener>();
  go().add<Body>();
  go().add<KeyframeAnimation>();
  inspect();
  ASSERT_EQ(host.rollups.size(), 8u);
  // In the order of the add calls above, with the transform first. The size check before it keeps
  // the loop's index inside this array.
  const char* captions[] = {"Transform",   "Bitmap source", "Sprite",       "Event Receiver",
                            "AudioSource", "Listener",      "Body (Box2D)", "Animation"};
  for (size_t i = 0; i < host.rollups.size(); ++i) {
    auto* r = dynamic_cast<ComponentRollup*>(host.rollups[i].get());
    ASSERT_NE(r, nullptr);
    SCOPED_TRACE(captions[i]);
    EXPECT_EQ(textOf(*r->headLabel), captions[i]);
    // The child right under the caption.
    Node* second = r->node()->child(1);
    // Yields null when there is no second child or when the widget registered for it is not a
    // button, so a roll-up without a remove button ends as a failed comparison and not as a crash.
    auto* button =
        second ? dynamic_cast<Button*>(UIManager::registeredWidget(second).get()) : nullptr;
    // Only the transform, at index 0, must lack the button. It may still have another button in
    // that place, which is why the picture's file name is compared as well.
    const bool removable = i != 0;
    EXPECT_EQ(button != nullptr &&
                  button->bitmapSource()->descFilename().find("minus.yaml") != std::string::npos,
              removable);
  }
}

TEST_F(EngineRollupsTest, SpriteStepsStopAtTheirBoundsAndChecksWriteTheFlagsBack) {
  auto* sprite = go().add<Sprite>();
  // A width of 1 reaches 0 with one step, so the second step down meets the bound. The flags
  // differ from each other so that a checkbox tied to the wrong one shows up.
  sprite->setDrawSize({1, 40});
  sprite->setFlipHorizontal(true);
  sprite->setTiling(false);
  inspect();
  auto* r = host.find<SpriteRollup>();
  ASSERT_NE(r, nullptr);
  // The first states are the sprite's own, written back unchanged.
  EXPECT_TRUE(r->flipHorizontalCheckbox->checked());
  EXPECT_FALSE(r->flipVerticalCheckbox->checked());
  EXPECT_TRUE(sprite->flippedHorizontally());
  EXPECT_FALSE(sprite->flippedVertically());
  EXPECT_FALSE(sprite->tiling());
  EXPECT_EQ(textOf(*r->drawSizeXInput), "Draw size width: 1");
  EXPECT_EQ(textOf(*r->drawSizeYInput), "Draw size height: 40");
  EXPECT_EQ(textOf(*r->alphaInput), "Alpha: 1");

  // The draw size carries over from row to row, (1, 40) to (0, 40) to (0, 41), while alpha is set
  // afresh from alphaBefore. Alpha moves by 0.1 and is clamped: 0.95 would become 1.05 and gives
  // 1, 0.05 would become -0.05 and gives 0.
  struct Step {
    const char* what;
    double alphaBefore;
    std::function<void()> click;
    double alpha;
    Vec2 size;
    const char* alphaText;
  } steps[] = {
      {"size x down to 0", 1, [&] { clickDown(*r->drawSizeXInput); }, 1, {0, 40}, "Alpha: 1"},
      {"size x down at 0 stays 0",
       1,
       [&] { clickDown(*r->drawSizeXInput); },
       1,
       {0, 40},
       "Alpha: 1"},
      {"size y up has no bound", 1, [&] { clickUp(*r->drawSizeYInput); }, 1, {0, 41}, "Alpha: 1"},
      {"alpha up at 1 stays 1", 1, [&] { clickUp(*r->alphaInput); }, 1, {0, 41}, "Alpha: 1"},
      {"alpha up from 0.95 gives 1",
       0.95,
       [&] { clickUp(*r->alphaInput); },
       1,
       {0, 41},
       "Alpha: 1"},
      {"alpha down from 0.05 gives 0",
       0.05,
       [&] { clickDown(*r->alphaInput); },
       0,
       {0, 41},
       "Alpha: 0"},
      {"alpha down at 0 stays 0", 0, [&] { clickDown(*r->alphaInput); }, 0, {0, 41}, "Alpha: 0"},
      {"alpha up from 0.2 reads 0.3",
       0.2,
       [&] { clickUp(*r->alphaInput); },
       0.3,
       {0, 41},
       "Alpha: 0.3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    sprite->setAlpha(s.alphaBefore);
    s.click();
    // A tolerance is needed because 0.2 + 0.1 is not exactly 0.3 in binary; the text must read 0.3
    // all the same. The size moves in whole steps and is compared exactly.
    EXPECT_NEAR(sprite->alpha(), s.alpha, 1e-6);
    EXPECT_EQ(sprite->drawSize(), s.size);
    EXPECT_EQ(textOf(*r->alphaInput), s.alphaText);
    EXPECT_EQ(textOf(*r->drawSizeXInput), "Draw size width: " + inspectorNumber(s.size.x));
    EXPECT_EQ(textOf(*r->drawSizeYInput), "Draw size height: " + inspectorNumber(s.size.y));
  }
  // A press toggles: both flags were false until here, so one press each must set them.
  r->flipVerticalCheckbox->press();
  EXPECT_TRUE(sprite->flippedVertically());
  r->tilingCheckbox->press();
  EXPECT_TRUE(sprite->tiling());
}

TEST_F(EngineRollupsTest, BitmapSourceStepsWrapRoundTheTilePicturesAndTheCentreFollows) {
  const auto& list = bitmapSourceList();
  // The cases below index the list up to 47 and expect the wrap at 48, so a list of another length
  // stops the test here.
  ASSERT_EQ(list.size(), 48u);
  // The roll-up's index counts from 1 and the list from 0, so index 16 is list[15]. A picture off
  // the list counts as index 1, and the next step therefore goes to entry 2, not to entry 1.
  struct Case {
    const char* what;
    std::string loaded;  // empty: a picture that is not in the list
    int index;
    int delta;
    int after;
  } cases[] = {
      {"previous at 1 wraps to 48", "data/gfx/" + list[0], 1, -1, 48},
      {"next at 48 wraps to 1", "data/gfx/" + list[47], 48, 1, 1},
      {"next in the middle", "data/gfx/" + list[15], 16, 1, 17},
      {"a picture off the list starts at 1", "data/gfx/UI/common/common_blank_button.yaml", 1, 1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node::create("tile");
    auto* source = node->gameObject()->add<BitmapSource>();
    node->gameObject()->add<Sprite>();
    source->load(c.loaded);
    host.refreshEditingObject(node->gameObject());
    auto* r = host.find<BitmapSourceRollup>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bitmapIndex, c.index);
    // The label shows the loaded path as it is, also for a picture that is not in the list.
    EXPECT_EQ(textOf(*r->descFilenameLabel), "Bitmap: " + c.loaded);
    (c.delta < 0 ? r->changePrevDescButton : r->changeNextDescButton)->clickHandler();
    EXPECT_EQ(r->bitmapIndex, c.after);
    // The list holds names relative to data/gfx/, and the step must load the full path.
    const std::string now = "data/gfx/" + list[c.after - 1];
    EXPECT_EQ(source->descFilename(), now);
    EXPECT_EQ(textOf(*r->descFilenameLabel), "Bitmap: " + now);
    // The node ends with this round of the loop, and the roll-ups refer to its components, so they
    // are let go first.
    host.drop();
  }
  // Pins both ends of the list, so that the wrap cases are known to run between these two
  // pictures.
  EXPECT_EQ(list[47], "portal_base.yaml");
  EXPECT_EQ(list[0], "empty.yaml");
}

TEST_F(EngineRollupsTest, BitmapSourcePauseAndCentrePoint) {
  auto* source = go().add<BitmapSource>();
  go().add<Sprite>();
  source->load("data/gfx/" + bitmapSourceList()[15]);
  // Two different values stepped in opposite directions, (3, 4) to (2, 5), so that swapped axes or
  // swapped buttons cannot pass.
  source->setCenterPoint({3, 4});
  source->setPaused(true);
  inspect();
  auto* r = host.find<BitmapSourceRollup>();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->pauseCheckbox->checked());
  // Building the roll-up sets the checkbox, and that must not resume a paused source.
  EXPECT_TRUE(source->isPaused());
  EXPECT_EQ(textOf(*r->centerXInput), "Center.x: 3");
  EXPECT_EQ(textOf(*r->centerYInput), "Center.y: 4");
  clickDown(*r->centerXInput);
  clickUp(*r->centerYInput);
  EXPECT_EQ(source->centerPoint(), (Vec2{2, 5}));
  EXPECT_EQ(textOf(*r->centerXInput), "Center.x: 2");
  EXPECT_EQ(textOf(*r->centerYInput), "Center.y: 5");
  r->pauseCheckbox->press();
  EXPECT_FALSE(source->isPaused());
}

TEST_F(EngineRollupsTest, HitBoxStepsKeepItCentredAndStopAtZero) {
  auto* receiver = go().add<EventReceiver>();
  auto* sprite = go().add<Sprite>();
  // Used by the resize row only; the other rows step the box whatever the sprite's size.
  sprite->setDrawSize({64, 32});
  // A step recentres only its own axis: width 11 gives x = -11 / 2 = -5.5 while y stays 0.
  // Resizing takes the sprite's 64 by 32 and centres both axes, at -32 and -16.
  struct Step {
    const char* what;
    Vec2 before;  // width, height
    // The roll-up is handed in, not captured, because each row has it built again.
    std::function<void(EventReceiverRollup&)> click;
    double x, y, width, height;
  } steps[] = {
      {"width up from 10", {10, 20}, [](auto& r) { clickUp(*r.widthInput); }, -5.5, 0, 11, 20},
      {"height down", {10, 20}, [](auto& r) { clickDown(*r.heightInput); }, 0, -9.5, 10, 19},
      {"width down at 0 changes nothing",
       {0, 20},
       [](auto& r) { clickDown(*r.widthInput); },
       0,
       0,
       0,
       20},
      {"height down at 0 changes nothing",
       {5, 0},
       [](auto& r) { clickDown(*r.heightInput); },
       0,
       0,
       5,
       0},
      {"resize to the sprite",
       {10, 20},
       [](auto& r) { r.resizeButton->clickHandler(); },
       -32,
       -16,
       64,
       32},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Puts the corner back to (0, 0), which is off centre for a box with a size, so that each row
    // starts alone and the recentring can be seen.
    receiver->setBox(0, 0, s.before.x, s.before.y);
    inspect();
    auto* r = host.find<EventReceiverRollup>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(textOf(*r->widthInput), "Width: " + inspectorNumber(s.before.x));
    s.click(*r);
    // Exact comparison holds because halves of whole numbers have an exact binary form.
    EXPECT_EQ(receiver->x, s.x);
    EXPECT_EQ(receiver->y, s.y);
    EXPECT_EQ(receiver->width, s.width);
    EXPECT_EQ(receiver->height, s.height);
    EXPECT_EQ(textOf(*r->widthInput), "Width: " + inspectorNumber(s.width));
    EXPECT_EQ(textOf(*r->heightInput), "Height: " + inspectorNumber(s.height));
  }
}

TEST_F(EngineRollupsTest, ResizeWithoutASpriteDoesNothing) {
  auto* receiver = go().add<EventReceiver>();
  // This box is not centred, as a width of 3 would need x = -1.5, so an x that stays at -1 shows
  // that nothing was recentred either.
  receiver->setBox(-1, -2, 3, 4);
  inspect();
  host.find<EventReceiverRollup>()->resizeButton->clickHandler();
  EXPECT_EQ(receiver->x, -1);
  EXPECT_EQ(receiver->width, 3);
  EXPECT_EQ(receiver->height, 4);
}

TEST_F(EngineRollupsTest, AudioStepsWrapRoundTheListAndPlayEachSound) {
  const auto& list = audioSourceList();
  // Guards the expected indices: the wrap below runs between entry 10 and entry 1.
  ASSERT_EQ(list.size(), 10u);
  // A file off the list counts as entry 1, so next gives entry 2 and previous wraps to entry 10.
  // The held name may have the data/sfx/ prefix or not; after a step it is the full path.
  struct Case {
    const char* what;
    std::string held;
    int index;
    int delta;
    const char* loaded;
  } cases[] = {
      {"a file off the list: next is entry 2", "data/sfx/get_star.wav", 1, 1, "bison.wav"},
      {"a file off the list: previous is entry 10", "data/sfx/get_star.wav", 1, -1,
       "unloading.wav"},
      {"next at 10 wraps to 1", "data/sfx/unloading.wav", 10, 1, "sfx_wolf1.wav"},
      {"a bare entry name is found too", "deer.wav", 3, 1, "eagle.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node::create("speaker");
    auto* source = node->gameObject()->add<AudioSource>();
    source->load(AudioSource::EFFECT, c.held);
    host.refreshEditingObject(node->gameObject());
    auto* r = host.find<AudioRollup>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->audioIndex, c.index);
    EXPECT_EQ(textOf(*r->filenameLabel), "Audio: " + c.held);
    // Cleared right before the click, so that exactly one play can be counted and it must come
    // from the step.
    audio().clearRecords();
    (c.delta < 0 ? r->changePrevButton : r->changeNextButton)->clickHandler();
    const std::string file = std::string("data/sfx/") + c.loaded;
    EXPECT_EQ(source->fileName(), file);
    // The step loads another file but must keep the kind of sound the source had.
    EXPECT_EQ(source->audioType(), AudioSource::EFFECT);
    EXPECT_TRUE(source->loaded());
    auto plays = audio().records(AudioRecord::Kind::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, file);
    EXPECT_EQ(textOf(*r->filenameLabel), "Audio: " + file);
    host.drop();
  }
}

TEST_F(EngineRollupsTest, BodyTypeStepsRoundTheThreeTypes) {
  auto* body = go().add<Body>();
  // The types form a ring of static, kinematic, dynamic: one step back from static gives dynamic,
  // one forward from dynamic gives static.
  struct Step {
    BodyType before;
    int delta;
    BodyType after;
    const char* text;
  } steps[] = {
      {BodyType::Static, -1, BodyType::Dynamic, "Type: DYNAMIC"},
      {BodyType::Dynamic, 1, BodyType::Static, "Type: STATIC"},
      {BodyType::Static, 1, BodyType::Kinematic, "Type: KINEMATIC"},
      {BodyType::Kinematic, -1, BodyType::Static, "Type: STATIC"},
  };
  // Indexed by the enum's value, so the order here must match the order of BodyType.
  const char* names[] = {"Type: STATIC", "Type: KINEMATIC", "Type: DYNAMIC"};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    // Set before the roll-up is built, so each row starts from its own type and the first text is
    // checked too.
    body->setType(s.before);
    inspect();
    auto* r = host.find<BodyRollup>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(textOf(*r->typeInput), names[static_cast<int>(s.before)]);
    (s.delta < 0 ? clickDown : clickUp)(*r->typeInput);
    EXPECT_EQ(body->type(), s.after);
    EXPECT_EQ(textOf(*r->typeInput), s.text);
  }
}

TEST_F(EngineRollupsTest, AnimationLoopFlagOfTheFirstSlot) {
  auto* anim = go().add<KeyframeAnimation>();
  inspect();
  auto* r = host.find<AnimationRollup>();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->loopCheckbox->checked());
  // Showing the flag of an animation without keys adds no slot to it.
  EXPECT_EQ(anim->slotCount(), 0u);
  r->loopCheckbox->press();
  EXPECT_TRUE(anim->loop(0));
  // Building anew shows that the flag is read from the animation and not remembered by the old
  // checkbox.
  host.drop();
  inspect();
  EXPECT_TRUE(host.find<AnimationRollup>()->loopCheckbox->checked());
  host.find<AnimationRollup>()->loopCheckbox->press();
  EXPECT_FALSE(anim->loop(0));
}

TEST_F(EngineRollupsTest, ListenerRollupHoldsTheRemoveButtonOnly) {
  go().add<AudioListener>();
  inspect();
  auto* r = host.find<ListenerRollup>();
  ASSERT_NE(r, nullptr);
  // The two children are the caption and the remove button.
  EXPECT_EQ(r->node()->childCount(), 2u);
  EXPECT_NE(r->minusButton, nullptr);
}

}  // namespace
}  // namespace quop::testing
