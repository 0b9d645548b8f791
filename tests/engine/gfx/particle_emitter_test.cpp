// The particle emitter: emission by frequency, pause, life, shapes, the bound on particles,
// and the same particles for the same seed.
#include "engine/gfx/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

// Every test starts from a fresh scene with one emitter on a node at (100, 200), so the
// coordinates expected below are measured from that point. The fixture keeps plain pointers to the
// node and the emitter.
class ParticleTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    director().replaceScene(Node::create("scene"));
    // Applied by hand, so that currentScene() on the next line is already the new scene without
    // running a step.
    director().applySceneChanges();
    node = director().currentScene()->addChild(Node::create("emitter"));
    node->setPosition({100, 200});
    emitter = node->gameObject()->add<ParticleEmitter>();
  }
  // Copies the positions in the emitter's own order, so two results are equal only if count, order
  // and coordinates all match. Particles alive before the call are included; clear them first to
  // compare separate runs.
  std::vector<Vec2> positionsAfter(int n) {
    steps(n);
    std::vector<Vec2> out;
    for (const Particle& p : emitter->particles()) out.push_back(p.position);
    return out;
  }
  Node* node = nullptr;
  ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleTest, FrequencyGivesParticlesPerSecondAndLifeRemovesThem) {
  emitter->setFrequency(30);
  emitter->setMinLife(10);
  emitter->setMaxLife(10);
  steps(60);
  EXPECT_EQ(emitter->particles().size(), 30u);
  // With emission off, emitAt adds the only new particle. The new life applies to that one alone:
  // the 30 older ones keep their 10 seconds, so the count goes 31 at step 29 and 30 at step 30.
  emitter->setFrequency(0);
  emitter->setMinLife(0.5);
  emitter->setMaxLife(0.5);
  emitter->emitAt({0, 0});
  steps(29);
  EXPECT_EQ(emitter->particles().size(), 31u);
  steps(1);
  EXPECT_EQ(emitter->particles().size(), 30u) << "the short-lived one is gone after half a second";
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  emitter->setShape(PARTICLE_SHAPE_RECT);
  emitter->setWidth(40);
  emitter->setHeight(20);
  rng().seed(42);
  auto first = positionsAfter(30);
  emitter->clearParticles();
  rng().seed(42);
  auto second = positionsAfter(30);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  rng().seed(43);
  emitter->clearParticles();
  EXPECT_NE(positionsAfter(30), first);
}

TEST_F(ParticleTest, ShapesPlaceParticlesAroundTheNode) {
  // Without speed a particle stays where it was born, so its position after 30 steps still shows
  // the shape.
  emitter->setMinSpeed(0);
  emitter->setMaxSpeed(0);
  emitter->setFrequency(60);
  emitter->setShape(PARTICLE_SHAPE_CIRCLE_EDGE);
  emitter->setRadius(25);
  for (Vec2 p : positionsAfter(30)) EXPECT_NEAR((p - Vec2(100, 200)).length(), 25, 1e-9);
  emitter->clearParticles();
  emitter->setShape(PARTICLE_SHAPE_RECT);
  emitter->setWidth(40);
  emitter->setHeight(10);
  // The rectangle is centred on the node: 40 by 10 reaches 20 to each side and 5 up and down.
  for (Vec2 p : positionsAfter(30)) {
    EXPECT_LE(std::abs(p.x - 100), 20);
    EXPECT_LE(std::abs(p.y - 200), 5);
  }
  LogCapture log;
  emitter->setShape(PARTICLE_SHAPE_COUNT);
  EXPECT_EQ(emitter->shape(), PARTICLE_SHAPE_RECT);
  EXPECT_TRUE(log.contains("unknown shape"));
}

TEST_F(ParticleTest, ParticlesMoveAlongTheirDirectionAndStayWhenTheEmitterMoves) {
  emitter->setFrequency(0);
  // Equal minimum and maximum leave nothing to chance: 60 units a second for 30 steps is 30 units,
  // from y 200 to 230.
  emitter->setMinDirection(90);
  emitter->setMaxDirection(90);
  emitter->setMinSpeed(60);
  emitter->setMaxSpeed(60);
  emitter->emitAt({0, 0});
  node->setPosition({500, 500});
  steps(60);
  ASSERT_EQ(emitter->particles().size(), 0u) << "default life is one second";
  emitter->setMinLife(2);
  emitter->setMaxLife(2);
  node->setPosition({100, 200});
  emitter->emitAt({0, 0});
  node->setPosition({500, 500});
  steps(30);
  ASSERT_EQ(emitter->particles().size(), 1u);
  EXPECT_NEAR(emitter->particles()[0].position.x, 100, 1e-9);
  EXPECT_NEAR(emitter->particles()[0].position.y, 230, 1e-9) << "90 degrees is down";
}

TEST_F(ParticleTest, PauseStopsEmissionAndAWildFrequencyIsBounded) {
  emitter->setPaused(true);
  steps(30);
  EXPECT_TRUE(emitter->particles().empty());
  emitter->setPaused(false);
  // One step at this rate asks for over 16 million particles, and the long life lets none expire,
  // so the count rests exactly on the bound.
  emitter->setFrequency(1e9);
  emitter->setMinLife(100);
  emitter->setMaxLife(100);
  steps(3);
  EXPECT_EQ(emitter->particles().size(), ParticleEmitter::MAX_PARTICLES);
  LogCapture log;
  emitter->setFrequency(NAN);
  EXPECT_EQ(emitter->frequency(), 1e9);
  EXPECT_TRUE(log.contains("not a number"));
}

TEST_F(ParticleTest, FieldsReadByTheirReportedNames) {
  emitter->setMaxLife(3.5);
  emitter->setMinRotationSpeed(-20);
  EXPECT_EQ(emitter->field("max_life").asNumber(), 3.5);
  EXPECT_EQ(emitter->field("min_rotation_speed").asNumber(), -20);
  // Nothing set the frequency here, so this reads the default.
  EXPECT_EQ(emitter->field("emit_frequency").asNumber(), 10);
  EXPECT_TRUE(emitter->field("no_such_field").isNil());
  EXPECT_TRUE(emitter->textureFilename().empty());
  writePng("data/gfx/particle/snow.png", 4, 4, kWhite);
  EXPECT_TRUE(emitter->loadTexture("particle/snow.png")) << "found in the bitmap folder";
  EXPECT_EQ(emitter->textureFilename(), "particle/snow.png");
}

}  // namespace
}  // namespace quop
