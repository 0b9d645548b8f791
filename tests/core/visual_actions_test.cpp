// Visual and sound actions on a hand-driven fixed step: values along the way, end states
// after a suppress, the spring move's flooring, arrival, waiting and zooms, and sounds.
#include "core/visual_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/helpers.h"
#include "engine/audio/audio.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sound_files.h"

namespace quop {
namespace {

using Make = std::function<ExecutionPtr(GameObject*)>;
using Read = std::function<double(Node&)>;

// Drives actions by hand on a small tree of nodes, so every value can be worked out from the
// number of updates. One update stands for 1/60 s. Tests push an action, call step for a chosen
// number of updates, then read transforms, sprites or text. An action leaves the director's list
// when it ends, so running() turns false once nothing is left.
class VisualActionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rebuild();
  }
  // root (sprite, text) > bare child > grandchild (sprite); root > second child (sprite).
  void rebuild() {
    // Actions refer to objects in the old tree, so they are dropped before the next line destroys
    // it.
    director().actions().clear();
    root = Node::create("root");
    // Alpha 0.3 is neither end of a fade, so a sprite the fade misses shows up.
    root->gameObject()->add<Sprite>()->setAlpha(0.3);
    root->gameObject()->add<TextDrawer>()->setColor(Color{0.5f, 0.5f, 0.5f, 0.5f});
    // This node gets no sprite, so the grandchild beneath it shows whether a fade passes through a
    // node that has nothing to fade.
    Node* bare = root->addChild(Node::createBare("bare"));
    grandchild = bare->addChild(Node::create("grandchild"));
    grandchild->gameObject()->add<Sprite>()->setAlpha(0.3);
    second = root->addChild(Node::create("second"));
    second->gameObject()->add<Sprite>()->setAlpha(0.3);
    // None of these values is a default, so putting back the old state can be told from resetting
    // to zero.
    Transform* t = root->transform();
    t->setPosition(10, 20);
    t->setRotation(0.25);
    t->setAnchor({1, 1});
  }
  GameObject* go() { return root->gameObject(); }
  Transform& tf() { return *root->transform(); }
  static double alphaOf(Node* n) { return n->gameObject()->get<Sprite>()->alpha(); }
  std::vector<double> alphas() {
    return {alphaOf(root.get()), alphaOf(grandchild), alphaOf(second)};
  }
  Color textColor() { return go()->get<TextDrawer>()->color(); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) director().actions().update();
  }
  bool running() { return director().actions().count() != 0; }

  // Owns the whole tree; the two raw pointers below point into it and are set again by each
  // rebuild.
  std::unique_ptr<Node> root;
  Node* grandchild = nullptr;
  Node* second = nullptr;
};

