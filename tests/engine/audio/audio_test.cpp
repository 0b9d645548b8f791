// Sound effects on the silent output: loading under ids, instances, mute, placement
// relative to the listener, the audio components, and the choice of output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/gfx/camera.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sound_files.h"

namespace quop {
namespace {

using Kind = AudioRecord::Kind;

// The effect tests load sounds under string ids, play them, and check the instances and records
// that come out, stepping the engine where time matters. AudioPlacementTest builds on this fixture
// with a scene that has a listener and a source. At 60 steps a second click lasts 30 steps. The
// two files have different paths, so a record tells which one was played.
class AudioEffectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    click = writeToneWav(documents(), "click.wav", 0.5);
    cancel = writeToneWav(documents(), "cancel.wav", 0.25);
  }
  std::string click, cancel;
};

TEST_F(AudioEffectTest, HeadlessStartChoosesTheSilentOutputWithOneLogLine) {
  audio().shutdown();
  LogCapture log;
  audio().start();
  EXPECT_TRUE(audio().silent());
  EXPECT_EQ(log.count("Audio:"), 1u);
  // The silent output still reads files, so a bad one fails the same as on a device.
  EXPECT_TRUE(audio().loadEffect("UI_click", click));
  EXPECT_EQ(log.count("Audio:"), 1u);
}

TEST_F(AudioEffectTest, NamesInTheDataTreeAreReadThroughIt) {
  auto tree = documents() / "tree";
  std::filesystem::create_directories(tree / "sfx");
  std::filesystem::create_directories(tree / "music");
  writeToneWav(tree / "sfx", "menu_010_wood.wav", 0.2);
  writeToneWav(tree / "music", "music_stage01.wav", 1.5);
  // The folder on disk is called tree but is mounted as quop-test-tree, so the names below have to
  // be resolved through the mount.
  ASSERT_TRUE(mountDataFolder(tree, "quop-test-tree"));
  EXPECT_TRUE(audio().loadEffect("UI_click", "quop-test-tree/sfx/menu_010_wood.wav"));
  StreamId s = audio().loadStream("quop-test-tree/music/music_stage01.wav");
  ASSERT_NE(s, 0);
  EXPECT_NEAR(audio().streamLength(s), 1.5, 1e-3);
  EXPECT_FALSE(audio().loadEffect("missing", "quop-test-tree/sfx/nothing.wav"));
}

// A data name the mounted tree lacks is missing, even when the working folder holds a tree
// with that file (a build folder does).
TEST_F(AudioEffectTest, DataNamesAreNotLookedForInTheWorkingFolder) {
  auto work = documents() / "work";
  std::filesystem::create_directories(work / "data/sfx");
  writeToneWav(work / "data/sfx", "only_here.wav", 0.2);
  std::filesystem::create_directories(documents() / "empty");
  ASSERT_TRUE(mountDataFolder(documents() / "empty"));
  auto previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it must be put back for later tests. The
  // ASSERT comes before the change, and the checks after it use EXPECT, which carries on after a
  // failure, so the restore at the end is reached.
  std::filesystem::current_path(work);
  EXPECT_FALSE(audio().loadEffect("stray", "data/sfx/only_here.wav"));
  EXPECT_EQ(audio().loadStream("data/sfx/only_here.wav"), 0);
  // A plain file name is still read from the file system.
  EXPECT_TRUE(audio().loadEffect("plain", (work / "data/sfx/only_here.wav").string()));
  std::filesystem::current_path(previous);
}

TEST_F(AudioEffectTest, PlayWithDefaultsPlaysOnceAtFullVolumeUntilTheEffectEnds) {
  ASSERT_TRUE(audio().loadEffect("UI_click", click));
  auto id = audio().playEffect("UI_click");
  ASSERT_TRUE(id);
  auto plays = audio().records(Kind::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].name, "UI_click");
  EXPECT_EQ(plays[0].file, click);
  EXPECT_EQ(plays[0].id, *id);
  EXPECT_EQ(plays[0].volume, 1.0);
  EXPECT_EQ(plays[0].pan, 0.0);
  EXPECT_EQ(plays[0].speed, 1.0);
  EXPECT_FALSE(plays[0].loop);

  steps(29);  // 0.48 s of a 0.5 s effect
  EXPECT_TRUE(audio().effectPlaying(*id));
  // 31 steps are 0.517 s, past the end of the effect; a finished instance is dropped without a
  // stop call, so the count returns to 0.
  steps(2);
  EXPECT_FALSE(audio().effectPlaying(*id));
  EXPECT_EQ(audio().effectInstanceCount(), 0u);
}

