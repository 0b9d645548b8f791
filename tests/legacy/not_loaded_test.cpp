// The earlier actors stand apart from the game: its start-up knows none of their names, and
// running them (a hero, a red apple and a timed ghost platform in a level of their own)
// enters nothing into the game's function and class registries.
#include <set>

#include "app/play_session.h"
#include "core/startup.h"
#include "mechanics/timed_ghost_platform.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {
namespace {

class NotLoadedTest : public LegacyWorldTest {};

TEST_F(NotLoadedTest, TheStartUpKnowsNoneOfTheirNamesAndRunningThemRegistersNothing) {
  runStartup(gameModules(), /*pushTitle=*/false);  // the title would build its screens meanwhile
  EXPECT_EQ(functions().find("initGhostPlatformComponent"), nullptr);
  const size_t functionCount = functions().size();
  const size_t classCount = classes().all().size();

  addGround(-500, 1500, 0);
  makeWalkingHero(0, 0);
  Node* apple = makeRedApple({600, -30.5}, /*facingLeft=*/true);
  Node* platform = addBlock({300, -200}, 100, 20);
  UserComponent* ghost = addUserComponent(*platform->gameObject(), GC_USER_TYPE + 1999);
  initGhostPlatformComponent(*ghost);
  ghost->call("onStart");
  for (int i = 0; i < 60; ++i) {
    steps(1);
    if (i == 10) tap();
    if (i == 20) release();
  }
  EXPECT_EQ(functions().size(), functionCount);
  EXPECT_EQ(classes().all().size(), classCount);

  // Their bound functions are not the registry's, under whatever name.
  for (UserComponent* comp : {heroComp, appleOf(apple), ghost}) {
    for (const auto& [name, f] : comp->functions()) {
      SCOPED_TRACE(f->name);
      EXPECT_NE(functions().find(f->name), f);
    }
  }
  const std::set<const ClassInfo*> legacyClasses = {
      &Pawn::classInfoStatic(),          &Controller::classInfoStatic(),
      &EnemyPawn::classInfoStatic(),     &EnemyController::classInfoStatic(),
      &PineapplePawn::classInfoStatic(), &PineappleController::classInfoStatic(),
      &PlayerPawn::classInfoStatic(),    &PlayerController::classInfoStatic(),
      &RedapplePawn::classInfoStatic(),  &RedappleController::classInfoStatic(),
  };
  for (const ClassInfo* c : classes().all()) EXPECT_FALSE(legacyClasses.count(c)) << c->name;
}

}  // namespace
}  // namespace quop::legacy_actor::testing