TEST_F(VisualActionsTest, ValuesAlongTheWayAndAtTheEnd) {
  struct Point {
    // Counted from the push, not from the previous point, so the points of a case must be in
    // rising order.
    int update;
    double value;
    bool done;
  };
  struct Case {
    const char* what;
    Make make;
    Read read;
    std::vector<Point> points;
  };
  Read grandchildAlpha = [this](Node&) { return alphaOf(grandchild); };
  Read x = [](Node& n) { return n.transform()->x(); };
  Read rotation = [](Node& n) { return n.transform()->rotation(); };
  Read scale = [](Node& n) { return n.transform()->scale().x; };
  Read textAlpha = [](Node& n) { return n.gameObject()->get<TextDrawer>()->color().a; };
  // Lengths turn into updates at 60 a second, and most timed actions end one update after reaching
  // their target. A fade of 0.5 s shows n/30 at update n and ends in update 31. The pop of 0.2 s
  // takes 12 updates: 1.15 at 3, the peak of 1.3 at 6, 1.15 again at 9, and it ends in 13.
  // Duration 0 ends in the first update.
  const std::vector<Case> cases = {
      {"fade in over 0.5 s, the whole subtree",
       [](GameObject* g) { return std::make_unique<FadeInExecution>(g, 0.5); },
       grandchildAlpha,
       {{1, 1.0 / 30, false}, {15, 0.5, false}, {30, 1, false}, {31, 1, true}}},
      {"fade out of duration 0 ends on its first update",
       [](GameObject* g) { return std::make_unique<FadeOutExecution>(g, 0); },
       grandchildAlpha,
       {{1, 0, true}}},
      {"text fade in",
       [](GameObject* g) { return std::make_unique<FadeInFontExecution>(g, 0.5); },
       textAlpha,
       {{15, 0.5, false}, {31, 1, true}}},
      {"text fade out",
       [](GameObject* g) { return std::make_unique<FadeOutFontExecution>(g, 0.5); },
       textAlpha,
       {{15, 0.5, false}, {31, 0, true}}},
      {"linear move from where it stands at its start",
       [](GameObject* g) { return std::make_unique<MoveToExecution>(g, 1.0, 110, 0); },
       x,
       {{30, 80, false}, {60, 110, false}, {61, 110, true}}},
      {"linear move of duration 0 jumps at once",
       [](GameObject* g) { return std::make_unique<MoveToExecution>(g, 0, -5, 7); },
       x,
       {{1, -5, true}}},
      {"rotation",
       [](GameObject* g) { return std::make_unique<RotateExecution>(g, 2.25, 0.1, 5, 6); },
       rotation,
       {{3, 1.25, false}, {7, 2.25, true}}},
      {"pop of 0.2 s to 1.3 peaks half-way",
       [](GameObject* g) { return std::make_unique<PopExecution>(g, 0.2, 1.3); },
       scale,
       {{3, 1.15, false}, {6, 1.3, false}, {9, 1.15, false}, {12, 1.0, false}, {13, 1, true}}},
      {"pop of duration 0",
       [](GameObject* g) { return std::make_unique<PopExecution>(g, 0, 1.3); },
       scale,
       {{1, 1, true}}},
      {"scale",
       [](GameObject* g) { return std::make_unique<ScaleToExecution>(g, 0.1, 1, 2); },
       scale,
       {{3, 1.5, false}, {7, 2, true}}},
  };
  for (const auto& c : cases) {
    rebuild();
    ExecutionPtr action = c.make(go());
    // Made at x = 10 but moved to 50 before its first update, the move to 110 must be at 80
    // half-way. A start taken in the constructor would give 60.
    tf().setPosition(50, 20);  // after construction: a move starts from here
    director().actions().push(std::move(action));
    int done = 0;
    for (const auto& p : c.points) {
      // Only the updates missing since the last point are run.
      step(p.update - done);
      done = p.update;
      EXPECT_NEAR(c.read(*root), p.value, 1e-6) << c.what << ", update " << p.update;
      EXPECT_EQ(!running(), p.done) << c.what << ", update " << p.update;
    }
  }
}

