// The keyframe timeline: what the strip draws, scrubbing, a key grabbed and moved in time
// keeping its pose, the buttons taking their own releases, panning along time, saving the
// slot to a file the engine reads back, and the editor showing the strip only for animated
// objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_parts.h"
#include "editor/timeline.h"
#include "engine/base/log.h"
#include "engine/gfx/description.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// An animated object with keys at 0, 5 and 20, each at its own place, under the strip.
class TimelineTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Node* n = director().currentScene()->addChild(Node::create("animated"));
    object = n;
    anim = n->gameObject()->add<KeyframeAnimation>();
    for (double t : {0.0, 5.0, 20.0}) anim->setKey(0, key(t, t * 10));
    strip = std::make_shared<Timeline>(784, 100);
    strip->setPos(0, 0);
    UIManager::addWidget(strip);
    strip->setEditingObject(n->gameObject());
  }
  void TearDown() override {
    if (strip) UIManager::removeWidgetPurge(*strip);
    EditorTest::TearDown();
  }
  static KeyframeDesc key(double time, double x) {
    KeyframeDesc k;
    k.time = time;
    k.x = x;
    k.y = -x;
    return k;
  }
  std::vector<double> times() const { return anim->keyTimes(0); }
  double keyX(double time) const {
    for (const KeyframeDesc& k : anim->slot(0)->keys)
      if (k.time == time) return k.x;
    ADD_FAILURE() << "no key at " << time;
    return -1;
  }
  // A left drag along the key row from x to x2, released there.
  static void dragKeyRow(double x, double x2, double y = 50) { drag({x, y}, {x2, y}, 5); }
  void clickButton(const Button& b) { click(b.getPos() + Vec2{5, 5}); }
  std::vector<TimelineMark> marksOf(TimelineMark::Kind kind, Color c = {}) const {
    std::vector<TimelineMark> out;
    for (const TimelineMark& m : strip->marks(0))
      if (m.kind == kind && (c == Color{} || m.color == c)) out.push_back(m);
    return out;
  }

  Node* object = nullptr;
  KeyframeAnimation* anim = nullptr;
  std::shared_ptr<Timeline> strip;
};

TEST_F(TimelineTest, TheStripDrawsSeventyNineCellsLabelsEveryThirtyStepsKeysAndTheCursor) {
  EXPECT_EQ(strip->timeCapacity, 78);
  EXPECT_EQ(strip->endTime, 78);
  const std::vector<TimelineMark> cells = marksOf(TimelineMark::CELL);
  ASSERT_EQ(cells.size(), 79u);
  EXPECT_DOUBLE_EQ(cells.back().x2, 790) << "the last cell reaches past the right edge";
  EXPECT_DOUBLE_EQ(cells.front().y1, 30);
  const auto labels = [&] {
    std::vector<std::pair<std::string, double>> out;
    for (const TimelineMark& m : marksOf(TimelineMark::TEXT)) out.emplace_back(m.text, m.x1);
    return out;
  };
  using Labels = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(labels(), (Labels{{"0", 0}, {"30", 300}, {"60", 600}}));
  std::vector<double> keys;
  for (const TimelineMark& m : marksOf(TimelineMark::CIRCLE, {1, 1, 1, 1})) keys.push_back(m.x1);
  EXPECT_EQ(keys, (std::vector<double>{5, 55, 205}));
  const std::vector<TimelineMark> cursor = marksOf(TimelineMark::LINE, {1, 0, 0, 1});
  ASSERT_EQ(cursor.size(), 1u);
  EXPECT_DOUBLE_EQ(cursor[0].x1, 5);
  // Drawn above the strip's own depth: the grey ground first, the cursor on top.
  EXPECT_EQ(strip->marks(7).front().depth, 7);
  EXPECT_EQ(cursor[0].depth, 3);
}