TEST_F(AudioEffectTest, SpeedShortensAnEffectAndALoopPlaysUntilStopped) {
  ASSERT_TRUE(audio().loadEffect("fx", click));
  // The arguments after the id are loop, volume, pan and speed. At speed 2.0 the 0.5 s effect
  // lasts 0.25 s, or 15 steps, so the 16 below are enough.
  auto fast = audio().playEffect("fx", false, 0.5, -0.25, 2.0);
  auto looped = audio().playEffect("fx", true);
  ASSERT_TRUE(fast && looped);
  auto info = audio().effectInstance(*fast);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->volume, 0.5);
  EXPECT_EQ(info->pan, -0.25);
  steps(16);  // 0.27 s at double speed is past the 0.5 s effect
  EXPECT_FALSE(audio().effectPlaying(*fast));
  steps(600);
  EXPECT_TRUE(audio().effectPlaying(*looped));
  audio().stopEffect(*looped);
  EXPECT_FALSE(audio().effectPlaying(*looped));
  ASSERT_EQ(audio().records(Kind::StopEffect).size(), 1u);
  EXPECT_EQ(audio().records(Kind::StopEffect)[0].id, *looped);
  audio().stopEffect(*looped);  // stopping again, or an id never given, does nothing
  audio().stopEffect(987654);
  EXPECT_EQ(audio().records(Kind::StopEffect).size(), 1u);
}

// A muted play returns an empty optional and leaves no record. The one PlayEffect record found
// after unmuting is the loop from before, so refused plays are not kept for later.
TEST_F(AudioEffectTest, MutedEffectsReturnNoInstanceAndUnmutingReplaysNothing) {
  ASSERT_TRUE(audio().loadEffect("UI_click", click));
  auto before = audio().playEffect("UI_click", true);
  ASSERT_TRUE(before);
  audio().setEffectsMuted(true);
  EXPECT_FALSE(audio().playEffect("UI_click"));
  Transform* nowhere = nullptr;
  EXPECT_FALSE(audio().playEffectAt("UI_click", nowhere));
  audio().setEffectsMuted(false);
  steps(5);
  EXPECT_EQ(audio().records(Kind::PlayEffect).size(), 1u);
  EXPECT_TRUE(audio().effectPlaying(*before)) << "what already played goes on";
}

TEST_F(AudioEffectTest, ASecondLoadUnderAnIdReplacesTheFirst) {
  ASSERT_TRUE(audio().loadEffect("UI_click", click));
  // A loop does not end by itself, so if it no longer plays after the second load, that load
  // stopped it.
  auto first = audio().playEffect("UI_click", true);
  ASSERT_TRUE(audio().loadEffect("UI_click", cancel));
  EXPECT_FALSE(audio().effectPlaying(*first)) << "the first effect's instances stop with it";
  EXPECT_EQ(audio().effectFile("UI_click"), cancel);
  auto unloads = audio().records(Kind::UnloadEffect);
  ASSERT_EQ(unloads.size(), 1u);
  EXPECT_EQ(unloads[0].file, click);
  ASSERT_TRUE(audio().playEffect("UI_click"));
  EXPECT_EQ(audio().records(Kind::PlayEffect).back().file, cancel);
}

// Both ids name the same file, yet each has its own loaded effect: unloading a must not stop the
// instance of b. An id that was not loaded is passed over.
TEST_F(AudioEffectTest, UnloadStopsInstancesAndForgetsTheId) {
  ASSERT_TRUE(audio().loadEffect("a", click));
  ASSERT_TRUE(audio().loadEffect("b", click));
  auto a = audio().playEffect("a", true);
  auto b = audio().playEffect("b", true);
  audio().unloadEffect("a");
  audio().unloadEffect("never-loaded");
  EXPECT_FALSE(audio().effectLoaded("a"));
  EXPECT_FALSE(audio().effectPlaying(*a));
  EXPECT_TRUE(audio().effectPlaying(*b));
  EXPECT_FALSE(audio().playEffect("a"));
}