TEST_F(VisualActionsTest, SuppressLeavesTheEndState) {
  struct Case {
    const char* what;
    Make make;
    // With 0 the action is pushed but never updated, so it must reach its end state without having
    // started.
    int updatesBefore;
    std::function<void()> check;
  };
  // For the shake's position, which is compared with a small tolerance instead of exactly.
  auto near = [](Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
  };
  const std::vector<Case> cases = {
      {"fade in before its start",
       [](GameObject* g) { return std::make_unique<FadeInExecution>(g, 1); }, 0,
       [&] {
         EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1}));
       }},
      {"fade out half-way", [](GameObject* g) { return std::make_unique<FadeOutExecution>(g, 1); },
       30,
       [&] {
         EXPECT_EQ(alphas(), (std::vector<double>{0, 0, 0}));
       }},
      {"text fade in", [](GameObject* g) { return std::make_unique<FadeInFontExecution>(g, 1); },
       10,
       [&] {
         // All four channels go to 1, not only alpha, although the text began grey.
         EXPECT_EQ(textColor(), (Color{1, 1, 1, 1}));
       }},
      {"text fade out before its start",
       [](GameObject* g) { return std::make_unique<FadeOutFontExecution>(g, 1); }, 0,
       [&] {
         EXPECT_EQ(textColor(), (Color{0, 0, 0, 0}));
         // The alpha was set from a double but comes back as a widened float, so it equals 0.3f
         // and not 0.3.
         EXPECT_EQ(alphas(), (std::vector<double>{0.3f, 0.3f, 0.3f})) << "sprites untouched";
       }},
      {"linear move",
       [](GameObject* g) { return std::make_unique<MoveToExecution>(g, 1, 300, 400); }, 10,
       [&] {
         EXPECT_EQ(tf().position(), (Vec2{300, 400}));
       }},
      {"spring move with a zoom",
       [](GameObject* g) {
         return std::make_unique<MoveToSmoothExecution>(g, 0, 10, 20, 500, 20, 0.3, 0,
                                                        SmoothMoveZoom{false, true, 0, 0.5});
       },
       10,
       [&] {
         EXPECT_EQ(tf().position(), (Vec2{500, 20}));
         EXPECT_EQ(tf().scale(), (Vec2{1, 1}));
       }},
      {"rotation half-way keeps the anchor it set",
       [](GameObject* g) { return std::make_unique<RotateExecution>(g, 2, 1, 5, 6); }, 30,
       [&] {
         // A suppressed rotation takes its final angle but leaves its own anchor in place. One
         // that runs to its end puts the old anchor back, as a later test shows.
         EXPECT_EQ(tf().rotation(), 2);
         EXPECT_EQ(tf().anchor(), (Vec2{5, 6}));
       }},
      {"shake settles where it began",
       [](GameObject* g) { return std::make_unique<ShakeExecution>(g, 1, 0.3, 4); }, 10,
       [&] {
         EXPECT_EQ(tf().rotation(), 0.25);
         EXPECT_TRUE(near(tf().position(), {10, 20}));
       }},
      {"pop half-way", [](GameObject* g) { return std::make_unique<PopExecution>(g, 0.2, 1.3); }, 6,
       [&] {
         // Suppressed at its peak of 1.3, the pop still has to come back to 1.
         EXPECT_EQ(tf().scale(), (Vec2{1, 1}));
       }},
      {"scale", [](GameObject* g) { return std::make_unique<ScaleToExecution>(g, 1, 1, 2.5); }, 10,
       [&] {
         EXPECT_EQ(tf().scale(), (Vec2{2.5, 2.5}));
       }},
  };
  for (const auto& c : cases) {
    rebuild();
    director().actions().push(c.make(go()));
    step(c.updatesBefore);
    // If the action had already ended, suppressing would do nothing and the check would prove
    // nothing.
    ASSERT_TRUE(running()) << c.what;
    director().actions().suppressAll();
    // The checks run inside lambdas that don't know their case, so the trace names it for them.
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST_F(VisualActionsTest, SuppressAfterTheEndChangesNothing) {
  struct Case {
    const char* what;
    std::unique_ptr<TimedExecution> action;
    int updates;
  };
  // Filled with push_back because the cases own their actions and can't be copied out of an
  // initializer list.
  std::vector<Case> cases;
  cases.push_back({"pop", std::make_unique<PopExecution>(go(), 0.2, 1.3), 13});
  cases.push_back({"scale", std::make_unique<ScaleToExecution>(go(), 0.1, 1, 2), 7});
  for (auto& c : cases) {
    // Driven directly, since the director's list drops an action that has ended and would never
    // suppress it.
    c.action->onStart();
    for (int i = 0; i < c.updates; ++i) c.action->onUpdate();
    ASSERT_TRUE(c.action->isDone()) << c.what;
    // A scale of 4 is no end state of either action, so a late write by onSuppress would be seen.
    tf().setScale(4);
    c.action->onSuppress();
    EXPECT_EQ(tf().scale(), (Vec2{4, 4})) << c.what;
  }
}

TEST_F(VisualActionsTest, ARotationThatFinishesPutsBackThePreviousAnchor) {
  director().actions().push(std::make_unique<RotateExecution>(go(), 1, 0.1, 5, 6));
  // Of the 6 updates of travel, 3 are done here, so the rotation's own anchor is in force; the
  // next 4 finish it.
  step(3);
  EXPECT_EQ(tf().anchor(), (Vec2{5, 6}));
  step(4);
  EXPECT_FALSE(running());
  EXPECT_EQ(tf().rotation(), 1);
  EXPECT_EQ(tf().anchor(), (Vec2{1, 1}));
}

TEST_F(VisualActionsTest, AShakeStaysWithinItsLimitsAndDiesDown) {
  director().actions().push(std::make_unique<ShakeExecution>(go(), 0.5, 0.2, 3));
  for (int i = 1; i <= 30; ++i) {
    step();
    // The limits shrink in a straight line: at update 15 the damping is 0.5, so the angle stays
    // within 0.1 and each offset within 1.5.
    double damp = 1 - i / 30.0;
    // Measured from zero, not from the starting 0.25: at update 1 the limit is about 0.193, so the
    // shake replaces the node's angle while it runs.
    EXPECT_LE(std::fabs(tf().rotation()), 0.2 * damp + 1e-12) << "update " << i;
    // At update 30 the damping is zero and can't be divided out.
    if (damp > 0) {
      // Dividing by the damping gives back the raw offset, which must be a whole number from -3 to
      // 3.
      double dx = (tf().x() - 10) / damp, dy = (tf().y() - 20) / damp;
      EXPECT_NEAR(dx, std::round(dx), 1e-6) << "whole offsets, update " << i;
      EXPECT_LE(std::fabs(dx), 3 + 1e-9);
      EXPECT_LE(std::fabs(dy), 3 + 1e-9);
    }
  }
  step();
  EXPECT_FALSE(running());
  EXPECT_EQ(tf().rotation(), 0.25);
  EXPECT_EQ(tf().position(), (Vec2{10, 20}));
}

TEST_F(VisualActionsTest, ALoopOfTwoMovesAlternatesUntilSuppressed) {
  tf().setPosition(0, 0);
  director().actions().push(std::make_unique<LoopExecution>(
      nullptr, executionList(std::make_unique<MoveToExecution>(go(), 0.1, 100, 0),
                             std::make_unique<MoveToExecution>(go(), 0.1, 0, 50))));
  // Each move takes 6 updates of travel and one more to end, so every 7 updates finish one child.
  step(7);
  EXPECT_EQ(tf().position(), (Vec2{100, 0}));
  step(7);
  EXPECT_EQ(tf().position(), (Vec2{0, 50}));
  step(7);
  EXPECT_EQ(tf().position(), (Vec2{100, 0})) << "a second turn";
  step(3);
  EXPECT_TRUE(running());
  // Only 3 updates into the second move, suppressing jumps to that move's target.
  director().actions().suppressAll();
  EXPECT_EQ(tf().position(), (Vec2{0, 50})) << "the last child's destination";
}

// --- The spring move.

TEST_F(VisualActionsTest, ASpringMoveShowsWholePixelsThenArrivesExactly) {
  tf().setPosition(0, 0);
  // A duration of 0 selects the spring; a positive one, used in later tests, selects travel at a
  // steady speed.
  director().actions().push(
      std::make_unique<MoveToSmoothExecution>(go(), 0, 0, 0, 100, 0, 0.3, 0, SmoothMoveZoom{}));
  // The same spring, step by step, to know where it should stand.
  Vec2 p{0, 0}, vel{0, 0};
  int update = 0;
  while (true) {
    p = springInterpolate(p, {100, 0}, 0.3, vel, FIXED_UPDATE_INTERVAL);
    ++update;
    step();
    // Closer than 0.1 counts as arrived. The loop stops before the check below because the action
    // now stands exactly on its target, not on the floored spring value.
    if (std::fabs(p.x - 100) < 0.1) break;
    ASSERT_TRUE(running()) << "update " << update;
    // Only the shown position is floored; the spring keeps its fractions. If the floored value
    // were fed back, the two would drift apart.
    EXPECT_EQ(tf().position(), (Vec2{std::floor(p.x), std::floor(p.y)})) << "update " << update;
    // Turns a spring that never arrives into a failure instead of an endless loop.
    ASSERT_LT(update, 10000);
  }
  // Rules out a move that merely jumps to its target.
  EXPECT_GT(update, 10);
  EXPECT_FALSE(running());
  EXPECT_EQ(tf().position(), (Vec2{100, 0}));
}

TEST_F(VisualActionsTest, ASpringMoveWaitsItsIdleTimeOnEveryTurnOfALoop) {
  tf().setPosition(0, 0);
  director().actions().push(std::make_unique<LoopExecution>(
      nullptr, executionList(std::make_unique<MoveToSmoothExecution>(go(), 0.1, 0, 0, 60, 0, 0.3,
                                                                     0.5, SmoothMoveZoom{}))));
  // The wait of 0.5 s uses up updates 1 to 30, and travel begins with update 31.
  step(30);
  EXPECT_EQ(tf().position(), (Vec2{0, 0})) << "30 updates fill 0.5 s";
  step();
  // Travel of 0.1 s is 6 updates over 60 pixels, so 10 for each.
  EXPECT_EQ(tf().position(), (Vec2{10, 0}));
  // It arrives and ends in the same update, the sixth, without the extra one a linear move takes.
  // The wait of the next turn therefore begins right after it.
  step(5);
  EXPECT_EQ(tf().position(), (Vec2{60, 0})) << "arrived after 0.1 s of travel";
  step(30);
  EXPECT_EQ(tf().position(), (Vec2{60, 0})) << "waits again at the start of the next turn";
  step();
  // The start is the point given to the constructor, not the place where the node stands, so a
  // loop repeats the same path.
  EXPECT_EQ(tf().position(), (Vec2{10, 0})) << "and travels from its start again";
}

TEST_F(VisualActionsTest, SpringMoveZooms) {
  struct Point {
    int update;
    double scale;
  };
  struct Case {
    const char* what;
    // The scale is 1 / (1 + share * offset), where the share runs from 0 to 1 over the zoom's part
    // of the way. Zooming out by 0.5 at half-way: 0.3 of the last 0.8 is 0.375, giving 1 / 1.1875,
    // about 0.842. With both zooms at three quarters: 0.25 of the last 0.5 is 0.5, and 1 / (1 +
    // 0.5 * 0.4) is about 0.833.
    SmoothMoveZoom zoom;
    std::vector<Point> points;
  };
  // A linear travel over 1 s from (0, 0) to (100, 0): update n is n/60 of the way, and the
  // move arrives in update 60.
  const std::vector<Case> cases = {
      {"no zoom", {}, {{1, 1}, {30, 1}, {60, 1}}},
      {"zoom out: full size to a fifth of the way, then shrinking to the end",
       {true, false, 0.5, 0},
       {{6, 1}, {12, 1}, {30, 1 / (1 + 0.3 / 0.8 * 0.5)}, {60, 1 / 1.5}}},
      {"zoom in: shrunk at the start, full size from four fifths of the way",
       {false, true, 0, 0.5},
       {{6, 1 / (1 + 0.5 * (1 - 0.1 / 0.8))}, {48, 1}, {60, 1}}},
      {"both: in over the first half, out over the second, full size half-way",
       {true, true, 0.4, 0.5},
       {{12, 1 / (1 + 0.5 * (1 - 0.2 / 0.5))},
        {30, 1},
        {45, 1 / (1 + 0.25 / 0.5 * 0.4)},
        {60, 1 / 1.4}}},
  };
  for (const auto& c : cases) {
    rebuild();
    director().actions().push(
        std::make_unique<MoveToSmoothExecution>(go(), 1.0, 0, 0, 100, 0, 0.3, 0, c.zoom));
    int done = 0;
    for (const auto& p : c.points) {
      step(p.update - done);
      done = p.update;
      EXPECT_NEAR(tf().scale().x, p.scale, 1e-9) << c.what << ", update " << p.update;
      EXPECT_EQ(tf().scale().y, tf().scale().x) << c.what;
    }
    // The last point of each case is update 60, the arrival, so the move must already have left
    // the list.
    EXPECT_FALSE(running()) << c.what;
    // The zoom may leave the node shrunk, but it must not disturb where the move ends.
    EXPECT_EQ(tf().position(), (Vec2{100, 0})) << c.what;
  }
}

TEST_F(VisualActionsTest, ZoomsFromARecord) {
  auto record = Table::make();
  record->set("zoomOut", true);
  record->set("zoomOutRatioOffset", 0.25);
  record->set("zoomInRatioOffset", 9);  // read only with its flag
  SmoothMoveZoom z = SmoothMoveZoom::fromRecord(record.get());
  EXPECT_TRUE(z.zoomOut);
  EXPECT_FALSE(z.zoomIn);
  EXPECT_EQ(z.zoomOutRatioOffset, 0.25);
  EXPECT_EQ(z.zoomInRatioOffset, 0);
  // A null record is allowed and means no zoom at all.
  SmoothMoveZoom none = SmoothMoveZoom::fromRecord(nullptr);
  EXPECT_FALSE(none.zoomOut || none.zoomIn);
}

TEST_F(VisualActionsTest, AMoveWhoseNodeIsGoneLetsItsSequenceGoOn) {
  // Kept outside the fixture's tree so that it can be destroyed while the action is still running.
  auto doomed = Node::create("doomed");
  bool called = false;
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr,
      executionList(std::make_unique<MoveToSmoothExecution>(doomed->gameObject(), 0, 0, 0, 100, 0,
                                                            0.3, 0, SmoothMoveZoom{}),
                    std::make_unique<CallbackExecution>(nullptr, [&] { called = true; }))));
  step(2);
  // The move now refers to an object that is gone. It has to end by itself, or the callback behind
  // it in the sequence would never run.
  doomed.reset();
  step(2);
  EXPECT_TRUE(called);
  EXPECT_FALSE(running());
}