TEST_F(TimelineTest, DraggingScrubsTheAnimationAndAPressOnTheTimeRowGrabsNoKey) {
  // Over the key at 5, but on the time row.
  drag({55, 20}, {125, 20}, 5);
  EXPECT_EQ(strip->getCurrentTime(), 12);
  EXPECT_EQ(times(), (std::vector<double>{0, 5, 20}));
  // The object takes the animation's pose there: 12 lies between 5 (50) and 20 (200).
  EXPECT_DOUBLE_EQ(object->position().x, 120);
  // Between the keys of the key row nothing is grabbed either.
  dragKeyRow(105, 305);
  EXPECT_EQ(strip->getCurrentTime(), 30);
  EXPECT_EQ(times(), (std::vector<double>{0, 5, 20}));
}

// However the key is pressed inside its cell, it lands where it is released with the pose it
// had, and no key is left behind.
TEST_F(TimelineTest, AKeyMovedFromFiveToTwelveKeepsThePoseOfFive) {
  for (double pressX : {51.0, 55.0, 60.0}) {
    SCOPED_TRACE(pressX);
    anim->removeKey(0, 12);
    anim->setKey(0, key(5, 50));
    press({pressX, 50});
    moveTo({pressX, 50}, {90, 50}, MOUSE_LEFT);
    ASSERT_TRUE(strip->dragToMove);
    EXPECT_EQ(strip->newTime, 9);
    EXPECT_EQ(marksOf(TimelineMark::CIRCLE, {1, 0, 0, 1}).size(), 1u) << "where it would go";
    moveTo({90, 50}, {125, 50}, MOUSE_LEFT);
    release({125, 50});
    EXPECT_EQ(times(), (std::vector<double>{0, 12, 20}));
    EXPECT_DOUBLE_EQ(keyX(12), 50);
    EXPECT_FALSE(strip->dragToMove) << "the grab ends with the release that moved it";
    EXPECT_TRUE(marksOf(TimelineMark::CIRCLE, {1, 0, 0, 1}).empty());
  }
}

TEST_F(TimelineTest, AKeyReleasedInItsOwnColumnStaysAsItWas) {
  const KeyframeSlotDesc before = *anim->slot(0);
  dragKeyRow(52, 58);
  EXPECT_EQ(*anim->slot(0), before);
}

TEST_F(TimelineTest, TheButtonsTakeTheirReleaseSoAMovedKeyStaysWhereItWasPut) {
  dragKeyRow(55, 125);
  ASSERT_EQ(times(), (std::vector<double>{0, 12, 20}));
  ASSERT_EQ(strip->getCurrentTime(), 5);
  object->setPosition({-7, 3});
  clickButton(*strip->setKeyButton);
  EXPECT_EQ(times(), (std::vector<double>{0, 5, 12, 20})) << "a key at the cursor, no move";
  EXPECT_DOUBLE_EQ(keyX(5), -7);
  EXPECT_DOUBLE_EQ(keyX(12), 50);
  clickButton(*strip->removeKeyButton);
  EXPECT_EQ(times(), (std::vector<double>{0, 12, 20}));
  // Sync anchor: the keys are relative to where the object stands now.
  object->setPosition({100, 0});
  clickButton(*strip->syncAnchorButton);
  EXPECT_EQ(anim->anchorPosition(), (Vec2{100, 0}));
  EXPECT_EQ(times(), (std::vector<double>{0, 12, 20}));
}

