// The earlier hero's controller: his three sensors, turned with him; ladder ends and the
// crawl under low obstacles each step; and the one-button entry points with their tap rules
// (ladders, lever switches, hammers, picking up, carrying and throwing, jumps).
#pragma once

#include <memory>

#include "actor/player/player_constants.h"
#include "player.deprecated/controller.h"

namespace quop::legacy_actor {

// --- The sensors, in world units from the centre of the standing body, facing right: the
// same as the hero's.
// The front sensor, a circle: it finds hammers and the boxes and explosives within reach.
using actor::player::SENSOR_RADIUS;
using actor::player::SENSOR_OFFSET_X;
using actor::player::SENSOR_OFFSET_Y;
// The head sensor, a box over the upper half of the body: a low obstacle ahead, and while
// crawling, whether there is room to stand up.
using actor::player::CRAWLHELPER_WIDTH;
using actor::player::CRAWLHELPER_HEIGHT;
using actor::player::CRAWLHELPER_OFFSET_X;
using actor::player::CRAWLHELPER_OFFSET_Y;
// The crawl sensor covers the body's other shape (the crawling box while he stands, the
// standing box while he crawls) lifted 2 clear of the ground. The physics world counts
// shapes within a skin of 2 units of each other as touching, so its bottom edge is raised by
// that skin too: else it would always touch the ground he stands on, and he could never lie
// down.
inline constexpr double CRAWLSENSOR_LIFT = 2;
inline constexpr double PHYSICS_SKIN = 2;
void shapeCrawlSensorStanding(Fixture& sensor);
void shapeCrawlSensorCrawling(Fixture& sensor);
// A carried thing sits here, x towards his front.
inline constexpr double CARRY_OFFSET_X = 40;
inline constexpr double CARRY_OFFSET_Y = -20;
// The one-off force of a throw (x towards his front).
inline constexpr double THROW_FORCE_X = 40;
inline constexpr double THROW_FORCE_Y = -90;

class PlayerController : public Controller {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  explicit PlayerController(UserComponent& comp);

  // The front sensor faces his way, the head sensor too, and carried things move to his
  // new front.
  void onDirectionChange(UserComponent& comp, int direction) override;
  // Lying in a crawl he does not land; turn-around walls and spikes act in any case.
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  // Adds the three sensors and turns him left when he was made facing left.
  void startController(UserComponent& comp) override;
  void endController(UserComponent& comp) override;
  // Ladder ends and the crawl checks.
  void updateController(UserComponent& comp) override;

 private:
  void processLadderUpdate(UserComponent& comp);
  void updateCrawl(UserComponent& comp);
};

// The hero component of the object; null when it has none.
UserComponent* heroComponent(const GameObject& go);

// --- The one button. Each does nothing for an object without the hero component and
// before the hero has started.
void playerControllerTapDown(GameObject* go);
void playerControllerTapUp(GameObject* go);
// True from a press that reaches the general rule until the next release.
bool playerControllerIsHolding(GameObject* go);

// True for the hero's body fixture: false for his sensors and for anything else.
bool isRealPlayerFixture(const Fixture& fixture);
// Whether he may switch between standing and crawling: standing, when nothing is in the
// crawl sensor (room to lie down); crawling, when nothing is in the head sensor (room to
// stand up).
bool ableToChangeCrawl(UserComponent& comp);

// --- Carrying.
// Whether the fixture's object is a box or an explosive in reach: ahead of him, more than 20
// and less than 70 in front of his centre, its centre up to 30 lower than his.
bool checkSomethingAvailable(GameObject& hero, Fixture& fixture);
// PICKUP, whatever the pawn answers; the thing goes under his node, its body off.
void playerGrabSomething(GameObject& thing, UserComponent& hero);
// The first box or explosive he carries goes back into the level, its body on, pushed once
// forward and up; then THROW. Nothing when he carries none.
void playerThrowSomething(UserComponent& hero);

}  // namespace quop::legacy_actor