// --- Sound.

class PlaySoundTest : public VisualActionsTest {
 protected:
  void SetUp() override {
    VisualActionsTest::SetUp();
    // Needs the engine that the base SetUp prepares. Only this tag is loaded, so UI_cancel serves
    // below as a sound that isn't.
    AudioManager::load(writeToneWav(documents(), "click.wav", 0.2), "UI_click");
  }
  std::vector<AudioRecord> plays() { return audio().records(AudioRecord::Kind::PlayEffect); }
};

TEST_F(PlaySoundTest, PlaysAsItStartsAndFinishesAtOnce) {
  director().actions().push(std::make_unique<PlaySoundExecution>("UI_click"));
  // The tone lasts 0.2 s, but the action ends in this one update: it starts the sound and doesn't
  // wait for it.
  step();
  EXPECT_FALSE(running());
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_EQ(plays()[0].name, "UI_click");
  // Given only a tag, the action plays once at full volume.
  EXPECT_FALSE(plays()[0].loop);
  EXPECT_EQ(plays()[0].volume, 1);
}

TEST_F(PlaySoundTest, NothingPlaysWhenMutedUnknownOrSuppressedFirst) {
  struct Case {
    const char* what;
    const char* tag;
    bool muted;
    bool suppressFirst;
  };
  const std::vector<Case> cases = {
      {"muted", "UI_click", true, false},
      {"not loaded", "UI_cancel", false, false},
      {"suppressed before its start", "UI_click", false, true},
  };
  for (const auto& c : cases) {
    // Records and mute are set anew for each case, so nothing carries over from the one before.
    audio().clearRecords();
    AudioManager::mute(c.muted);
    auto action = std::make_unique<PlaySoundExecution>(c.tag, true, 0.5);
    PlaySoundExecution* raw = action.get();
    if (c.suppressFirst) {
      // Called directly on an action that was never pushed. Being done while holding no instance
      // id shows that it ended without playing.
      raw->onSuppress();
      EXPECT_TRUE(raw->isDone()) << c.what;
      EXPECT_FALSE(raw->instanceID()) << c.what;
      continue;
    }
    director().actions().push(std::move(action));
    step();
    EXPECT_FALSE(running()) << c.what << ": it still finishes";
    EXPECT_TRUE(plays().empty()) << c.what;
  }
  AudioManager::mute(false);
}

TEST_F(PlaySoundTest, ASuppressedSoundThatStartedGoesOnPlaying) {
  // The wait keeps the sequence alive after the sound action has ended, so there is still
  // something to suppress.
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<PlaySoundExecution>("UI_click", true, 0.5),
                             std::make_unique<WaitExecution>(nullptr, 1))));
  step(2);
  director().actions().suppressAll();
  // Suppressing must not start the sound a second time.
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_TRUE(plays()[0].loop);
  EXPECT_EQ(plays()[0].volume, 0.5);
  // The sound loops, so it can't have run out by itself; still playing means that nothing stopped
  // it.
  EXPECT_TRUE(audio().effectPlaying(plays()[0].id));
  EXPECT_TRUE(audio().records(AudioRecord::Kind::StopEffect).empty());
}

}  // namespace
}  // namespace quop
