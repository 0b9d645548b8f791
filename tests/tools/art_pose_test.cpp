// Pose animations: keys in time, eased between, looping cycles and mirrored halves.
#include <gtest/gtest.h>

#include "tools/art/figure.h"

namespace quop::art {
namespace {

// Loads small YAML animations under the owner "hero", finds them by name and samples poses at
// times from 0 to 1, the whole length of the animation. Numbers are blended between neighbouring
// keys, while a face is taken from one key. The pointer from find() is used while the library it
// came from is still alive.
PoseLibrary library(const char* yaml) {
  PoseLibrary lib;
  lib.load(YAML::Load(yaml), "hero");
  return lib;
}

TEST(ArtPose, EasesBetweenKeysAndHoldsAfterTheLast) {
  auto lib = library(R"({jump: {frames: 5, loop: false, keys: [{t: 0, y: 0, face: scared},
                          {t: 0.5, y: -10, face: happy}]}})");
  const PoseAnim* a = lib.find("hero", "jump");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->loop);
  EXPECT_DOUBLE_EQ(PoseLibrary::sample(*a, 0).v[Pose::Y], 0);
  EXPECT_NEAR(PoseLibrary::sample(*a, 0.25).v[Pose::Y], -5, 1e-9);  // eased: half way at half time
  // Time 0.125 is a quarter of the way from 0 to 0.5, so the cosine ease gives (1 - cos(45°)) / 2
  // = 0.146 of -10, about -1.46, where a straight line would give -2.5.
  EXPECT_NEAR(PoseLibrary::sample(*a, 0.125).v[Pose::Y], -10 * (1 - std::cos(M_PI / 4)) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(PoseLibrary::sample(*a, 1).v[Pose::Y], -10);
  // Faces do not blend: the earlier key's face stays until the next key's time, 0.5.
  EXPECT_EQ(PoseLibrary::sample(*a, 0.3).face, "scared");
  EXPECT_EQ(PoseLibrary::sample(*a, 0.7).face, "happy");
}

TEST(ArtPose, LoopsComeBackToTheirStart) {
  auto lib = library(R"({bob: {frames: 8, keys: [{t: 0, y: 0}, {t: 0.5, y: 4}]}})");
  const PoseAnim* a = lib.find("hero", "bob");
  // With no loop setting the animation loops, so from 0.5 to 1 it eases from 4 back to the first
  // key's 0, and 0.75 is half way.
  EXPECT_NEAR(PoseLibrary::sample(*a, 0.75).v[Pose::Y], 2, 1e-9);
  EXPECT_NEAR(PoseLibrary::sample(*a, 0.999).v[Pose::Y], 0, 1e-3);
  EXPECT_NEAR(PoseLibrary::sample(*a, 1).v[Pose::Y], PoseLibrary::sample(*a, 0).v[Pose::Y], 1e-9);
}

TEST(ArtPose, SwappedCyclesMirrorTheLimbsInTheSecondHalf) {
  auto lib =
      library(R"({walk: {frames: 8, cycle: swap, keys: [{t: 0, legF: [30, 5], legB: [-20, 25]},
                         {t: 0.25, legF: [0, 0], legB: [10, 60]}]}})");
  const PoseAnim* a = lib.find("hero", "walk");
  for (double t : {0.0, 0.1, 0.25, 0.4}) {
    // Half a cycle later the front and back limbs have changed places: the front leg's 30 at time
    // 0 is the back leg's at 0.5.
    Pose first = PoseLibrary::sample(*a, t), second = PoseLibrary::sample(*a, t + 0.5);
    EXPECT_NEAR(first.v[Pose::LEG_F], second.v[Pose::LEG_B], 1e-9) << t;
    EXPECT_NEAR(first.v[Pose::KNEE_B], second.v[Pose::KNEE_F], 1e-9) << t;
  }
  // The half-way point is the first key mirrored, reached smoothly from the second key.
  EXPECT_NEAR(PoseLibrary::sample(*a, 0.5).v[Pose::LEG_F], -20, 1e-9);
}

TEST(ArtPose, LikeCopiesAnotherWithAPoseOnTop) {
  auto lib = library(
      R"({crawl: {frames: 4, keys: [{t: 0, y: 15}]}, crawl_hold: {like: crawl, pose: {hold: box}}})");
  const PoseAnim* a = lib.find("hero", "crawl_hold");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->frames, 4);
  EXPECT_EQ(PoseLibrary::sample(*a, 0).hold, "box");
  EXPECT_DOUBLE_EQ(PoseLibrary::sample(*a, 0).v[Pose::Y], 15);
}

TEST(ArtPose, RejectsBrokenAnimations) {
  EXPECT_THROW(library("{a: {frames: 0}}"), RecipeError);
  // A limb takes a pair of numbers, as in the walk above, so a single 3 is refused.
  EXPECT_THROW(library("{a: {keys: [{t: 0, armF: 3}]}}"), RecipeError);
  EXPECT_THROW(library("{a: {like: nothing}}"), RecipeError);
  EXPECT_THROW(library("[1, 2]"), RecipeError);
}

}  // namespace
}  // namespace quop::art