TEST_F(AudioEffectTest, BadFilesAndIdsAreLoggedAndLeaveNothingLoaded) {
  std::string garbage =
      writeBytes(documents(), "garbage.wav", "RIFF....WAVEfmt not a sound at all");
  std::string empty = writeBytes(documents(), "empty.wav", "");
  struct Case {
    std::string id, file;
  } cases[] = {
      {"missing", (documents() / "no-such-file.wav").string()},
      {"garbage", garbage},
      {"empty", empty},
      {"", click},
  };
  // Each case has its own capture, so an earlier message cannot pass for a later one. The last
  // case pairs a good file with an empty id, which is refused as well.
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_FALSE(audio().loadEffect(c.id, c.file)) << c.file;
    EXPECT_TRUE(log.contains("Audio:")) << c.file;
    EXPECT_FALSE(audio().effectLoaded(c.id));
    EXPECT_FALSE(audio().playEffect(c.id));
  }
  // A failed reload leaves the id empty rather than half replaced.
  ASSERT_TRUE(audio().loadEffect("UI_click", click));
  // The old effect is given up even though the new file cannot be read, so a caller that reloads
  // must be ready to find nothing under the id.
  EXPECT_FALSE(audio().loadEffect("UI_click", garbage));
  EXPECT_FALSE(audio().effectLoaded("UI_click"));
}

TEST_F(AudioEffectTest, NumbersThatAreNotNumbersFallBack) {
  ASSERT_TRUE(audio().loadEffect("fx", click));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LogCapture log;
  // Volume, pan and speed fall back to 1, 0 and 1 with one message each; infinity is treated like
  // NaN here.
  auto id = audio().playEffect("fx", false, nan, nan, std::numeric_limits<double>::infinity());
  ASSERT_TRUE(id);
  auto info = audio().effectInstance(*id);
  EXPECT_EQ(info->volume, 1.0);
  EXPECT_EQ(info->pan, 0.0);
  EXPECT_EQ(info->speed, 1.0);
  EXPECT_EQ(log.count("not a number"), 3u);
  // Finite values out of range are limited instead: volume 100 to at most 4, pan 5 to 1, and speed
  // 0 to something above 0, as an instance at speed 0 would not reach its end.
  auto loud = audio().playEffect("fx", false, 100.0, 5.0, 0.0);
  EXPECT_LE(audio().effectInstance(*loud)->volume, 4.0);
  EXPECT_EQ(audio().effectInstance(*loud)->pan, 1.0);
  EXPECT_GT(audio().effectInstance(*loud)->speed, 0.0);
}

TEST_F(AudioEffectTest, TheOldestOneShotMakesRoomWhenTooManyPlay) {
  ASSERT_TRUE(audio().loadEffect("fx", click));
  auto loop = audio().playEffect("fx", true);
  std::vector<AudioInstanceId> shots;
  // Starting at 1 leaves a place for the loop, so together they fill MAX_EFFECT_INSTANCES exactly.
  // No step runs in this test, so no shot can end by itself and the extra play must be what
  // removed shots.front().
  for (size_t i = 1; i < MAX_EFFECT_INSTANCES; ++i) shots.push_back(*audio().playEffect("fx"));
  auto extra = audio().playEffect("fx");
  ASSERT_TRUE(extra);
  EXPECT_EQ(audio().effectInstanceCount(), MAX_EFFECT_INSTANCES);
  EXPECT_TRUE(audio().effectPlaying(*loop)) << "a loop is never cut to make room";
  EXPECT_FALSE(audio().effectPlaying(shots.front()));
  EXPECT_TRUE(audio().effectPlaying(shots[1]));

  audio().reset();
  ASSERT_TRUE(audio().loadEffect("fx", click));
  for (size_t i = 0; i < MAX_EFFECT_INSTANCES; ++i) audio().playEffect("fx", true);
  LogCapture log;
  EXPECT_FALSE(audio().playEffect("fx"));
  EXPECT_TRUE(log.contains("looping effects"));
}