TEST_F(TimelineTest, PanningByWholeStepsStopsAtTheStartAndAnotherObjectEndsIt) {
  press({400, 50}, 2);
  EXPECT_TRUE(strip->panning);
  const struct {
    double dx;
    int start;
  } moves[] = {{-25, 2}, {-16, 4}, {30, 1}, {40, 0}, {-12, 1}, {-3, 1}};
  Vec2 at{400, 50};
  for (const auto& m : moves) {
    moveTo(at, at + Vec2{m.dx, 0}, MOUSE_RIGHT);
    at += Vec2{m.dx, 0};
    EXPECT_EQ(strip->startTime, m.start) << m.dx;
    EXPECT_EQ(strip->endTime, m.start + 78);
  }
  // Another object: the pan ends, the view and the cursor stay.
  strip->setEditingObject(object->gameObject());
  EXPECT_FALSE(strip->panning);
  moveTo(at, at + Vec2{-50, 0}, MOUSE_RIGHT);
  EXPECT_EQ(strip->startTime, 1);
  release(at, 2);
  // Keys in view are offset by the view's start.
  EXPECT_EQ(strip->getVisiblePositions(), (std::vector<double>{40, 190}));
}

TEST_F(TimelineTest, SaveWritesSlotZeroToAFileTheEngineReadsBack) {
  documents();
  anim->setKey(1, key(3, 3));  // not saved
  clickButton(*strip->saveButton);
  const std::filesystem::path file = documents() / TIMELINE_SAVE_FILE;
  const auto readBack = [&] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto desc = parseKeyframeAnimationDesc(text.str(), error);
    EXPECT_TRUE(desc) << error;
    KeyframeAnimation back;
    if (desc) back.fromDesc(*desc);
    return back.toDesc();
  };
  KeyframeAnimationDesc back = readBack();
  ASSERT_EQ(back.slots.size(), 1u);
  EXPECT_EQ(back.slots[0], *anim->slot(0));
  // Each Save replaces the file.
  anim->removeKey(0, 20);
  clickButton(*strip->saveButton);
  back = readBack();
  ASSERT_EQ(back.slots.size(), 1u);
  EXPECT_EQ(back.slots[0], *anim->slot(0));
}

TEST_F(TimelineTest, ASaveThatCannotBeWrittenSaysWhereAndWhy) {
  const std::filesystem::path notAFolder = documents() / "plain file";
  std::ofstream(notAFolder) << "x";
  const struct {
    std::filesystem::path folder;
    bool fileIsAFolder;
    const char* reason;
  } cases[] = {
      {documents(), true, "Is a directory"},
      {notAFolder, false, "Not a directory"},
  };
  for (const auto& c : cases) {
    device().set("documents", c.folder.string());
    const std::filesystem::path file = c.folder / TIMELINE_SAVE_FILE;
    if (c.fileIsAFolder) std::filesystem::create_directories(file / "keep");
    LogCapture log;
    EXPECT_FALSE(strip->save()) << c.reason;
    EXPECT_TRUE(log.contains("cannot write " + file.string() + ": ")) << c.reason;
    EXPECT_TRUE(log.contains(c.reason)) << log.lines().back();
    if (c.fileIsAFolder) {
      EXPECT_TRUE(std::filesystem::exists(file / "keep")) << "what stood there is left alone";
      EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    }
  }
}

// The editor shows the strip across the top while the selection has a keyframe animation.
TEST_F(TimelineTest, TheEditorShowsTheStripOnlyForAnAnimatedSelection) {
  Node* level = open();
  Node* animated = EditorTest::object(*level, {300, 300});
  animated->gameObject()->add<KeyframeAnimation>();
  Node* plain = EditorTest::object(*level, {600, 300});
  const auto shown = [] {
    const EditorControls* c = editorControls();
    return c && c->timeline && UIManager::hasWidget(*c->timeline);
  };
  EditorSelection::set(animated);
  ASSERT_TRUE(shown());
  auto* t = dynamic_cast<Timeline*>(editorControls()->timeline.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPos(), (Vec2{0, 0}));
  EXPECT_EQ(t->getRect(), (Vec2{784, 100}));
  EXPECT_EQ(t->editingObject.get(), animated->gameObject());
  EditorSelection::set(plain);
  EXPECT_FALSE(shown());
  EditorSelection::set(animated);
  EXPECT_TRUE(shown());
  EditorSelection::set(nullptr);
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace quop::testing