// Adds a scene with a listener at (100, 100) and a node to play from. The scene is handed to the
// director; camera and source are plain pointers into it, so a test that releases one must not use
// that pointer again.
class AudioPlacementTest : public AudioEffectTest {
 protected:
  void SetUp() override {
    AudioEffectTest::SetUp();
    ASSERT_TRUE(audio().loadEffect("hammer", click));
    auto scene = Node::create("level");
    camera = scene->addChild(Node::create("camera"));
    camera->setPosition({100, 100});
    camera->gameObject()->add<AudioListener>();
    source = scene->addChild(Node::create("hammer"));
    director().replaceScene(std::move(scene));
    steps(1);
  }
  Node* camera = nullptr;
  Node* source = nullptr;
};

// The expected pan is the x offset over 1024, held within -1 and 1. The gains fit the volume times
// a straight fall from 1 at 512 units to 0 at 2048: at 1024 that is 1 - 512 / 1536 = 2/3, at 1280
// it is 0.5. A purely vertical offset lowers the gain but leaves the pan at 0.
TEST_F(AudioPlacementTest, PanAndVolumeComeFromTheOffsetToTheListener) {
  struct Case {
    Vec2 offset;
    double volume, gain, pan;
  } cases[] = {
      {{0, 0}, 1.0, 1.0, 0.0},          {{512, 0}, 1.0, 1.0, 0.5},    {{-512, 0}, 0.5, 0.5, -0.5},
      {{1024, 0}, 1.0, 2.0 / 3.0, 1.0}, {{-3000, 0}, 1.0, 0.0, -1.0}, {{0, 1280}, 1.0, 0.5, 0.0},
      {{0, -4000}, 1.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    source->setPosition(Vec2{100, 100} + c.offset);
    auto id = audio().playEffectAt("hammer", source->transform(), false, c.volume);
    ASSERT_TRUE(id);
    auto info = audio().effectInstance(*id);
    EXPECT_TRUE(info->placed);
    EXPECT_NEAR(info->gain, c.gain, 1e-9) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(info->pan, c.pan, 1e-9) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(audio().records(Kind::PlayEffect).back().gain, c.gain, 1e-9);
  }
}

TEST_F(AudioPlacementTest, APlacedLoopFollowsItsSourceAndTheListener) {
  auto id = audio().playEffectAt("hammer", source->transform(), true);
  source->setPosition({100 + 1024, 100});
  // A placed loop is placed again as steps run. The source at x = 1124 and the listener at 100 are
  // 1024 apart, which gives pan 1; with both at 1124 it is 0.
  steps(1);
  EXPECT_NEAR(audio().effectInstance(*id)->pan, 1.0, 1e-9);
  camera->setPosition({100 + 1024, 100});  // the camera catches up
  steps(1);
  EXPECT_NEAR(audio().effectInstance(*id)->pan, 0.0, 1e-9);
  EXPECT_NEAR(audio().effectInstance(*id)->gain, 1.0, 1e-9);
  // The source goes away while its loop plays: it is heard where it was last.
  source->release();
  // The last place kept is x = 1124, so moving the listener back to 100 gives pan 1 again: the
  // source's place is frozen but the listener is still followed.
  camera->setPosition({100, 100});
  steps(2);
  ASSERT_TRUE(audio().effectPlaying(*id));
  EXPECT_NEAR(audio().effectInstance(*id)->pan, 1.0, 1e-9);
}

TEST_F(AudioPlacementTest, WithoutAListenerOrANodeTheEffectIsUnplaced) {
  // Far enough away that placing would give gain 0 and pan 1; getting 0.8 and 0.2 below shows that
  // volume and pan are used as given.
  source->setPosition({5000, 5000});
  Transform loose;  // a transform on no node
  auto unplaced = audio().playEffectAt("hammer", &loose, false, 0.8, 0.2);
  EXPECT_FALSE(audio().effectInstance(*unplaced)->placed);
  EXPECT_EQ(audio().effectInstance(*unplaced)->gain, 0.8);
  camera->release();
  steps(1);
  EXPECT_FALSE(audio().listenerPosition());
  auto id = audio().playEffectAt("hammer", source->transform(), false, 0.8, 0.2);
  EXPECT_EQ(audio().effectInstance(*id)->gain, 0.8);
  EXPECT_EQ(audio().effectInstance(*id)->pan, 0.2);
}

// The second node is in no scene, and its listener still counts as soon as it is added. Removing
// it hands over to the camera's listener at x = 100, so earlier listeners are kept and not
// replaced.
TEST_F(AudioPlacementTest, TheNewestLiveListenerCounts) {
  auto other = Node::create("other camera");
  other->setPosition({-400, 100});
  auto* second = other->gameObject()->add<AudioListener>();
  EXPECT_EQ(audio().listenerPosition()->x, -400);
  other->gameObject()->removeComponent(second);
  EXPECT_EQ(audio().listenerPosition()->x, 100);
}

TEST_F(AudioPlacementTest, OnTheCameraTheListenerHearsFromTheMiddleOfTheView) {
  auto cameraNode = Node::create("camera_node");
  cameraNode->setPosition({2000, 300});  // the view's top-left corner
  auto* cam = cameraNode->gameObject()->add<Camera>(1024.0, 768.0);
  // Added after the fixture's listener, so this one counts. With a Camera on the same node the
  // listening point is the centre of visibleWorld(), not the node's own position.
  cameraNode->gameObject()->add<AudioListener>();
  Box view = cam->visibleWorld();
  Vec2 middle{(view.x1 + view.x2) / 2, (view.y1 + view.y2) / 2};
  ASSERT_GT(view.width(), 0);
  EXPECT_EQ(audio().listenerPosition(), middle);
  source->setPosition(middle);
  auto id = audio().playEffectAt("hammer", source->transform());
  EXPECT_EQ(audio().effectInstance(*id)->pan, 0.0);
  EXPECT_EQ(audio().effectInstance(*id)->gain, 1.0);
  // At the view's left edge the sound comes from the left.
  source->setPosition({view.x1, middle.y});
  auto left = audio().playEffectAt("hammer", source->transform());
  EXPECT_NEAR(audio().effectInstance(*left)->pan, -view.width() / 2 / AUDIO_PAN_DISTANCE, 1e-9);
}

TEST_F(AudioEffectTest, AnAudioSourceHoldsOneSoundAndFreesItWithTheComponent) {
  auto node = Node::create("box");
  auto* src = node->gameObject()->add<AudioSource>();
  ASSERT_TRUE(src->load(AudioSource::EFFECT, click));
  EXPECT_EQ(src->fileName(), click);
  src->play(true);
  ASSERT_TRUE(src->instance());
  // This test adds no listener, so placed tells that the effect is tied to a node, not that its
  // pan was worked out.
  EXPECT_TRUE(audio().effectInstance(*src->instance())->placed);
  auto instance = *src->instance();

  ASSERT_TRUE(src->load(AudioSource::STREAM, click));
  EXPECT_FALSE(audio().effectPlaying(instance)) << "the effect went with the reload";
  StreamId stream = src->stream();
  src->play();
  EXPECT_TRUE(audio().streamPlaying(stream));

  LogCapture log;
  // An unknown type still loads, as an effect, while audioType() keeps the number it was given.
  // The UnloadEffect record made when the node goes shows which kind it was.
  EXPECT_TRUE(src->load(7, click));
  EXPECT_TRUE(log.contains("unknown audio type 7"));
  EXPECT_EQ(src->audioType(), 7);
  EXPECT_FALSE(audio().streamLoaded(stream));

  // Compared as a difference, because the reload as a stream has already unloaded one effect.
  auto unloadsBefore = audio().records(Kind::UnloadEffect).size();
  node.reset();
  EXPECT_EQ(audio().records(Kind::UnloadEffect).size(), unloadsBefore + 1);
}

TEST_F(AudioEffectTest, TheEngineResetFreesEverySoundAndLiftsTheMutes) {
  ASSERT_TRUE(audio().loadEffect("fx", click));
  audio().playEffect("fx", true);
  StreamId s = audio().loadStream(click);
  audio().setEffectsMuted(true);
  audio().setMusicMuted(true);
  resetEngine();
  // Set before the next audio call, so that the silent output is chosen after the reset too.
  device().set("headless", "1");
  EXPECT_FALSE(audio().effectLoaded("fx"));
  EXPECT_FALSE(audio().streamLoaded(s));
  EXPECT_EQ(audio().effectInstanceCount(), 0u);
  EXPECT_FALSE(audio().effectsMuted());
  EXPECT_FALSE(audio().musicMuted());
  EXPECT_TRUE(audio().records().empty());
  EXPECT_NE(audio().loadStream(click), s) << "ids are never handed out twice";
}

}  // namespace
}  // namespace quop
